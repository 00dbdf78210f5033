#pragma once

#include "flow/step_four/cards/EKycCardModel.h"

#include <QWidget>

namespace ekyc {

// The only card offer: its picture, its name and the description blocks of the first offer.
class EKycSingleCard : public QWidget
{
    Q_OBJECT
public:
    // `cards` must not be empty.
    EKycSingleCard(const QString &name, const QString &imageUrl, const QList<EKycCardModel> &cards,
                   QWidget *parent = nullptr);

    const QString &imageUrl() const { return imageUrl_; }

private:
    QString imageUrl_;
};

} // namespace ekyc
