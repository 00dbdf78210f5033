/*
 * Paints a fixed-height row of evenly spaced dashes across the widget's full width. dashOffsets
 * computes the left edges, and paintEvent fills a dashWidth-wide rectangle of the configured
 * colour at each one.
 */
#include "components/EKycDashedSeperator.h"

#include <QPainter>
#include <QtMath>

namespace ekyc {

EKycDashedSeperator::EKycDashedSeperator(QWidget *parent)
    : EKycDashedSeperator(1, QColor(0xFFDFE2E3), parent)
{
}

EKycDashedSeperator::EKycDashedSeperator(qreal height, const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    configure(height, color);
}

void EKycDashedSeperator::configure(qreal height, const QColor &color)
{
    m_height = height;
    m_color = color;
    setFixedHeight(qCeil(height));
    update();
}

QList<qreal> EKycDashedSeperator::dashOffsets(qreal width)
{
    const int count = int(std::floor(width / 10));
    QList<qreal> offsets;
    if (count <= 0)
        return offsets;
    // For width 95: 9 dashes take 45, which leaves 50 spread over 8 gaps of 6.25, so the last dash
    // ends exactly at 95. A single dash sits at 0.
    const qreal space = count > 1 ? (width - count * dashWidth) / (count - 1) : 0;
    for (int i = 0; i < count; ++i)
        offsets.append(i * (dashWidth + space));
    return offsets;
}

QSize EKycDashedSeperator::sizeHint() const
{
    return {0, qCeil(m_height)};
}

void EKycDashedSeperator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const qreal x : dashOffsets(width()))
        painter.fillRect(QRectF(x, 0, dashWidth, m_height), m_color);
}

} // namespace ekyc
