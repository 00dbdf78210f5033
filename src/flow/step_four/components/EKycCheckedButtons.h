#pragma once

#include "flow/step_four/components/EKycCheckedButtonModel.h"

#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace ekyc {

class EKycCheckedButton;

// A row of mutually exclusive options. A tap draws the tapped option as selected at once and then
// calls `onChanged`; the next configure() takes the selection from the screen's data again.
// `selected` is a position; -1 (or any position outside the list) selects nothing.
class EKycCheckedButtons : public QWidget
{
    Q_OBJECT
public:
    explicit EKycCheckedButtons(QWidget *parent = nullptr);
    EKycCheckedButtons(QList<EKycCheckedButtonModel> items, std::function<void(const EKycCheckedButtonModel &)> onChanged,
                       int selected, QWidget *parent = nullptr);

    // A rebuild by the screen: new options, each started afresh.
    void configure(QList<EKycCheckedButtonModel> items, std::function<void(const EKycCheckedButtonModel &)> onChanged,
                   int selected);

    int selected() const { return selected_; }
    const QList<EKycCheckedButtonModel> &items() const { return items_; }
    QList<EKycCheckedButton *> buttons() const { return buttons_; }

private:
    void rebuild();

    QList<EKycCheckedButtonModel> items_;
    std::function<void(const EKycCheckedButtonModel &)> onChanged_;
    int selected_ = -1;
    QHBoxLayout *row_;
    QList<EKycCheckedButton *> buttons_;
};

} // namespace ekyc
