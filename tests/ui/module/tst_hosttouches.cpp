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

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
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
    std::unique_ptr<QWidget> window;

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
        if (filter)
            qApp->removeEventFilter(filter.get());
        filter.reset();
        QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, true);
    }

    void fingerOnALongPage_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<Finger>("drag");
        QTest::addColumn<Finger>("fling");
        QTest::addColumn<Finger>("reachTheEnd");
        const Finger works = Finger::Works;
        const Finger fails = Finger::Fails;
        QTest::newRow("the view fills the window") << Host::ViewFillsWindow << works << works << works;
        QTest::newRow("the view below a host's bar, the rest of the window's height")
            << Host::ViewBelowHostBar << works << works << works;
        QTest::newRow("touch-to-mouse synthesis off") << Host::SynthesisOff << fails << fails << fails;
        QTest::newRow("a widget around the view takes touches") << Host::ParentTakesTouches << fails << fails << fails;
        QTest::newRow("WA_AcceptTouchEvents on the window") << Host::WindowAcceptsTouches << works << works << works;
        QTest::newRow("gestures grabbed on the window") << Host::WindowGrabsGestures << works << works << works;
        QTest::newRow("an application event filter takes touches") << Host::FilterTakesTouches << fails << fails << fails;
        QTest::newRow("an application event filter watches touches") << Host::FilterWatchesTouches << works << works << works;
        QTest::newRow("a QScroller on the window") << Host::ScrollerOnWindow << fails << fails << fails;
        QTest::newRow("a host scroller around the view, no range of its own") << Host::ScrollerAroundView << works << works << works;
        // The page and the host's content take the finger by turns: where a fling or a drag towards
        // the end leaves the page is chance.
        QTest::newRow("a host scroller around the view, with a range of its own")
            << Host::ScrollerWithRangeAroundView << fails << Finger::Erratic << Finger::Erratic;
        QTest::newRow("a host scroll view, the view taller than the window") << Host::ScrollViewTallerThanWindow << works << works << fails;
        QTest::newRow("the view taller than the window") << Host::ViewTallerThanWindow << works << works << fails;
    }
    void fingerOnALongPage()
    {
        QFETCH(Host, host);
        QFETCH(Finger, drag);
        QFETCH(Finger, fling);
        QFETCH(Finger, reachTheEnd);

        if (host == Host::SynthesisOff)
            QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
        if (host == Host::FilterTakesTouches || host == Host::FilterWatchesTouches) {
            filter = std::make_unique<TouchFilter>(host == Host::FilterTakesTouches);
            qApp->installEventFilter(filter.get());
        }

        FakeHost fakeHost;
        Settings settings = Settings::builtIn();
        settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = sandbox->baseUrl();
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("dev"));
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        Module::Options options;
        options.settings = settings;
        AppShell *view = waitForTask(startModule(std::move(options)));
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
        auto *page = qobject_cast<EKycStepFourPointTwo *>(view->navigator().top()->widget());
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return !view->overlay().loading().isShowing() && view->overlay().toastCount() == 0; },
                                15000));
        // The page at its full length: the lead, the cards and the branch picker in, and laid out.
        const EKycStepFourNotifier &holder = view->providers().get<EKycStepFourNotifier>();
        QTRY_VERIFY(page->isVisible() && page->continueButton()->isEnabled() && holder.cardsArrived() && page->branchPicker()
                    && page->branchPicker()->property("loaded").toBool());
        QScrollArea *body = page->scrollArea();
        QScrollBar *position = body->verticalScrollBar();
        const int stroke = 300;
        QCOMPARE(position->value(), 0);
        // Room for a drag, a fling and more.
        QTRY_VERIFY2(position->maximum() > 3 * stroke, qPrintable(QString::number(position->maximum())));

        QScroller *scroller = QScroller::scroller(body->viewport());
        // A scroller that missed the finger's lift stays pressed; the next touch ends that.
        const auto stopped = [scroller] {
            return QTest::qWaitFor([scroller] { return scroller->state() == QScroller::Inactive || scroller->state() == QScroller::Pressed; },
                                   15000);
        };
        const int dragStart =
            qCeil(scroller->scrollerProperties().scrollMetric(QScrollerProperties::DragStartDistance).toReal() * scroller->pixelPerMeter().y());
        // A finger works on the part of the page that lies in the window.
        const QRect inWindow = QRect(body->viewport()->mapTo(window.get(), QPoint()), body->viewport()->size()) & window->rect();
        QVERIFY(inWindow.height() > 2 * stroke);

        // Each touch starts at a point of its own: one put down where the last one was comes as a double
        // click, which is not what this test is about.
        const QPoint dragFrom(inWindow.left() + inWindow.width() / 3, inWindow.center().y() + stroke / 2);
        dragAt(window.get(), dragFrom, dragFrom - QPoint(0, stroke));
        QVERIFY(stopped());
        const int dragged = position->value();
        // The page follows the finger (once the drag has started) and stays where it lifts.
        QVERIFY2(asExpected(drag, dragged >= stroke - dragStart - 2 && dragged <= stroke),
                 qPrintable(QStringLiteral("the drag moved the page %1 px").arg(dragged)));

        const QPoint flingFrom(inWindow.left() + inWindow.width() * 2 / 3, inWindow.center().y() + stroke / 2 - 10);
        flingAt(window.get(), flingFrom, flingFrom - QPoint(0, stroke));
        const int lifted = position->value();
        QVERIFY(stopped());
        QVERIFY2(asExpected(fling, position->value() > lifted),
                 qPrintable(QStringLiteral("the page was at %1 at the lift and stopped at %2").arg(lifted).arg(position->value())));

        // "Tiếp tục" brought into the window by a finger drawn across the views around it.
        EKycButtonAction *end = page->continueButton();
        const bool inView = scrollIntoView(end);
        QVERIFY2(asExpected(reachTheEnd, inView && isOnScreen(end)),
                 qPrintable(QStringLiteral("brought into view: %1; its top at %2 in the window")
                                .arg(inView ? "yes" : "no")
                                .arg(end->mapTo(window.get(), QPoint()).y())));
    }
};

QTEST_MAIN(TestHostTouches)
#include "tst_hosttouches.moc"
