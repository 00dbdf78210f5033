/*
 * Wraps text with QTextLayout at a fixed width, collecting each line trimmed, and elides whatever
 * is left onto the last allowed line.
 */
#include "components/TextFit.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

namespace ekyc {

QString fitLines(const QString &text, const QFont &font, int width, int maxLines)
{
    // A zero or negative width or line count gives an empty string.
    if (width <= 0 || maxLines <= 0)
        return {};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, elided: with maxLines 2 the result
        // is one wrapped line plus one elided line.
        if (lines.size() == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(u'\n');
}

} // namespace ekyc
