/*
 * Draws a grey scrim with a spinning green arc and swallows key and mouse presses. show() and
 * hide() both pass through the overridden setVisible: a real change records or restores the focus,
 * starts or stops the spin and emits showingChanged, while a repeated call only forwards to
 * QWidget.
 */
#include "platform/LoadingOverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace ekyc {

namespace {
const QColor scrim(0x9E, 0x9E, 0x9E, 0x66);
const QColor indicator(0xFF4CAF50);
constexpr int indicatorSize = 36;
constexpr int strokeWidth = 4;
} // namespace

LoadingOverlay::LoadingOverlay(QWidget *parent)
    : QWidget(parent)
    , spin_(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    spin_->setStartValue(0);
    spin_->setEndValue(360);
    spin_->setDuration(1000);
    // A loop count of -1 loops forever; each valueChanged repaints, and paintEvent turns the
    // value, which runs from 0 to 360 degrees, into the arc's start angle.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    QWidget::setVisible(false);
}

void LoadingOverlay::setVisible(bool visible)
{
    if (visible == showing_) {
        QWidget::setVisible(visible);
        return;
    }
    showing_ = visible;
    if (visible) {
        // Recorded before setFocus below moves the focus onto this overlay.
        focusBefore_ = QApplication::focusWidget();
        QWidget::setVisible(true);
        emit showingChanged(true);
        raise();
        setFocus();
        spin_->start();
    } else {
        spin_->stop();
        // Placed before hiding: a hidden focused widget would pass the focus on to any other first.
        // Something that took the focus meanwhile (a new route) keeps it.
        if (window()->focusWidget() == this) {
            if (focusBefore_ && focusBefore_->isVisible())
                focusBefore_->setFocus();
            else
                emit focusToPlace();
        }
        QWidget::setVisible(false);
        emit showingChanged(false);
    }
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), scrim);
    p.setRenderHint(QPainter::Antialiasing);
    QRect box(0, 0, indicatorSize, indicatorSize);
    box.moveCenter(rect().center());
    p.setPen(QPen(indicator, strokeWidth, Qt::SolidLine, Qt::RoundCap));
    // QPainter angles are in sixteenths of a degree and positive counterclockwise, so negating
    // turns the arc clockwise: a value of 90 starts it at -1440, and the arc always spans 270
    // degrees.
    const int start = -spin_->currentValue().toInt() * 16;
    p.drawArc(box, start, 270 * 16);
}

void LoadingOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void LoadingOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace ekyc
