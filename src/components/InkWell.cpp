#include "components/InkWell.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>

namespace ekyc {

InkWell::InkWell(QWidget *parent)
    : QAbstractButton(parent)
    , m_inkColor(0, 0, 0, 0x1F)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void InkWell::setInkColor(const QColor &color)
{
    m_inkColor = color;
    update();
}

void InkWell::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void InkWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInk(painter, rect());
}

void InkWell::childEvent(QChildEvent *event)
{
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void InkWell::paintInk(QPainter &painter, const QRectF &rect) const
{
    if (!isDown())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_inkColor);
    painter.restore();
}

} // namespace ekyc
