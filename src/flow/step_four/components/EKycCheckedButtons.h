#pragma once

#include "flow/step_four/components/EKycCheckedButtonModel.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace ekyc {

class EKycCheckedButton;

// A row of mutually exclusive options. A tap draws the tapped option as selected at once and then
// calls `onChanged`; the next configure() takes the selection from the screen's data again.
// `selected` is a position; -1 (or any position outside the list) selects nothing. Options that do
// not fit the width go on to a next line rather than widen the page past the screen.
// While the options stay the same, so do their widgets: a selection changes in place, and a screen
// reader standing on an option keeps its node and hears the change there.
class EKycCheckedButtons : public QWidget
{
    Q_OBJECT
public:
    explicit EKycCheckedButtons(QWidget *parent = nullptr);
    EKycCheckedButtons(QList<EKycCheckedButtonModel> items, std::function<void(const EKycCheckedButtonModel &)> onChanged,
                       int selected, QWidget *parent = nullptr);

    // A rebuild by the screen: other options are made anew, the same ones only take `selected`.
    void configure(QList<EKycCheckedButtonModel> items, std::function<void(const EKycCheckedButtonModel &)> onChanged,
                   int selected);

    // The error shown under the row, empty for none: each option's description to a screen reader.
    void setError(const QString &error);

    int selected() const { return selected_; }
    const QList<EKycCheckedButtonModel> &items() const { return items_; }
    QList<EKycCheckedButton *> buttons() const { return buttons_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void select(int selected);
    void describeError();
    // Places the options in lines `width` wide (when `place`) and returns the height they take.
    int arrange(int width, bool place) const;

    QList<EKycCheckedButtonModel> items_;
    std::function<void(const EKycCheckedButtonModel &)> onChanged_;
    int selected_ = -1;
    QString error_;
    QList<EKycCheckedButton *> buttons_;
};

} // namespace ekyc
