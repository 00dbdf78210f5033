/*
 * Draws one option of a checked-button row and passes its taps to onTap_ with its model. The
 * option is a rounded outlined box with a check mark and caption, plus a trailing gap unless it is
 * the last of the row. Its fixed size comes from sizeHint(), so the font is set before the size.
 */
#include "flow/step_four/components/EKycCheckedButton.h"

#include "components/AssetImage.h"
#include "components/EKycColors.h"
#include "core/AppConfig.h"
#include "platform/FireAndForget.h"

#include <QPainter>
#include <QPainterPath>

namespace ekyc {

namespace {
constexpr int boxHeight = 48;
// The order is left, top, right, bottom; only left and right enter the width.
constexpr QMargins padding(12, 14, 14, 13);
constexpr int markSize = 18;
constexpr int markGap = 8;
constexpr qreal radius = 4;
constexpr QRgb unselectedBorder = 0xFFDFE6E8;
} // namespace

EKycCheckedButton::EKycCheckedButton(bool isLast, bool isSelected, EKycCheckedButtonModel model,
                                     std::function<void(const EKycCheckedButtonModel &)> onTap, QWidget *parent)
    : InkWell(parent)
    , isLast_(isLast)
    , isSelected_(isSelected)
    , model_(std::move(model))
    , onTap_(std::move(onTap))
{
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    setText(model_.name);
    setAccessibleRole(QAccessible::RadioButton);
    setChecked(isSelected_);
    setCornerRadius(radius);
    // The size fits the 14-pixel caption. For a 30-pixel caption that is not last: 12 + 18 + 8 +
    // 30 + 14 + 20 = 102 wide by 48 high.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        if (onTap_)
            onTap_(model_);
    }));
}

void EKycCheckedButton::setSelected(bool selected)
{
    if (selected == isSelected_)
        return;
    isSelected_ = selected;
    setChecked(selected);
    update();
}

QRect EKycCheckedButton::boxRect() const
{
    return {0, 0, width() - (isLast_ ? 0 : trailingGap), boxHeight};
}

QSize EKycCheckedButton::sizeHint() const
{
    const int content = markSize + markGap + fontMetrics().horizontalAdvance(model_.name);
    return {padding.left() + content + padding.right() + (isLast_ ? 0 : trailingGap), boxHeight};
}

void EKycCheckedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = AppConfig::instance().getColor();
    const QRect box = boxRect();
    QPainterPath path;
    // Inset by half a pixel so that the 1-pixel border falls inside the box rather than half
    // outside it.
    path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (isSelected_)
        painter.fillPath(path, QColor::fromRgba(EKycColors::white));
    painter.setPen(QPen(isSelected_ ? brand : QColor::fromRgba(unselectedBorder), 1));
    painter.drawPath(path);
    paintInk(painter, box);

    const int content = markSize + markGap + fontMetrics().horizontalAdvance(model_.name);
    // Centres mark and caption in the box. With the fixed size the box is 26 wider than the
    // content, so they start at x 13.
    const int left = box.x() + (box.width() - content) / 2;
    // In the 48-high box the centre y is 23, so the mark spans 15 to 32. Its place is kept when
    // unselected, so the caption never moves.
    const QRect mark(left, box.center().y() - markSize / 2 + 1, markSize, markSize);
    if (isSelected_)
        painter.drawPixmap(mark, AssetImage::load(QStringLiteral("assets/images/ic_checked.png"), mark.size(), devicePixelRatioF()));
    painter.setPen(isSelected_ ? brand : QColor::fromRgba(EKycColors::bodyText));
    painter.setFont(font());
    const QRect textRect(mark.right() + 1 + markGap, box.y(), box.right() - mark.right() - markGap, box.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, model_.name);
}

} // namespace ekyc
