#include "components/TouchScrolling.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QProxyStyle>
#include <QScrollBar>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>

#include <limits>

namespace ekyc {

namespace {

constexpr int indicatorWidth = 3;

// A phone's indicators lie over the content's edge: the content keeps the view's whole width, so it
// is never laid out wider than the view once an indicator comes.
class IndicatorStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollView_ScrollBarOverlap)
            return indicatorWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

void useIndicators(QAbstractScrollArea *area)
{
    static QStyle *const style = [] {
        auto *indicators = new IndicatorStyle;
        indicators->setParent(qApp);
        return indicators;
    }();
    // No margin, border or padding on the bar itself: Qt's style sheets lay a bar with a box of its
    // own beside the content, not over it.
    static const QString look = QStringLiteral(
        "QScrollBar:vertical { width: %1px; background: transparent; }"
        "QScrollBar:horizontal { height: %1px; background: transparent; }"
        "QScrollBar::handle { background: #C4C4C4; border-radius: 1px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }").arg(indicatorWidth);
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setStyle(style);
        bar->setStyleSheet(look);
        // A phone's indicator only shows where the content is: a touch on it reaches the content
        // under it, as anywhere else. The bar lies in a container of Qt's over the content's edge.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->parentWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Whether a press on `widget` (or on what it lies in, within `viewport`) is itself an action: a
// field takes the focus, its caret and, drawn on, a selection; a drop-down opens its list.
bool actsOnPress(const QWidget *widget, const QWidget *viewport)
{
    for (; widget && widget != viewport; widget = widget->parentWidget()) {
        if (!widget->isEnabled())
            continue;
        if (qobject_cast<const QComboBox *>(widget) || (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return true;
    }
    return false;
}

// Chooses, as a finger comes down, how long the scroller holds its press back from what lies under
// it. A button gets it after the usual delay, to show itself pressed while the finger rests (a drag
// then takes it back without a click). A control that acts on the press gets it only with a lift
// that ends no drag, a tap: handed over while the finger rests, a field would take the focus and the
// keyboard, and a finger drawn on from there would move its caret and select its text, so the next
// key replaced the answer; a drop-down would open. Over content that does not scroll the scroller
// still follows the finger, by nothing, to tell a tap from a drag.
class PressHolding : public QObject
{
public:
    PressHolding(QWidget *viewport, qreal usualDelay, bool scrolls)
        : QObject(viewport)
        , viewport_(viewport)
        , usualDelay_(usualDelay)
        , scrolls_(scrolls)
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent by the scroller as a press begins, before it takes up the press.
        if (watched == viewport_ && event->type() == QEvent::ScrollPrepare) {
            const QPoint at = static_cast<QScrollPrepareEvent *>(event)->startPos().toPoint();
            QScroller *scroller = QScroller::scroller(viewport_);
            QScrollerProperties properties = scroller->scrollerProperties();
            properties.setScrollMetric(QScrollerProperties::MousePressEventDelay,
                                       actsOnPress(viewport_->childAt(at), viewport_) ? untilTheLift : usualDelay_);
            scroller->setScrollerProperties(properties);
            if (!scrolls_) {
                auto *prepare = static_cast<QScrollPrepareEvent *>(event);
                prepare->setViewportSize(viewport_->size());
                prepare->setContentPosRange(QRectF());
                prepare->setContentPos(QPointF());
                prepare->accept();
                return true;
            }
        }
        return false;
    }

private:
    // In seconds: longer than any finger rests, and still a timer's interval in milliseconds.
    static constexpr qreal untilTheLift = std::numeric_limits<int>::max() / 1000;

    QWidget *viewport_;
    qreal usualDelay_;
    bool scrolls_;
};

// Qt's scroller on `viewport`, fed by the mouse events Qt makes of touches: it holds a press back
// until it knows whether a tap or a drag begins, which a touch flick does not, so controls under
// the finger would act on every drag.
void followFinger(QWidget *viewport, bool scrolls)
{
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    // A drag along a way the content cannot go still scrolls, by nothing: the scroller would give it
    // up and hand the press it holds to the control under the finger, which would act on the lift.
    // It never goes past the ends.
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOn);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOn);
    properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0);
    scroller->setScrollerProperties(properties);
    new PressHolding(viewport, properties.scrollMetric(QScrollerProperties::MousePressEventDelay).toReal(), scrolls);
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
    followFinger(area->viewport(), true);
}

void useTouchTaps(QWidget *area)
{
    followFinger(area, false);
}

} // namespace ekyc
