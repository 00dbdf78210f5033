#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace ekyc {

class Navigator;

// Makes every touch on `view` a press, as a phone's finger is. Qt 6.4 delivers a touch put down
// within a few pixels of the last tap as a double click without a press, however long after the tap
// it comes: a scroll view then does not follow the finger, a field selects a word, a control is
// pressed at once instead of waiting to see whether a drag begins. Touches elsewhere (the host's
// widgets) and a mouse's double clicks are left as Qt gives them.
//
// The second tap of a double tap is no tap for what the first one opened: a route (a list page, a
// sheet, a dialog) that `navigator` shows over the one the first tap was on takes no press or
// release from a finger put down where that tap was, within the double-tap time of its lift,
// however long it rests; a drag from there still scrolls.
class TouchPresses : public QObject
{
    Q_OBJECT
public:
    TouchPresses(QWidget *view, const Navigator *navigator);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the widget under `globalPos` is `view_` or lies in it, an open popup of one of its
    // controls included.
    bool holds(QPointF globalPos) const;
    // A finger comes down at `globalPos`: whether it may press anything, then it is the last one.
    void fingerDown(QPointF globalPos);

    QWidget *view_;
    const Navigator *navigator_;

    // The last finger put down on the view: where, over which top route, and when it was lifted.
    QPointF lastAt_;
    QPointer<QWidget> lastTop_;
    int lastDepth_ = 0;
    qint64 lastLiftedAt_ = -1;
    bool fingerDown_ = false;
    // The current finger presses nothing of the view, however long it rests.
    bool heldBack_ = false;
};

} // namespace ekyc
