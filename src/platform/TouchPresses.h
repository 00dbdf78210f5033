#pragma once

#include <QObject>

class QWidget;

namespace ekyc {

// Makes every touch on `view` a press, as a phone's finger is. Qt 6.4 delivers a touch put down
// within a few pixels of the last tap as a double click without a press, however long after the tap
// it comes: a scroll view then does not follow the finger, a field selects a word, a control is
// pressed at once instead of waiting to see whether a drag begins. Touches elsewhere (the host's
// widgets) and a mouse's double clicks are left as Qt gives them.
class TouchPresses : public QObject
{
    Q_OBJECT
public:
    explicit TouchPresses(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the widget under `globalPos` is `view_` or lies in it, an open popup of one of its
    // controls included.
    bool holds(QPointF globalPos) const;

    QWidget *view_;
};

} // namespace ekyc
