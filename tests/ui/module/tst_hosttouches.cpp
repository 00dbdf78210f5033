#include "module/ModuleEntry.h"

#include "FakeHost.h"
#include "SandboxBackend.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "components/EKycButtonAction.h"
#include "flow/step_four/EKycStepFourPointTwo.h"
#include "flow/step_four/pickers/EKycChooseBranch.h"
#include "platform/AppShell.h"
#include "platform/AssetDirectory.h"
#include "platform/Console.h"
#include "platform/WebView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// What a host does in the window that holds the module's view.
enum class Host {
    ViewFillsWindow,
    ViewBelowHostBar,
    SynthesisOff,
    ParentTakesTouches,
    WindowAcceptsTouches,
    WindowGrabsGestures,
    FilterTakesTouches,
    FilterWatchesTouches,
    ScrollerOnWindow,
    ScrollerAroundView,
    ScrollerWithRangeAroundView,
    ScrollViewTallerThanWindow,
    ViewTallerThanWindow,
};

// What a finger does on the page: what the row expects of it. `Erratic`: it works some times and
// not others, so the row asserts nothing about it.
enum class Finger { Works, Fails, Erratic };

bool asExpected(Finger expected, bool works)
{
    return expected == Finger::Erratic || works == (expected == Finger::Works);
}

constexpr QSize phone(390, 844);
// A host's own bar or banner.
constexpr int barHeight = 120;

// A host widget that takes every touch that reaches it.
class TouchTaker : public QWidget
{
public:
    TouchTaker() { setAttribute(Qt::WA_AcceptTouchEvents); }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

// A host's application-wide event filter that sees every touch and takes them or lets them go on.
class TouchFilter : public QObject
{
public:
    explicit TouchFilter(bool takes)
        : takes(takes)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            if (takes)
                event->accept();
            return takes;
        default:
            return false;
        }
    }

private:
    bool takes;
};

// A host's application-wide event filter that takes every mouse double click.
class DoubleClickTaker : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::MouseButtonDblClick; }
};

QLabel *hostBar()
{
    auto *bar = new QLabel(QStringLiteral("Ngân hàng"));
    bar->setFixedHeight(barHeight);
    return bar;
}

// A column without margins in `parent`.
QVBoxLayout *column(QWidget *parent)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A host's scroll view filling `window`, around `content`.
QScrollArea *hostScrollView(QWidget *window, QWidget *content)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    column(window)->addWidget(area);
    return area;
}

} // namespace

Q_DECLARE_METATYPE(Host)
Q_DECLARE_METATYPE(Finger)

// A host's window holding the module's view, as each host setup leaves it, and a finger on step 4.2,
// a page far taller than the window, touching through that window: whether a drag scrolls the page
// as far as the finger goes, a fling goes on after the finger lifts, and the finger brings the page's
// last button, "Tiếp tục", into the window.
class TestHostTouches final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    std::unique_ptr<QObject> filter;
    std::unique_ptr<FakeHost> fakeHost;
    std::unique_ptr<QWidget> window;
    AppShell *view = nullptr;
    EKycStepFourPointTwo *page = nullptr;
    // How far a drag or a fling draws the finger.
    static constexpr int stroke = 300;

    void installFilter(QObject *hostFilter)
    {
        filter.reset(hostFilter);
        qApp->installEventFilter(hostFilter);
    }

    // Embeds the module's view in the window as `host` does.
    void embed(Host host, AppShell *view)
    {
        switch (host) {
        case Host::ViewFillsWindow:
        case Host::SynthesisOff:
        case Host::FilterTakesTouches:
        case Host::FilterWatchesTouches:
            column(window.get())->addWidget(view);
            break;
        case Host::ViewBelowHostBar: {
            QVBoxLayout *layout = column(window.get());
            layout->addWidget(hostBar());
            layout->addWidget(view, 1);
            break;
        }
        case Host::ParentTakesTouches: {
            auto *taker = new TouchTaker;
            column(taker)->addWidget(view);
            column(window.get())->addWidget(taker);
            break;
        }
        case Host::WindowAcceptsTouches:
            window->setAttribute(Qt::WA_AcceptTouchEvents);
            column(window.get())->addWidget(view);
            break;
        case Host::WindowGrabsGestures:
            for (const Qt::GestureType gesture : {Qt::PanGesture, Qt::SwipeGesture, Qt::TapGesture, Qt::TapAndHoldGesture})
                window->grabGesture(gesture);
            column(window.get())->addWidget(view);
            break;
        case Host::ScrollerOnWindow:
            QScroller::grabGesture(window.get(), QScroller::LeftMouseButtonGesture);
            column(window.get())->addWidget(view);
            break;
        case Host::ScrollerAroundView:
            QScroller::grabGesture(hostScrollView(window.get(), view)->viewport(), QScroller::LeftMouseButtonGesture);
            break;
        case Host::ScrollerWithRangeAroundView: {
            // A banner above a view as tall as the window: the host's page is taller than its window.
            auto *page = new QWidget;
            QVBoxLayout *layout = column(page);
            layout->addWidget(hostBar());
            view->setMinimumHeight(phone.height());
            layout->addWidget(view);
            QScroller::grabGesture(hostScrollView(window.get(), page)->viewport(), QScroller::LeftMouseButtonGesture);
            break;
        }
        case Host::ScrollViewTallerThanWindow:
            // A scroll view of the host's own, without a scroller: a finger does not move it.
            view->setMinimumHeight(phone.height() + barHeight);
            hostScrollView(window.get(), view);
            break;
        case Host::ViewTallerThanWindow:
            // Laid out by hand, as a host's page may do, past the window's bottom.
            view->setParent(window.get());
            view->setGeometry(0, 0, phone.width(), phone.height() + barHeight);
            view->show();
            break;
        }
    }

    // Starts the module, embeds its view in the window as `host` does and opens step 4.2 there, at its
    // full length.
    void openLongPage(Host host)
    {
        fakeHost = std::make_unique<FakeHost>();
        Settings settings = Settings::builtIn();
        settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = sandbox->baseUrl();
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("dev"));
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        Module::Options options;
        options.settings = settings;
        view = waitForTask(startModule(std::move(options)));
        WebView::setFactory({});
        window = std::make_unique<QWidget>();
        window->resize(phone);
        embed(host, view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), phone);

        const Context context = Context::of(&view->navigator());
        NavigatorHelper::popUntil(context, QStringLiteral("\n")); // the history outlives a module
        NavigatorHelper::pushNamed(context, QStringLiteral("/step_four_point_one"));
        NavigatorHelper::pushNamed(context, QStringLiteral("/step_four_point_two"));
        page = qobject_cast<EKycStepFourPointTwo *>(view->navigator().top()->widget());
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return !view->overlay().loading().isShowing() && view->overlay().toastCount() == 0; },
                                15000));
        // The page at its full length: the lead, the cards and the branch picker in, and laid out.
        const EKycStepFourNotifier &holder = view->providers().get<EKycStepFourNotifier>();
        QTRY_VERIFY(page->isVisible() && page->continueButton()->isEnabled() && holder.cardsArrived() && page->branchPicker()
                    && page->branchPicker()->property("loaded").toBool());
        QCOMPARE(position(), 0);
        // Room for three drags and a fling.
        QTRY_VERIFY2(page->scrollArea()->verticalScrollBar()->maximum() > 4 * stroke,
                     qPrintable(QString::number(page->scrollArea()->verticalScrollBar()->maximum())));
        QVERIFY(inWindow().height() > 2 * stroke);
    }

    int position() const { return page->scrollArea()->verticalScrollBar()->value(); }
    QScroller *scroller() const { return QScroller::scroller(page->scrollArea()->viewport()); }
    // A scroller that missed the finger's lift stays pressed; the next touch ends that.
    bool stopped() const
    {
        QScroller *pageScroller = scroller();
        return QTest::qWaitFor(
            [pageScroller] { return pageScroller->state() == QScroller::Inactive || pageScroller->state() == QScroller::Pressed; },
            15000);
    }
    // The distance a drag needs to start, in pixels.
    int dragStart() const
    {
        return qCeil(scroller()->scrollerProperties().scrollMetric(QScrollerProperties::DragStartDistance).toReal()
                     * scroller()->pixelPerMeter().y());
    }
    // Whether a drag moved the page as far as the finger went, once the drag had started.
    bool followed(int moved) const { return moved >= stroke - dragStart() - 2 && moved <= stroke; }
    // Whether a drag moved the page as far as the finger went, where a page that gets the finger late
    // (from a host's scroller) catches up with it in one step, up to the start distance past it.
    bool caughtUp(int moved) const { return moved >= stroke - dragStart() - 2 && moved <= stroke + dragStart(); }
    // A point of the page in the window, with a stroke's room above it, where a label lies and no
    // control: a tap there acts on nothing. Null when there is none.
    QPoint textPoint() const
    {
        const QRect area = inWindow();
        for (int y = area.top() + stroke + 20; y < area.bottom() - 20; y += 4) {
            const QPoint at(area.center().x(), y);
            QWidget *under = QApplication::widgetAt(window->mapToGlobal(at));
            bool control = false;
            for (QWidget *around = under; around && around != page->scrollArea()->viewport(); around = around->parentWidget())
                control = control || around->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(around);
            if (qobject_cast<QLabel *>(under) && !control)
                return at;
        }
        return {};
    }
    // A finger works on the part of the page that lies in the window.
    QRect inWindow() const
    {
        QWidget *viewport = page->scrollArea()->viewport();
        return QRect(viewport->mapTo(window.get(), QPoint()), viewport->size()) & window->rect();
    }

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("happy-path.json"));
        QVERIFY(sandbox->isRunning());
        AssetDirectory::setPath(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets"));
        Console::setSink([](const QString &) {});
    }
    void cleanupTestCase()
    {
        Console::setSink({});
        sandbox.reset();
    }

    void cleanup()
    {
        window.reset();
        view = nullptr;
        page = nullptr;
        fakeHost.reset();
        if (filter)
            qApp->removeEventFilter(filter.get());
        filter.reset();
        QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, true);
    }

    void fingerOnALongPage_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<Finger>("drag");
        QTest::addColumn<Finger>("restingDrag");
        QTest::addColumn<Finger>("slowDrag");
        QTest::addColumn<Finger>("fling");
        QTest::addColumn<Finger>("reachTheEnd");
        QTest::addColumn<Finger>("tap");
        const Finger works = Finger::Works;
        const Finger fails = Finger::Fails;
        QTest::newRow("the view fills the window") << Host::ViewFillsWindow << works << works << works << works << works << works;
        QTest::newRow("the view below a host's bar, the rest of the window's height")
            << Host::ViewBelowHostBar << works << works << works << works << works << works;
        // Nothing reaches the view's widgets: the page neither scrolls nor takes a tap.
        QTest::newRow("touch-to-mouse synthesis off") << Host::SynthesisOff << fails << fails << fails << fails << fails << fails;
        QTest::newRow("a widget around the view takes touches")
            << Host::ParentTakesTouches << fails << fails << fails << fails << fails << fails;
        QTest::newRow("WA_AcceptTouchEvents on the window") << Host::WindowAcceptsTouches << works << works << works << works << works << works;
        QTest::newRow("gestures grabbed on the window") << Host::WindowGrabsGestures << works << works << works << works << works << works;
        QTest::newRow("an application event filter takes touches")
            << Host::FilterTakesTouches << fails << fails << fails << fails << fails << fails;
        QTest::newRow("an application event filter watches touches")
            << Host::FilterWatchesTouches << works << works << works << works << works << works;
        // The host's scroller holds each press back a while (QScroller's MousePressEventDelay): a stroke
        // that ends before then is the host's scroller's, which has nothing to move, and a fling is
        // lost; a finger still on the page then, resting or moving, reaches the page and drags it the
        // whole way. Whether a quick stroke ends in time depends on how busy the machine is.
        QTest::newRow("a QScroller on the window")
            << Host::ScrollerOnWindow << Finger::Erratic << works << works << Finger::Erratic << Finger::Erratic << works;
        QTest::newRow("a host scroller around the view, no range of its own")
            << Host::ScrollerAroundView << works << works << works << works << works << works;
        // The page and the host's content take the finger by turns: where a fling or a drag towards
        // the end leaves the page is chance.
        QTest::newRow("a host scroller around the view, with a range of its own")
            << Host::ScrollerWithRangeAroundView << fails << Finger::Erratic << Finger::Erratic << Finger::Erratic << Finger::Erratic
            << Finger::Erratic;
        QTest::newRow("a host scroll view, the view taller than the window")
            << Host::ScrollViewTallerThanWindow << works << works << works << works << fails << works;
        QTest::newRow("the view taller than the window") << Host::ViewTallerThanWindow << works << works << works << works << fails << works;
    }
    void fingerOnALongPage()
    {
        QFETCH(Host, host);
        QFETCH(Finger, drag);
        QFETCH(Finger, restingDrag);
        QFETCH(Finger, slowDrag);
        QFETCH(Finger, fling);
        QFETCH(Finger, reachTheEnd);
        QFETCH(Finger, tap);

        if (host == Host::SynthesisOff)
            QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
        if (host == Host::FilterTakesTouches || host == Host::FilterWatchesTouches)
            installFilter(new TouchFilter(host == Host::FilterTakesTouches));
        openLongPage(host);
        if (QTest::currentTestFailed())
            return;
        const QRect area = inWindow();

        // Each touch starts at a point of its own: one put down where the last one was comes as a double
        // click, which is not what this test is about.
        const QPoint dragFrom(area.left() + area.width() / 4, area.center().y() + stroke / 2);
        dragAt(window.get(), dragFrom, dragFrom - QPoint(0, stroke));
        QVERIFY(stopped());
        const int dragged = position();
        // The page follows the finger (once the drag has started) and stays where it lifts.
        QVERIFY2(asExpected(drag, followed(dragged)), qPrintable(QStringLiteral("the drag moved the page %1 px").arg(dragged)));

        // A finger that rests a moment, longer than any press delay, before it moves.
        const QPoint restFrom(area.left() + area.width() / 2, area.center().y() + stroke / 2 - 10);
        dragAt(window.get(), restFrom, restFrom - QPoint(0, stroke), 400);
        QVERIFY(stopped());
        const int restDragged = position() - dragged;
        QVERIFY2(asExpected(restingDrag, caughtUp(restDragged)),
                 qPrintable(QStringLiteral("the drag after a rest moved the page %1 px").arg(restDragged)));

        // A slow finger that does not rest: it is still moving, far from where it was put down, when a
        // host's scroller lets the press through.
        const QPoint slowFrom(area.left() + area.width() * 3 / 8, area.center().y() + stroke / 2 - 15);
        const int beforeSlow = position();
        dragAt(window.get(), slowFrom, slowFrom - QPoint(0, stroke), 0, 800);
        QVERIFY(stopped());
        const int slowDragged = position() - beforeSlow;
        QVERIFY2(asExpected(slowDrag, caughtUp(slowDragged)),
                 qPrintable(QStringLiteral("the slow drag moved the page %1 px").arg(slowDragged)));

        const QPoint flingFrom(area.left() + area.width() * 3 / 4, area.center().y() + stroke / 2 - 20);
        flingAt(window.get(), flingFrom, flingFrom - QPoint(0, stroke));
        const int lifted = position();
        QVERIFY(stopped());
        QVERIFY2(asExpected(fling, position() > lifted),
                 qPrintable(QStringLiteral("the page was at %1 at the lift and stopped at %2").arg(lifted).arg(position())));

        // "Tiếp tục" brought into the window by a finger drawn across the views around it.
        EKycButtonAction *end = page->continueButton();
        const bool inView = scrollIntoView(end);
        QVERIFY2(asExpected(reachTheEnd, inView && isOnScreen(end)),
                 qPrintable(QStringLiteral("brought into view: %1; its top at %2 in the window")
                                .arg(inView ? "yes" : "no")
                                .arg(end->mapTo(window.get(), QPoint()).y())));

        // A tap on a button of the page that lies in the window.
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : page->findChildren<QAbstractButton *>()) {
            if (candidate->isVisible() && candidate->isEnabled() && isOnScreen(candidate)
                && window->rect().contains(QRect(candidate->mapTo(window.get(), QPoint()), candidate->size()))) {
                button = candidate;
                break;
            }
        }
        QVERIFY(button);
        const QString name = button->accessibleName();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // What the button does may close the page.
        tapAt(window.get(), button->mapTo(window.get(), button->rect().center()));
        QVERIFY2(asExpected(tap, clicked.count() == 1),
                 qPrintable(QStringLiteral("a tap on \"%1\" clicked it %2 times").arg(name).arg(clicked.count())));
    }

    // A finger put down where the last one was comes from Qt 6.4 as a double click without a press;
    // the module's filter on the application gives the view that press. A host's own filter that
    // takes double clicks runs before the module's when it is installed after the module's start (the
    // filter installed last runs first), and the page no longer follows such a finger.
    void secondTouchWhereTheLastWas_data()
    {
        QTest::addColumn<QString>("hostFilter");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("no filter of the host's") << "" << true;
        QTest::newRow("a host filter taking double clicks, installed before startModule") << "before" << true;
        QTest::newRow("a host filter taking double clicks, installed after startModule") << "after" << false;
    }
    void secondTouchWhereTheLastWas()
    {
        QFETCH(QString, hostFilter);
        QFETCH(bool, scrolls);
        if (hostFilter == QLatin1String("before"))
            installFilter(new DoubleClickTaker);
        openLongPage(Host::ViewFillsWindow);
        if (QTest::currentTestFailed())
            return;
        if (hostFilter == QLatin1String("after"))
            installFilter(new DoubleClickTaker);

        // A tap on a text, then a finger put down where it was and drawn up.
        const QPoint from = textPoint();
        QVERIFY(!from.isNull());
        tapAt(window.get(), from);
        dragAt(window.get(), from, from - QPoint(0, stroke));
        QVERIFY(stopped());
        QVERIFY2(scrolls ? followed(position()) : position() == 0,
                 qPrintable(QStringLiteral("the drag from where the tap was moved the page %1 px").arg(position())));
    }
};

QTEST_MAIN(TestHostTouches)
#include "tst_hosttouches.moc"
