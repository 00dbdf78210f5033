#include "platform/TouchPresses.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

namespace ekyc {

TouchPresses::TouchPresses(QWidget *view)
    : QObject(view)
    , view_(view)
{
    // The double click comes to the window, where Qt has already dropped the press it made of the
    // touch: the window's own handling is the place to give the widgets that press back. A popup
    // (an open drop-down list) has a window of its own, hence the application's filter.
    qApp->installEventFilter(this);
}

bool TouchPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonDblClick || !watched->isWindowType())
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    if (click->source() != Qt::MouseEventSynthesizedByQt || click->pointingDevice()->type() != QInputDevice::DeviceType::TouchScreen
        || !holds(click->globalPosition()))
        return false;
    // Handed to the window as it would have handed the press itself: to the widget under the finger,
    // through the scroll gesture and the focus policy.
    QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(), click->globalPosition(),
                      click->button(), click->buttons(), click->modifiers(), click->source(), click->pointingDevice());
    press.setTimestamp(click->timestamp());
    QCoreApplication::sendEvent(watched, &press);
    return true;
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
