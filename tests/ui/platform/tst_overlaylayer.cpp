/*
 * Tests the AppShell's OverlayLayer, which holds toasts and a loading cover above the navigator's
 * pages. Each toast is closed through its own ToastHandle, by a timer, a tap or a downward drag,
 * and the layer hides itself once nothing is left in it. FakeClock drives Timer, so timed closes
 * happen at exact milliseconds. Taps and drags are sent to the shell with tapAt and dragAt. The
 * tests check which layer takes them, and whether a tap that closes a toast still reaches the page
 * below.
 */
#include "platform/AppShell.h"
#include "platform/Timer.h"

#include "FakeClock.h"
#include "UiActions.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ekyc;

namespace {
// What a toast helper does: open a toast and close this very toast after `ms`.
ToastHandle showTimedToast(OverlayLayer &overlay, const QString &text, int ms, std::function<void()> onClosed = {})
{
    auto *content = new QLabel(text);
    content->setMinimumHeight(100);
    ToastHandle handle = overlay.showToast(content, std::move(onClosed));
    // The timer belongs to the overlay and holds the handle by value, so it closes this toast
    // alone; a close on an already closed toast does nothing.
    Timer::singleShot(ms, &overlay, [handle] { handle.close(); });
    return handle;
}

// An empty page that only fills a place on the stack.
class Blank : public Page
{
};
} // namespace

class TestOverlayLayer final : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppShell> shell;

private slots:
    void init()
    {
        shell = std::make_unique<AppShell>();
        shell->resize(390, 844);
        shell->show();
        // The root is named "/", so popUntil(withName("/")) can stop at it.
        shell->navigator().push(new Blank, {"/", {}});
    }
    void cleanup() { shell.reset(); }

    void toastClosedByItsHandleOnTime()
    {
        FakeClock clock;
        int closed = 0;
        ToastHandle toast = showTimedToast(shell->overlay(), "hello", 1200, [&] { ++closed; });
        QVERIFY(shell->overlay().isVisible());
        // At 1199 of 1200 ms the toast is still open; the last millisecond closes it.
        clock.advance(1199);
        QVERIFY(toast.isOpen());
        clock.advance(1);
        QVERIFY(!toast.isOpen());
        QCOMPARE(closed, 1);
        QCOMPARE(shell->overlay().toastCount(), 0);
        QVERIFY(!shell->overlay().isVisible()); // nothing left in the way of the pages
        // Closing an already closed handle does not call onClosed again.
        toast.close();
        QCOMPARE(closed, 1);
    }

    void twoToastsEachCloseOnlyThemselves()
    {
        FakeClock clock;
        ToastHandle first = showTimedToast(shell->overlay(), "first", 1200);
        clock.advance(300);
        ToastHandle second = showTimedToast(shell->overlay(), "second", 1200);
        QCOMPARE(shell->overlay().toastCount(), 2);
        // first closes at 1200 ms and second at 300 + 1200 = 1500 ms, so at 1200 only first is
        // closed, and at 1500 both are.
        clock.advance(900);
        QVERIFY(!first.isOpen());
        QVERIFY(second.isOpen());
        clock.advance(300);
        QVERIFY(!second.isOpen());
        QCOMPARE(shell->overlay().toastCount(), 0);
    }

    void toastEarlyClosedThenTimerDoesNothing()
    {
        FakeClock clock;
        int closed = 0;
        ToastHandle first = showTimedToast(shell->overlay(), "first", 1200, [&] { ++closed; });
        first.close();
        ToastHandle second = showTimedToast(shell->overlay(), "second", 5000);
        // The first toast's timer fires at 1200 ms on a closed handle, so onClosed stays at one
        // call and second stays open.
        clock.advance(1200);
        QCOMPARE(closed, 1);
        QVERIFY(second.isOpen());
    }

    void navigatorPopsNeverCloseToasts()
    {
        shell->navigator().push(new Blank);
        shell->navigator().push(new Blank);
        ToastHandle toast = shell->overlay().showToast(new QLabel("t"));
        shell->navigator().pop();
        // Pops and popUntil leave the overlay alone, because toasts are not routes.
        shell->navigator().popUntil(Navigator::withName("/"));
        QVERIFY(toast.isOpen());
        QCOMPARE(shell->navigator().depth(), 1);
    }

    // A toast is no dialog: a tap beside it closes it and still reaches what it was meant for.
    void tapOutsideClosesToastAndGoesThrough()
    {
        auto *button = new QPushButton("under", shell->navigator().top()->widget());
        // The button lies near the top of the root page, away from the toast at the bottom.
        button->setGeometry(0, 0, 200, 200);
        button->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        int closed = 0;
        auto *content = new QLabel("toast");
        content->setMinimumHeight(100);
        ToastHandle toast = shell->overlay().showToast(content, [&] { ++closed; });

        // The tap at (50, 50) misses the toast: it closes the toast and still clicks the button.
        tapAt(shell.get(), QPoint(50, 50));
        QVERIFY(!toast.isOpen());
        QCOMPARE(closed, 1);
        QCOMPARE(clicks, 1);
        tapAt(shell.get(), QPoint(50, 50));
        QCOMPARE(clicks, 2);

        // A tap on the toast itself closes it too, and goes no further.
        content = new QLabel("toast");
        content->setMinimumHeight(100);
        toast = shell->overlay().showToast(content);
        // Tapping the toast's centre closes it without clicking anything below.
        tapAt(shell.get(), content->mapTo(shell.get(), content->rect().center()));
        QVERIFY(!toast.isOpen());
        QCOMPARE(clicks, 2);
    }

    // A toast whose sheet is wider and taller than what it shows: only the shown part takes taps (and
    // closes the toast), and it still does once the toast has been laid out again.
    void onlyTheTapAreaTakesTaps()
    {
        auto *button = new QPushButton("under", shell->navigator().top()->widget());
        // The button spans the bottom 200 pixels, under the toast's sheet and its margins.
        button->setGeometry(0, 844 - 200, 390, 200);
        button->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        const auto show = [&] {
            auto *sheet = new QWidget;
            auto *column = new QVBoxLayout(sheet);
            // Side margins of 30 and a bottom margin of 50 make the sheet larger than the label,
            // which is passed as the tap area.
            column->setContentsMargins(30, 0, 30, 50);
            auto *shown = new QLabel("toast");
            shown->setMinimumHeight(60);
            column->addWidget(shown);
            const ToastHandle toast = shell->overlay().showToast(sheet, {}, shown);
            return std::pair(toast, shown);
        };

        auto [toast, shown] = show();
        QRect area(shown->mapTo(shell.get(), QPoint()), shown->size());
        // The sheet sits on the bottom edge and the label ends 50 pixels above it: 844 - 50 - 1 =
        // 793, since QRect::bottom is inclusive.
        QCOMPARE(area.bottom(), 844 - 51);
        tapAt(shell.get(), area.center());
        QVERIFY(!toast.isOpen());
        QCOMPARE(clicks, 0);
        std::tie(toast, shown) = show();
        // x = 10 falls in the 30-pixel left margin, so the toast closes and the tap reaches the
        // button.
        tapAt(shell.get(), QPoint(10, area.center().y())); // the sheet's margin
        QVERIFY(!toast.isOpen());
        QCOMPARE(clicks, 1);

        std::tie(toast, shown) = show();
        // Shrinking the shell lays the toast out at the new bottom, and the tap area must move
        // with it.
        shell->resize(390, 800);
        const QRect moved(shown->mapTo(shell.get(), QPoint()), shown->size());
        QCOMPARE(moved.bottom(), 800 - 51);
        // That point now lies in the bottom margin, so the tap goes through to the button.
        tapAt(shell.get(), QPoint(area.center().x(), moved.bottom() + 20)); // where it was, now its margin
        QVERIFY(!toast.isOpen());
        QCOMPARE(clicks, 2);
        std::tie(toast, shown) = show();
        // The moved area still takes the tap without passing it on.
        tapAt(shell.get(), moved.center());
        QVERIFY(!toast.isOpen());
        QCOMPARE(clicks, 2);
    }

    // Toasts shown together lie over each other; a tap closes the one whose shown part it lands on,
    // and the others keep their own time.
    void aTapClosesOnlyTheToastTapped()
    {
        FakeClock clock;
        const auto show = [&](int height) {
            auto *shown = new QLabel("toast");
            shown->setFixedHeight(height);
            ToastHandle toast = shell->overlay().showToast(shown);
            Timer::singleShot(1200, &shell->overlay(), [toast] { toast.close(); });
            return std::pair(toast, shown);
        };
        const auto [tall, tallShown] = show(200);
        const auto [low, lowShown] = show(80);
        const QRect lowArea(lowShown->mapTo(shell.get(), QPoint()), lowShown->size());
        // Both toasts sit at the bottom, so the 80-pixel label lies inside the 200-pixel one.
        QVERIFY(QRect(tallShown->mapTo(shell.get(), QPoint()), tallShown->size()).contains(lowArea));

        // 40 pixels above the low label, only the tall toast's shown part is hit.
        tapAt(shell.get(), QPoint(lowArea.center().x(), lowArea.top() - 40)); // the tall one's alone
        QVERIFY(!tall.isOpen());
        QVERIFY(low.isOpen());
        const auto [third, thirdShown] = show(200);
        tapAt(shell.get(), lowArea.center()); // the newest lies on top
        QVERIFY(!third.isOpen());
        QVERIFY(low.isOpen());
        // low keeps its own timer and closes at 1200 ms.
        clock.advance(1200);
        QVERIFY(!low.isOpen());
    }

    void toastSitsAtTheBottomAndDragsAway()
    {
        auto *content = new QLabel("toast");
        content->setMinimumHeight(150);
        ToastHandle toast = shell->overlay().showToast(content);
        // The toast spans the full width and rests on the bottom edge.
        QCOMPARE(content->geometry().bottom(), shell->rect().bottom());
        QCOMPARE(content->width(), shell->width());
        const QPoint start = content->geometry().center();
        // A short drag is no tap: the sheet goes back to its place.
        dragAt(shell.get(), start, start + QPoint(0, 40));
        QVERIFY(toast.isOpen());
        QCOMPARE(content->geometry().bottom(), shell->rect().bottom());
        // A 100-pixel drag down closes the toast.
        dragAt(shell.get(), start, start + QPoint(0, 100));
        QVERIFY(!toast.isOpen());
    }

    void loadingCoversToasts()
    {
        ToastHandle toast = shell->overlay().showToast(new QLabel("t"));
        shell->overlay().loading().show();
        // The loading cover lies above the toasts and takes the tap, so the toast stays open.
        tapAt(shell.get(), QPoint(50, 50));
        QVERIFY(toast.isOpen());
        shell->overlay().loading().hide();
        // With loading hidden, the layer stays shown while a toast is still open.
        QVERIFY(shell->overlay().isVisible());
        toast.close();
        QVERIFY(!shell->overlay().isVisible());
    }
};

QTEST_MAIN(TestOverlayLayer)
#include "tst_overlaylayer.moc"
