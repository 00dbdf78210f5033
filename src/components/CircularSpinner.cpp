/*
 * A widget that draws a 270-degree arc turning over a full circular track, driven by a timer that
 * runs only while the widget is shown.
 */
#include "components/CircularSpinner.h"

#include <QPainter>

namespace ekyc {

namespace {
// At 16 ms and 6 degrees per frame, a full turn takes 60 frames, about 0.96 s.
constexpr int frameMs = 16;
constexpr int degreesPerFrame = 6;
constexpr int arcSpan = 270;
} // namespace

CircularSpinner::CircularSpinner(QColor arc, QColor track, qreal strokeWidth, QWidget *parent)
    : QWidget(parent)
    , m_arc(arc)
    , m_track(track)
    , m_strokeWidth(strokeWidth)
{
    // Taps pass through to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + degreesPerFrame) % 360;
        update();
    });
}

void CircularSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the stroke keeps the pen's width inside the widget.
    const qreal inset = m_strokeWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(m_track, m_strokeWidth));
    painter.drawEllipse(circle);
    painter.setPen(QPen(m_arc, m_strokeWidth, Qt::SolidLine, Qt::FlatCap));
    // Qt measures arc angles in sixteenths of a degree. The start is 90 − m_angle, so it moves
    // clockwise from 12 o'clock. The negative span draws 270 degrees clockwise from there.
    painter.drawArc(circle, (90 - m_angle) * 16, -arcSpan * 16);
}

void CircularSpinner::showEvent(QShowEvent *)
{
    m_timer.start();
}

void CircularSpinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

} // namespace ekyc
