#pragma once

#include "components/InkWell.h"
#include "flow/step_four/components/EKycCheckedButtonModel.h"

#include <functional>

namespace ekyc {

// One option of a row: an outlined box with a check mark while selected, and (unless it is the
// last of its row) a 20-wide gap after it that still answers taps.
class EKycCheckedButton : public InkWell
{
    Q_OBJECT
public:
    static constexpr int trailingGap = 20;

    EKycCheckedButton(bool isLast, bool isSelected, EKycCheckedButtonModel model,
                      std::function<void(const EKycCheckedButtonModel &)> onTap, QWidget *parent = nullptr);

    bool isLast() const { return isLast_; }
    bool isSelected() const { return isSelected_; }
    // Draws the option as selected or not; a screen reader hears the change on the same node.
    void setSelected(bool selected);
    const EKycCheckedButtonModel &model() const { return model_; }
    // The outlined box, without the gap.
    QRect boxRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isLast_;
    bool isSelected_;
    EKycCheckedButtonModel model_;
    std::function<void(const EKycCheckedButtonModel &)> onTap_;
};

} // namespace ekyc
