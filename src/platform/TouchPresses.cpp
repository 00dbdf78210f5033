#include "platform/TouchPresses.h"

#include "platform/Clock.h"
#include "platform/Navigator.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace ekyc {

namespace {

bool fromFinger(const QMouseEvent *event)
{
    return event->source() == Qt::MouseEventSynthesizedByQt
        && event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

TouchPresses::TouchPresses(QWidget *view, const Navigator *navigator)
    : QObject(view)
    , view_(view)
    , navigator_(navigator)
{
    // The double click comes to the window, where Qt has already dropped the press it made of the
    // touch: the window's own handling is the place to give the widgets that press back. A popup
    // (an open drop-down list) has a window of its own, hence the application's filter.
    qApp->installEventFilter(this);
}

bool TouchPresses::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    if (!watched->isWindowType()) {
        // What the window hands on of a held-back finger, and what a scroller hands on later for it.
        if (!heldBack_ || !watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        return widget == view_ || view_->isAncestorOf(widget) || holds(click->globalPosition());
    }
    if (!holds(click->globalPosition()))
        return false;
    if (type == QEvent::MouseButtonRelease) {
        if (fromFinger(click)) {
            lastLiftedAt_ = Clock::current().now();
            fingerDown_ = false;
        }
        return false;
    }
    if (!fromFinger(click)) {
        heldBack_ = false;
        fingerDown_ = false;
        return false;
    }
    // Qt may follow a finger's press with a double click of the same finger.
    if (!fingerDown_)
        fingerDown(click->globalPosition());
    fingerDown_ = true;
    if (type == QEvent::MouseButtonPress)
        return false;
    // Handed to the window as it would have handed the press itself: to the widget under the finger,
    // through the scroll gesture and the focus policy.
    QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(), click->globalPosition(),
                      click->button(), click->buttons(), click->modifiers(), click->source(), click->pointingDevice());
    press.setTimestamp(click->timestamp());
    QCoreApplication::sendEvent(watched, &press);
    return true;
}

void TouchPresses::fingerDown(QPointF globalPos)
{
    const Route *top = navigator_->top();
    QWidget *topWidget = top ? top->widget() : nullptr;
    const QStyleHints *hints = QGuiApplication::styleHints();
    // What the last tap opened lies over what it was put down on.
    const bool opened = topWidget != lastTop_ && navigator_->depth() > lastDepth_;
    heldBack_ = opened && lastLiftedAt_ >= 0 && Clock::current().now() - lastLiftedAt_ < hints->mouseDoubleClickInterval()
        && QLineF(globalPos, lastAt_).length() <= hints->touchDoubleTapDistance();
    lastAt_ = globalPos;
    lastTop_ = topWidget;
    lastDepth_ = navigator_->depth();
    lastLiftedAt_ = -1;
}

bool TouchPresses::holds(QPointF globalPos) const
{
    // A popup's parent is the control that opened it, across the window boundary.
    for (QWidget *under = QApplication::widgetAt(globalPos.toPoint()); under; under = under->parentWidget()) {
        if (under == view_)
            return true;
    }
    return false;
}

} // namespace ekyc
