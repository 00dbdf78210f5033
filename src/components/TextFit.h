#pragma once

#include <QFont>
#include <QString>

namespace ekyc {

// `text` broken into lines no wider than `width`, at most `maxLines` of them, joined by '\n'; what
// would not fit ends the last line in "…". Boxes of a fixed height show long names this way instead
// of cutting them at an edge.
QString fitLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace ekyc
