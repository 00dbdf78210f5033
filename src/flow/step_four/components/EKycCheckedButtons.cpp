/*
 * Lays out a list of EKycCheckedButton options, at most one of them selected, and wraps them into
 * lines when they do not fit the width. configure() either only moves the selection (when the
 * items are the same) or rebuilds every button. arrange() alone computes the lines; it places the
 * buttons on resize and answers the layout's height-for-width queries.
 */
#include "flow/step_four/components/EKycCheckedButtons.h"

#include "flow/step_four/components/EKycCheckedButton.h"
#include "platform/Announce.h"

#include <algorithm>

namespace ekyc {

namespace {
constexpr int lineGap = 8;
} // namespace

EKycCheckedButtons::EKycCheckedButtons(QWidget *parent)
    : EKycCheckedButtons({}, {}, -1, parent)
{
}

EKycCheckedButtons::EKycCheckedButtons(QList<EKycCheckedButtonModel> items,
                                       std::function<void(const EKycCheckedButtonModel &)> onChanged, int selected,
                                       QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    configure(std::move(items), std::move(onChanged), selected);
}

void EKycCheckedButtons::configure(QList<EKycCheckedButtonModel> items,
                                   std::function<void(const EKycCheckedButtonModel &)> onChanged, int selected)
{
    // Taken even when the items are unchanged, so the latest callback is the one a tap calls.
    onChanged_ = std::move(onChanged);
    // The screen configures the row on every change of its own; the options stay the same widgets
    // then, so that a tap whose press made such a change (a field losing focus) still lands.
    if (items == items_) {
        select(selected);
        return;
    }
    items_ = std::move(items);
    selected_ = selected;
    rebuild();
}

void EKycCheckedButtons::select(int selected)
{
    selected_ = selected;
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        buttons_.at(i)->setSelected(i == selected_);
}

void EKycCheckedButtons::rebuild()
{
    for (EKycCheckedButton *button : std::as_const(buttons_)) {
        // Hidden at once, because deleteLater only deletes the button on a later turn of the event
        // loop.
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
    for (qsizetype i = 0; i < items_.size(); ++i) {
        auto *button = new EKycCheckedButton(i == items_.size() - 1, i == selected_, items_.at(i),
                                             [this](const EKycCheckedButtonModel &model) {
                                                 select(model.index);
                                                 // Copied so that, if the callback reconfigures this
                                                 // row and replaces onChanged_, the function being
                                                 // run stays alive.
                                                 const auto onChanged = onChanged_;
                                                 if (onChanged)
                                                     onChanged(model);
                                             },
                                             this);
        // Shown now, not a turn later, so a rebuild never draws a row without its options.
        button->show();
        buttons_ << button;
    }
    describeError();
    arrange(width(), true);
    updateGeometry();
}

void EKycCheckedButtons::setError(const QString &error)
{
    if (error == error_)
        return;
    error_ = error;
    describeError();
}

void EKycCheckedButtons::describeError()
{
    for (EKycCheckedButton *button : std::as_const(buttons_))
        describe(button, error_);
}

int EKycCheckedButtons::arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (EKycCheckedButton *button : buttons_) {
        const QSize size = button->sizeHint();
        // A line breaks only after something is on it, so an option wider than the row still gets
        // a line to itself. For example, options 102 and 90 wide fit one line of 200, giving a
        // height of 48. At a width of 180 the second option moves down to y 56, giving a height of
        // 104.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + lineGap;
            lineHeight = 0;
        }
        if (place)
            button->setGeometry(x, y, size.width(), size.height());
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

QSize EKycCheckedButtons::sizeHint() const
{
    int width = 0;
    for (EKycCheckedButton *button : buttons_)
        width += button->sizeHint().width();
    // The preferred size puts every option on one line.
    return {width, arrange(width, false)};
}

QSize EKycCheckedButtons::minimumSizeHint() const
{
    int width = 0;
    for (EKycCheckedButton *button : buttons_)
        width = std::max(width, button->sizeHint().width());
    // The height comes from heightForWidth once the width is known.
    return {width, sizeHint().height()};
}

int EKycCheckedButtons::heightForWidth(int width) const
{
    return arrange(width, false);
}

void EKycCheckedButtons::resizeEvent(QResizeEvent *)
{
    arrange(width(), true);
}

} // namespace ekyc
