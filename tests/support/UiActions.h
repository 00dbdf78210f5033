#pragma once

#include <QPoint>

class QWidget;

namespace ekyc {

// QTest's mouse helpers deliver to the widget they are given; these deliver to whatever widget is
// under `pos` (in `root`'s coordinates) the way a real tap does, so ignored events go up the parents.
void tapAt(QWidget *root, QPoint pos);
// Press at `from`, move to `to`, release there, all on the widget under `from`.
void dragAt(QWidget *root, QPoint from, QPoint to);
// The phone's back key as the platform delivers it: to the shown window holding `anyWidget`, where Qt
// hands it to the open popup, the focused widget or, with none, the window itself.
void pressBack(QWidget *anyWidget);

} // namespace ekyc
