#pragma once

#include "platform/ChangeNotifier.h"

#include <QList>
#include <QString>

namespace ekyc {

// One row of the special-number fee table.
struct FeeDetailModel
{
    int index = 0; // from 1; odd rows are white, even rows grey
    QString packageName;
    QString packageNameDescription;
    QString fee;
    QString feeOrigional;
    QString example; // lines joined by "\n"
};

// The fee table's rows, fixed in the module; empty until the table first opens.
class FeeDetailModalNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    QList<FeeDetailModel> lstFeeDetailModel;

    // Sets the four rows again (never more); does not notify.
    void initLstFeeDetailModel();
};

} // namespace ekyc
