/*
 * Styles a view's two scroll bars with one shared style sheet: 3-pixel transparent tracks, a grey
 * handle at least 24 pixels long, and no arrow buttons or page fills.
 */
#include "components/ScrollIndicators.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace ekyc {

void useScrollIndicators(QAbstractScrollArea *area)
{
    static const QString look = QStringLiteral(
        "QScrollBar:vertical { width: 3px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 3px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: #C4C4C4; border-radius: 1px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    // Set on the bars rather than the area, so widgets inside the view keep their own look.
    area->verticalScrollBar()->setStyleSheet(look);
    area->horizontalScrollBar()->setStyleSheet(look);
}

} // namespace ekyc
