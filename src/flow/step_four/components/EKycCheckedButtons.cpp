#include "flow/step_four/components/EKycCheckedButtons.h"

#include "flow/step_four/components/EKycCheckedButton.h"

#include <QHBoxLayout>

namespace ekyc {

EKycCheckedButtons::EKycCheckedButtons(QWidget *parent)
    : EKycCheckedButtons({}, {}, -1, parent)
{
}

EKycCheckedButtons::EKycCheckedButtons(QList<EKycCheckedButtonModel> items,
                                       std::function<void(const EKycCheckedButtonModel &)> onChanged, int selected,
                                       QWidget *parent)
    : QWidget(parent)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    row_->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    configure(std::move(items), std::move(onChanged), selected);
}

void EKycCheckedButtons::configure(QList<EKycCheckedButtonModel> items,
                                   std::function<void(const EKycCheckedButtonModel &)> onChanged, int selected)
{
    onChanged_ = std::move(onChanged);
    // The screen configures the row on every change of its own; the options stay the same widgets
    // then, so that a tap whose press made such a change (a field losing focus) still lands.
    if (items == items_ && selected == selected_ && !buttons_.isEmpty())
        return;
    items_ = std::move(items);
    selected_ = selected;
    rebuild();
}

void EKycCheckedButtons::rebuild()
{
    for (EKycCheckedButton *button : std::as_const(buttons_))
        button->deleteLater();
    for (EKycCheckedButton *button : std::as_const(buttons_)) {
        row_->removeWidget(button);
        button->hide();
    }
    buttons_.clear();
    for (qsizetype i = 0; i < items_.size(); ++i) {
        auto *button = new EKycCheckedButton(i == items_.size() - 1, i == selected_, items_.at(i),
                                             [this](const EKycCheckedButtonModel &model) {
                                                 selected_ = model.index;
                                                 rebuild();
                                                 const auto onChanged = onChanged_;
                                                 if (onChanged)
                                                     onChanged(model);
                                             },
                                             this);
        row_->insertWidget(int(i), button);
        // Shown now, not a turn later, so a rebuild never draws a row without its options.
        button->show();
        buttons_ << button;
    }
}

} // namespace ekyc
