#include "components/TouchScrolling.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

namespace ekyc {

namespace {

void useIndicators(QAbstractScrollArea *area)
{
    static const QString look = QStringLiteral(
        "QScrollBar:vertical { width: 3px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 3px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: #C4C4C4; border-radius: 1px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    area->verticalScrollBar()->setStyleSheet(look);
    area->horizontalScrollBar()->setStyleSheet(look);
}

} // namespace

void useTouchScrolling(QAbstractScrollArea *area)
{
    useIndicators(area);
    // A list moved by whole rows would jump under the finger.
    if (auto *items = qobject_cast<QAbstractItemView *>(area)) {
        items->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        items->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // The left-button flick of Qt's scroller, fed by the mouse events Qt makes of touches: it holds a
    // press back until it knows whether a tap or a drag begins, which a touch flick does not, so
    // controls under the finger would act on every drag.
    QWidget *viewport = area->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(properties);
}

} // namespace ekyc
