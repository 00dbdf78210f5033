#pragma once

#include <QString>

namespace ekyc {

// What a screen reader calls a box that shows a choice under a title (a picker's box, a drop-down):
// the title, then the choice.
inline QString boxAccessibleName(const QString &title, const QString &choice)
{
    return title.isEmpty() ? choice : title + QStringLiteral(", ") + choice;
}

} // namespace ekyc
