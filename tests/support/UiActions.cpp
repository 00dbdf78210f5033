#include "UiActions.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ekyc {

namespace {

// A scroller takes the speed of the moves of the last 100 ms for a fling; a finger that rests
// longer lets the content stop where it is.
constexpr int restMs = 150;
// How far from a view's edges a target must lie to count as in view, as a customer wants it.
constexpr int edgeRoom = 16;
constexpr int maxDrags = 60;

QPointingDevice *touchScreen()
{
    static QPointingDevice *const device = QTest::createTouchDevice();
    return device;
}

QWindow *shownWindow(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    Q_ASSERT_X(window, "shownWindow", "the widget's window is not shown");
    return window;
}

enum class Touch { Press, Move, Release };

// `settle`: the events the touch brings about are handled before this returns (a screen reports a
// finger's next move a frame later); without it the next touch comes at once.
void touch(QWidget *root, Touch what, QPoint pos, bool settle = true)
{
    QWidget *top = root->window();
    QWindow *window = shownWindow(top);
    const QPoint at = root->mapTo(top, pos);
    QTest::QTouchEventSequence sequence = QTest::touchEvent(window, touchScreen());
    switch (what) {
    case Touch::Press:
        sequence.press(0, at, window);
        break;
    case Touch::Move:
        sequence.move(0, at, window);
        break;
    case Touch::Release:
        sequence.release(0, at, window);
        break;
    }
    sequence.commit(settle);
}

// The finger's way from `from` to `to` in moves of at most `step` pixels, as a screen reports it.
QList<QPoint> path(QPoint from, QPoint to, int step)
{
    const int steps = std::max(1, (to - from).manhattanLength() / step);
    QList<QPoint> points;
    for (int i = 1; i <= steps; ++i)
        points << from + (to - from) * i / steps;
    return points;
}

bool scrolling(const QList<QAbstractScrollArea *> &views)
{
    return std::any_of(views.cbegin(), views.cend(), [](QAbstractScrollArea *view) {
        return QScroller::hasScroller(view->viewport()) && QScroller::scroller(view->viewport())->state() != QScroller::Inactive;
    });
}

// The scroll views whose content holds `widget` (or which `widget` is the viewport of), outermost first.
QList<QAbstractScrollArea *> viewsAround(QWidget *widget)
{
    QList<QAbstractScrollArea *> views;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *view = qobject_cast<QAbstractScrollArea *>(parent);
        if (view && (view->viewport() == widget || view->viewport()->isAncestorOf(widget)))
            views.prepend(view);
    }
    return views;
}

QPoint scrollPosition(QAbstractScrollArea *view)
{
    return {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
}

// The innermost scroll view at `pos` of `viewport`, where a finger put down there scrolls.
QAbstractScrollArea *viewUnder(QWidget *viewport, QPoint pos)
{
    QWidget *under = QApplication::widgetAt(viewport->mapToGlobal(pos));
    if (!under || !(under == viewport || viewport->isAncestorOf(under)))
        return nullptr;
    const QList<QAbstractScrollArea *> views = viewsAround(under);
    return views.isEmpty() ? nullptr : views.last();
}

// How far content must move along one axis (positive: up or left, as the scroll position grows) so
// that the stretch from `start`, `length` long, lies within `room`, the viewport's extent.
int needed(int start, int length, int room)
{
    const int margin = std::min(edgeRoom, std::max(0, (room - length) / 2));
    if (start < margin)
        return start - margin;
    if (start + length > room - margin)
        return std::min(start + length - (room - margin), start - margin);
    return 0;
}

// Whether `room` shows `wanted` as well as it can: along each axis all of it, or, where it is the
// longer, as much as there is room for.
bool shows(const QRect &room, const QRect &wanted)
{
    const auto along = [](int start, int length, int roomStart, int roomLength) {
        const int end = start + length;
        const int roomEnd = roomStart + roomLength;
        return length <= roomLength ? start >= roomStart && end <= roomEnd : start <= roomStart && end >= roomEnd;
    };
    return along(wanted.x(), wanted.width(), room.x(), room.width())
        && along(wanted.y(), wanted.height(), room.y(), room.height());
}

// One drag across `view` that moves its content by about `delta`; false when a finger cannot scroll
// it (no scroller) or no place of the view lets a finger down on it.
bool dragView(QAbstractScrollArea *view, QPoint delta)
{
    QWidget *viewport = view->viewport();
    if (!QScroller::hasScroller(viewport))
        return false;
    const QSize room = viewport->size();
    // Half a view at most, around its middle: toasts and fixed rows lie along the edges.
    delta.setX(std::clamp(delta.x(), -room.width() / 2, room.width() / 2));
    delta.setY(std::clamp(delta.y(), -room.height() / 2, room.height() / 2));
    // The first pixels of a drag only start it.
    QScroller *scroller = QScroller::scroller(viewport);
    const qreal startDistance = scroller->scrollerProperties().scrollMetric(QScrollerProperties::DragStartDistance).toReal();
    const QPointF perMeter = scroller->pixelPerMeter();
    const auto lengthened = [](int d, qreal extra) { return d == 0 ? 0 : d + int(std::copysign(std::ceil(extra) + 1, d)); };
    const QPoint finger(lengthened(delta.x(), startDistance * perMeter.x()), lengthened(delta.y(), startDistance * perMeter.y()));
    for (const int x : {room.width() / 2, 8, room.width() - 8}) {
        const QPoint from = QPoint(x, room.height() / 2) + finger / 2;
        const QPoint to = from - finger;
        if (viewUnder(viewport, from) == view && viewport->rect().contains(to)) {
            dragAt(viewport, from, to);
            return true;
        }
    }
    return false;
}

// The document a label with rich text lays out, at the label's width.
std::unique_ptr<QTextDocument> labelDocument(const QLabel *label)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(label->font());
    document->setDocumentMargin(0);
    document->setHtml(label->text());
    document->setTextWidth(label->contentsRect().width());
    return document;
}

} // namespace

void tapAt(QWidget *root, QPoint pos)
{
    // A quick tap: nothing moves under the finger between its press and its release (a picture
    // arriving on a busy machine would move the control away and lose the tap).
    touch(root, Touch::Press, pos, false);
    touch(root, Touch::Release, pos);
}

void dragAt(QWidget *root, QPoint from, QPoint to, int restFirstMs, int movingMs)
{
    const QPointer<QWidget> guard(root);
    touch(root, Touch::Press, from);
    // Time passes as it does under a still finger: what waits on it (a held press) comes meanwhile.
    if (restFirstMs > 0)
        QTest::qWait(restFirstMs);
    const QList<QPoint> points = path(from, to, 20);
    for (const QPoint &point : points) {
        if (movingMs > 0)
            QTest::qWait(movingMs / int(points.size()));
        if (!guard)
            return;
        touch(root, Touch::Move, point);
    }
    QTest::qWait(restMs);
    if (guard)
        touch(root, Touch::Release, to);
}

void longPressAt(QWidget *root, QPoint pos, int holdMs)
{
    const QPointer<QWidget> guard(root);
    touch(root, Touch::Press, pos);
    QTest::qWait(holdMs);
    if (guard)
        touch(root, Touch::Release, pos);
}

void flingAt(QWidget *root, QPoint from, QPoint to)
{
    touch(root, Touch::Press, from);
    // Long moves a few milliseconds apart, each taken in as it comes: fast, even on a busy machine.
    // The finger lifts as it moves: a scroller takes a lift 100 ms after the last move for a finger
    // that stopped, so nothing is handled between the two.
    const QList<QPoint> moves = path(from, to, 100);
    for (qsizetype i = 0; i < moves.size(); ++i) {
        QThread::msleep(8);
        touch(root, Touch::Move, moves.at(i), i + 1 < moves.size());
    }
    touch(root, Touch::Release, to);
}

void wheelAt(QWidget *root, QPoint pos, int notches)
{
    QWidget *top = root->window();
    QWindow *window = shownWindow(top);
    const QPoint at = root->mapTo(top, pos);
    // One event a notch, an eighth of a degree at a time, as a mouse reports it.
    const QPoint notch(0, notches > 0 ? -120 : 120);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), notch, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Spontaneous, as the window system's are: only those go on to the widgets around one that
        // takes no wheel.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(window, &wheel);
    }
}

bool scrollIntoView(QWidget *widget, QRect area)
{
    return scrollIntoView(widget, [widget, area] { return area.isEmpty() ? widget->rect() : area; });
}

bool scrollIntoView(QAbstractItemView *view, const QModelIndex &index)
{
    return scrollIntoView(view->viewport(), [view, index] { return view->visualRect(index); });
}

bool scrollIntoView(QWidget *widget, const std::function<QRect()> &area)
{
    const QPointer<QWidget> guard(widget);
    const QList<QAbstractScrollArea *> views = viewsAround(widget);
    for (int drag = 0; drag < maxDrags; ++drag) {
        // Shown and laid out as the next frame draws it.
        QCoreApplication::sendPostedEvents();
        if (!guard || !widget->isVisible())
            return false;
        const QRect target = area();
        bool inView = true;
        for (qsizetype i = 0; i < views.size() && inView; ++i) {
            QWidget *viewport = views[i]->viewport();
            // An outer view shows the inner view the area lies in; the innermost one the area itself.
            QRect wanted = i + 1 < views.size()
                ? QRect(views[i + 1]->mapTo(viewport, QPoint()), views[i + 1]->size())
                : QRect(widget->mapTo(viewport, target.topLeft()), target.size());
            // As far as the content goes: at its ends what lies in view, even close to an edge, will do.
            const QPoint at = scrollPosition(views[i]);
            const QPoint delta(std::clamp(needed(wanted.left(), wanted.width(), viewport->width()),
                                          views[i]->horizontalScrollBar()->minimum() - at.x(),
                                          views[i]->horizontalScrollBar()->maximum() - at.x()),
                               std::clamp(needed(wanted.top(), wanted.height(), viewport->height()),
                                          views[i]->verticalScrollBar()->minimum() - at.y(),
                                          views[i]->verticalScrollBar()->maximum() - at.y()));
            if (delta.isNull()) {
                if (!shows(viewport->rect(), wanted))
                    return false;
                continue;
            }
            inView = false;
            if (!dragView(views[i], delta) || !QTest::qWaitFor([&views] { return !scrolling(views); })
                || scrollPosition(views[i]) == at)
                return false;
        }
        // Past every scroll view, what the window or a widget around it leaves out stays out of a
        // finger's reach.
        if (inView)
            return isOnScreen(widget, target);
    }
    return false;
}

bool isOnScreen(const QWidget *widget, QRect area)
{
    if (area.isEmpty())
        area = widget->rect();
    // Up to its window: a popup's parent is the control that opened it, in another window.
    for (const QWidget *around = widget; around; around = around->isWindow() ? nullptr : around->parentWidget()) {
        if (!shows(around->rect(), QRect(widget->mapTo(around, area.topLeft()), area.size())))
            return false;
    }
    return widget->isVisible();
}

bool tap(QWidget *widget, QPoint at)
{
    // Shown and laid out as the next frame draws it, before the finger aims at it.
    QCoreApplication::sendPostedEvents();
    if (at.isNull())
        at = widget->rect().center();
    if (!scrollIntoView(widget, QRect(at - QPoint(1, 1), QSize(3, 3))))
        return false;
    tapAt(widget, at);
    return true;
}

bool tapRow(QAbstractItemView *view, const QModelIndex &index)
{
    if (!scrollIntoView(view, index))
        return false;
    tapAt(view->viewport(), view->visualRect(index).center());
    return true;
}

bool tapEntry(QComboBox *combo, int index)
{
    // Off the middle, where an entry laid over the drop-down would take the next tap: two taps on one
    // spot make a double tap.
    if (!tap(combo, QPoint(combo->width() / 4, combo->height() / 2)))
        return false;
    QAbstractItemView *view = combo->view();
    return QTest::qWaitForWindowExposed(view->window())
        && tapRow(view, combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex()))
        && QTest::qWaitFor([view] { return !view->isVisible(); });
}

std::optional<QPoint> linkPosition(const QLabel *label, const QString &linkText)
{
    if (label->textFormat() != Qt::RichText || !label->text().contains(QStringLiteral("<a ")))
        return std::nullopt;
    const auto document = labelDocument(label);
    // Lays the document out, which gives its blocks their lines.
    const qreal spare = label->contentsRect().height() - document->size().height();
    const qreal top = label->alignment() & Qt::AlignVCenter ? spare / 2 : label->alignment() & Qt::AlignBottom ? spare : 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.charFormat().isAnchor() || part.text().trimmed() != linkText)
                continue;
            // The middle of the link's first line, placed as the label places its text.
            const int middle = part.position() - block.position() + part.length() / 2;
            const QTextLine line = block.layout()->lineForTextPosition(middle);
            if (!line.isValid())
                return std::nullopt;
            const QPointF origin = block.layout()->position();
            return label->contentsRect().topLeft()
                + QPointF(origin.x() + line.cursorToX(middle), origin.y() + top + line.y() + line.height() / 2).toPoint();
        }
    }
    return std::nullopt;
}

bool tapLink(QLabel *label, const QString &linkText)
{
    // Laid out as the next frame draws it, before the finger aims at the link.
    QCoreApplication::sendPostedEvents();
    const std::optional<QPoint> at = linkPosition(label, linkText);
    return at && tap(label, *at);
}

void typeText(QWidget *anyWidget, const QString &text)
{
    QWindow *window = shownWindow(anyWidget);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(window, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        }
    }
}

void pressKey(QWidget *anyWidget, QKeyCombination key)
{
    QTest::keyClick(shownWindow(anyWidget), key.key(), key.keyboardModifiers());
}

void pressKey(QWidget *anyWidget, QKeySequence::StandardKey key)
{
    pressKey(anyWidget, QKeySequence(key)[0]);
}

void pressBack(QWidget *anyWidget)
{
    pressKey(anyWidget, Qt::Key_Back);
}

} // namespace ekyc
