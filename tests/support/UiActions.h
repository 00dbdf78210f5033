#pragma once

#include <QPoint>

class QWidget;

namespace ekyc {

// QTest's mouse helpers deliver to the widget they are given; these deliver to whatever widget is
// under `pos` (in `root`'s coordinates) the way a real tap does, so ignored events go up the parents.
void tapAt(QWidget *root, QPoint pos);
// Press at `from`, move to `to`, release there, all on the widget under `from`.
void dragAt(QWidget *root, QPoint from, QPoint to);

} // namespace ekyc
