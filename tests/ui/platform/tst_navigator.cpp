/*
 * Exercises Navigator's route stack through its public calls: named and direct pushes,
 * replacement, pop, popUntil, dialogs and bottom sheets. LogPage records each page's initState,
 * build and dispose in a shared log, so hook order can be compared. Each test starts from a fresh
 * navigator holding only the root route "/", with the log cleared. tagOf turns each route into a
 * short string, so the whole stack reads as a list. Route results are checked through then()
 * callbacks and co_await. Visibility and screen-reader reach are checked against what each route
 * covers.
 */
#include "platform/Navigator.h"
#include "platform/NoRoutePage.h"

#include "ScreenReader.h"
#include "UiActions.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ekyc;

namespace {

// Records its hooks in a shared log, tagged with its name.
class LogPage : public Page
{
public:
    // The log is borrowed, not owned; it must outlive the page, since dispose writes to it,
    // including when the navigator itself is destroyed.
    LogPage(QString tag, QStringList *log)
        : tag_(std::move(tag))
        , log_(log)
    {
    }
    QString tag() const { return tag_; }

protected:
    void initState() override { *log_ << tag_ + ":init"; }
    void build() override { *log_ << tag_ + ":build"; }
    void dispose() override { *log_ << tag_ + ":dispose"; }

private:
    QString tag_;
    QStringList *log_;
};

QString tagOf(const Route *route)
{
    // Labels a route by its LogPage tag, else by the text of the first QLabel in a NoRoutePage,
    // else by the widget's object name, or an empty string when the route has no widget.
    if (auto *page = dynamic_cast<LogPage *>(route->widget()))
        return page->tag();
    if (auto *noRoute = qobject_cast<NoRoutePage *>(route->widget()))
        return noRoute->findChild<QLabel *>()->text();
    return route->widget() ? route->widget()->objectName() : QString();
}

void flushDeletes()
{
    // A null receiver runs every pending deleteLater at once, so tests can see removed pages gone
    // without spinning the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page that leaves the one below it in view.
class SeeThroughPage : public Page
{
public:
    // Returning false asks the navigator to keep the route below this one visible.
    bool opaque() const override { return false; }
};

// A title above a button, as a customer sees a page; see-through when asked.
class TitledPage : public Page
{
public:
    // The label and button give a screen reader a title and a single control to find; opaque
    // defaults to true, like an ordinary page.
    explicit TitledPage(const QString &title, const QString &button = QStringLiteral("Next"), bool opaque = true)
        : opaque_(opaque)
    {
        auto *column = new QVBoxLayout(this);
        column->addWidget(new QLabel(title));
        column->addWidget(new QPushButton(button));
        column->addStretch();
    }
    bool opaque() const override { return opaque_; }

private:
    bool opaque_;
};

} // namespace

class TestNavigator final : public QObject
{
    Q_OBJECT

    QStringList log;
    std::unique_ptr<Navigator> nav;

    // Stack as tags, bottom first.
    QStringList stack() const
    {
        QStringList tags;
        for (const Route *route : nav->routes())
            tags << tagOf(route);
        return tags;
    }

    // "/x" routes build LogPage "x"; "/gen*" comes from the generator, unnamed unless "/gen-named".
    void setUpRoutes()
    {
        QHash<QString, RouteBuilder> table;
        // Each lambda captures its own copy of name, so every route builds a page with its own
        // tag.
        for (const QString name : {"/", "/a", "/b", "/c"})
            table.insert(name, [this, name](const RouteSettings &) { return new LogPage(name.mid(1), &log); });
        nav->setRoutes(table);
        // Reached only for names missing from the table; it logs every call, so tests can see
        // which names got this far.
        nav->setOnGenerateRoute([this](const RouteSettings &settings) -> PageRoute {
            log << "generate:" + *settings.name;
            if (settings.name == "/gen")
                return {new LogPage("gen", &log), {}};
            if (settings.name == "/gen-named")
                return {new LogPage("gen-named", &log), settings};
            // An empty PageRoute means no route, and the navigator then shows its no-route page.
            return {};
        });
    }

private slots:
    void init()
    {
        log.clear();
        // A new navigator per test keeps routes and connections from leaking between tests.
        nav = std::make_unique<Navigator>();
        nav->resize(390, 844);
        setUpRoutes();
        nav->show();
        // Pushes the root with its empty tag; the log is cleared afterwards, so its init and build
        // entries are not counted.
        nav->pushNamed("/");
        log.clear();
    }
    void cleanup()
    {
        nav.reset();
        // Pages removed earlier were only scheduled for deletion; flushing deletes them before the
        // next test builds its navigator.
        flushDeletes();
    }

    void seeThroughPageLeavesThePageBelowShown()
    {
        nav->pushNamed("/a");
        QWidget *below = nav->top()->widget();
        auto *sheet = new SeeThroughPage;
        nav->push(sheet);
        QVERIFY(below->isVisible());
        QVERIFY(sheet->isVisible());
        // Only the nearest opaque page shows through: the root under "/a" stays hidden.
        QVERIFY(!nav->routes().first()->widget()->isVisible());
        // An opaque page on top hides both the sheet and the page it let through.
        nav->pushNamed("/b");
        QVERIFY(!below->isVisible());
        QVERIFY(!sheet->isVisible());
        // Popping /b uncovers the see-through sheet, and with it the page below.
        nav->pop();
        QVERIFY(below->isVisible());
    }

    void operations_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("push") << QStringList{"push /a", "push /b"} << QStringList{"", "a", "b"};
        QTest::newRow("pop") << QStringList{"push /a", "push /b", "pop"} << QStringList{"", "a"};
        // A pop on a stack holding only the root is refused, so the root stays.
        QTest::newRow("pop at the root does nothing") << QStringList{"pop", "pop"} << QStringList{""};
        QTest::newRow("replace top") << QStringList{"push /a", "replace /b"} << QStringList{"", "b"};
        QTest::newRow("replace root") << QStringList{"replace /a"} << QStringList{"a"};
        QTest::newRow("popUntil a named route") << QStringList{"push /a", "push /b", "push /c", "until /a"}
                                                << QStringList{"", "a"};
        QTest::newRow("popUntil the top pops nothing") << QStringList{"push /a", "until /a"} << QStringList{"", "a"};
        QTest::newRow("popUntil without a match stops at the root")
            << QStringList{"push /a", "push /b", "until /zzz"} << QStringList{""};
        // /gen comes back without settings, so it has no name; popUntil runs past it down to the
        // root.
        QTest::newRow("popUntil never stops at an unnamed generated route")
            << QStringList{"push /a", "push /gen", "push /b", "until /gen"} << QStringList{""};
        QTest::newRow("generator route carrying its settings is found")
            << QStringList{"push /gen-named", "push /b", "until /gen-named"} << QStringList{"", "gen-named"};
        QTest::newRow("unknown name shows the no-route page")
            << QStringList{"push /nowhere"} << QStringList{"", "No route defined for /nowhere"};
        // /x is unknown, so a no-route page is pushed, and it carries no name either.
        QTest::newRow("no-route page is unnamed") << QStringList{"push /a", "push /x", "until /x"}
                                                  << QStringList{""};
    }
    void operations()
    {
        QFETCH(QStringList, ops);
        QFETCH(QStringList, expected);
        for (const QString &op : ops) {
            // op is a verb and a route name split at the first space; section(' ', 1) is empty for
            // a bare pop.
            const QString verb = op.section(' ', 0, 0);
            const QString name = op.section(' ', 1);
            if (verb == "push")
                nav->pushNamed(name);
            else if (verb == "replace")
                nav->pushReplacementNamed(name);
            else if (verb == "pop")
                nav->pop();
            else if (verb == "until")
                nav->popUntil(Navigator::withName(name));
        }
        QCOMPARE(stack(), expected);
        // canPop must hold exactly when more than the root is on the stack.
        QCOMPARE(nav->canPop(), expected.size() > 1);
    }

    void tableRoutesCarryNameAndArguments()
    {
        nav->pushNamed("/a", QStringLiteral("arg"));
        QCOMPARE(nav->top()->settings().name, std::optional<QString>("/a"));
        QCOMPARE(nav->top()->settings().arguments, QVariant("arg"));
        auto *page = qobject_cast<Page *>(nav->top()->widget());
        // The page receives the same arguments through routeSettings, not only its route.
        QCOMPARE(page->routeSettings().arguments, QVariant("arg"));
    }

    void generatorOnlyForNamesNotInTable()
    {
        nav->pushNamed("/a");
        // The generator returns empty settings for /gen, so both the name and the argument 42 are
        // dropped.
        nav->pushNamed("/gen", 42);
        nav->pushNamed("/nowhere");
        // /a came from the table, so the generator saw only /gen and /nowhere.
        QCOMPARE(log.filter("generate:"), (QStringList{"generate:/gen", "generate:/nowhere"}));
        // Index 2 is /gen, above the root and /a.
        const Route *generated = nav->routes().at(2);
        QVERIFY(!generated->settings().name);
        QVERIFY(!generated->settings().arguments.isValid());
    }

    void noRoutePageWithoutGenerator()
    {
        // With no generator, every name missing from the table goes straight to the no-route page.
        nav->setOnGenerateRoute({});
        nav->pushNamed("/gen");
        QCOMPARE(stack().last(), NoRoutePage::text("/gen"));
        QCOMPARE(stack().last(), QStringLiteral("No route defined for /gen"));
    }

    void hooksAndDeletion()
    {
        nav->pushNamed("/a");
        QPointer<QWidget> a = nav->top()->widget();
        nav->pushReplacementNamed("/b");
        QPointer<QWidget> b = nav->top()->widget();
        nav->pop(); // root stays; b popped
        // a is disposed when b replaces it, and b when it is popped; init and build come first for
        // each page.
        QCOMPARE(log, (QStringList{"a:init", "a:build", "b:init", "b:build", "a:dispose", "b:dispose"}));
        // Removed pages are hidden at once and deleted from the event loop.
        QVERIFY(a && b && a->isHidden() && b->isHidden());
        flushDeletes();
        // QPointer nulls itself on deletion, which shows that both pages are gone after the flush.
        QVERIFY(!a && !b);
    }

    void onlyTopPageAndModalsAboveAreVisible()
    {
        nav->pushNamed("/a");
        nav->pushNamed("/b");
        auto *dialog = new QLabel("dialog");
        nav->showDialog(dialog);
        // The dialog is a route over /b, so /b stays visible beneath it while the root and /a are
        // hidden.
        const auto routes = nav->routes();
        QVERIFY(!routes[0]->widget()->isVisible());
        QVERIFY(!routes[1]->widget()->isVisible());
        QVERIFY(routes[2]->widget()->isVisible());
        QVERIFY(dialog->isVisible());
        nav->pop();
        nav->pop();
        // Popping the dialog and then /b leaves /a on top, shown again.
        QVERIFY(routes[1]->widget()->isVisible());
    }

    void popResultByCallback()
    {
        QVariant got;
        int calls = 0;
        nav->pushNamed("/a").then([&](const QVariant &result) {
            got = result;
            ++calls;
        });
        // pop's argument becomes the result of the popped route's future.
        nav->pop(QStringLiteral("done"));
        QCOMPARE(calls, 0); // delivered from the event loop, not inside pop()
        QTRY_COMPARE(calls, 1);
        QCOMPARE(got, QVariant("done"));
    }

    void resultCompletesOnReplacement_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("pushReplacementNamed") << true;
        QTest::newRow("pushReplacement") << false;
    }
    void resultCompletesOnReplacement()
    {
        QFETCH(bool, named);
        int calls = 0;
        QVariant got;
        nav->pushNamed("/a").then([&](const QVariant &result) {
            ++calls;
            got = result;
        });
        if (named)
            nav->pushReplacementNamed("/b", {}, 7);
        else
            nav->pushReplacement(new LogPage("b", &log), {}, 7);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(got, QVariant(7));
        nav->pop();
        // Lets any queued delivery run, so a second call from the pop of /b would be counted.
        QTest::qWait(0);
        QCOMPARE(calls, 1);
    }

    void callbackSkippedWhenContextGone()
    {
        auto *context = new QObject;
        bool called = false;
        // The second argument ties the callback to context; if context is deleted before the
        // queued delivery runs, the callback is dropped.
        nav->pushNamed("/a").then([&](const QVariant &) { called = true; }, context);
        nav->pop();
        // Deleted after the pop but before events are processed, so the result is still queued.
        delete context;
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void awaitedResult()
    {
        QVariant got;
        bool done = false;
        auto waiter = [&]() -> QCoro::Task<void> {
            // co_await on the RouteFuture suspends until the route leaves the stack.
            got = co_await nav->push(new LogPage("p", &log));
            done = true;
        };
        QCoro::Task<void> task = waiter();
        // The pushed route is still on the stack, so the coroutine is held at co_await.
        QVERIFY(!done);
        // popUntil removes the route without a result, so the awaited value is an invalid
        // QVariant.
        nav->popUntil(Navigator::withName("/"));
        QTRY_VERIFY(done);
        QVERIFY(!got.isValid());

        // Awaiting a route that already completed does not suspend.
        RouteFuture future = nav->pushNamed("/a");
        // pop(3) completes the future for /a with 3 before anything awaits it.
        nav->pop(3);
        done = false;
        auto late = [&]() -> QCoro::Task<void> {
            got = co_await future;
            done = true;
        };
        QCoro::Task<void> lateTask = late();
        QVERIFY(done);
        QCOMPARE(got, QVariant(3));
    }

    void dialogAndSheetAreRoutes_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("dialog") << false;
        QTest::newRow("bottom sheet") << true;
    }
    void dialogAndSheetAreRoutes()
    {
        QFETCH(bool, sheet);
        auto *content = new QLabel("modal");
        content->setMinimumSize(100, 80);
        QVariant got = "unset";
        // Both modals are routes: they raise the depth, pop like pages and return their result
        // through the future.
        RouteFuture future = sheet ? nav->showModalBottomSheet(content) : nav->showDialog(content);
        future.then([&](const QVariant &result) { got = result; });
        QCOMPARE(nav->top()->kind(), sheet ? RouteKind::BottomSheet : RouteKind::Dialog);
        QCOMPARE(nav->depth(), 2);
        // A sheet sits on the navigator's bottom edge, while a dialog is centred.
        if (sheet)
            QCOMPARE(content->geometry().bottom(), nav->rect().bottom());
        else
            QCOMPARE(content->geometry().center(), nav->rect().center());

        nav->pop(true);
        QCOMPARE(nav->depth(), 1);
        QTRY_COMPARE(got, QVariant(true));
    }

    void barrierTapClosesModalAndNeverReachesPage()
    {
        auto *page = new QPushButton("page");
        int pageClicks = 0;
        connect(page, &QPushButton::clicked, [&] { ++pageClicks; });
        auto *holder = new LogPage("holder", &log);
        page->setParent(holder);
        // The button covers the top 400 pixels, so (50, 50) lands on it once nothing is above.
        page->setGeometry(0, 0, 390, 400);
        nav->push(holder);

        auto *content = new QLabel("sheet");
        content->setMinimumHeight(100);
        // A transparent barrier that a tap dismisses.
        nav->showModalBottomSheet(content, {Qt::transparent, true});
        // The first tap lands on the barrier: it closes the sheet and is not passed on to the
        // button.
        tapAt(nav.get(), QPoint(50, 50));
        QCOMPARE(pageClicks, 0);
        // Depth 2 is the root plus holder, so only the sheet was removed.
        QCOMPARE(nav->depth(), 2);
        // With the sheet gone, the same point reaches the button.
        tapAt(nav.get(), QPoint(50, 50));
        QCOMPARE(pageClicks, 1);
    }

    void nonDismissibleBarrierKeepsModal()
    {
        // A barrier built with false is not dismissed by a tap, so the dialog stays.
        nav->showDialog(new QLabel("stay"), {QColor(0, 0, 0, 0x8A), false});
        tapAt(nav.get(), QPoint(5, 5));
        QCOMPARE(nav->depth(), 2);
    }

    void sheetDraggedDownCloses()
    {
        auto *content = new QLabel("sheet");
        content->setMinimumHeight(100);
        nav->showModalBottomSheet(content);
        const QPoint start = content->geometry().center();
        dragAt(nav.get(), start, start + QPoint(0, 20));
        QCOMPARE(nav->depth(), 2); // a short drag springs back
        QCOMPARE(content->geometry().center(), start);
        // A 60-pixel drag down closes the sheet and pops its route.
        dragAt(nav.get(), start, start + QPoint(0, 60));
        QCOMPARE(nav->depth(), 1);
    }

    // A screen reader reaches what a finger reaches: the top route alone, not what it covers.
    void readerReachesTheTopRouteAlone_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("see-through page") << "page";
        QTest::newRow("dialog") << "dialog";
        QTest::newRow("bottom sheet") << "sheet";
    }
    void readerReachesTheTopRouteAlone()
    {
        QFETCH(QString, over);
        test::ScreenReader reader;
        nav->push(new TitledPage("Covered", "Next"));
        auto *top = new TitledPage("Over it", "Close", false);
        if (over == "page")
            nav->push(top);
        else if (over == "dialog")
            nav->showDialog(top);
        else
            nav->showModalBottomSheet(top);
        // The covered page stays visible under each kind of overlay, yet the reader must not reach
        // its Next button.
        QVERIFY(nav->routes().at(1)->widget()->isVisible());

        QCOMPARE(test::ScreenReader::controls(nav.get()), QStringList{"Button \"Close\""});
        QVERIFY(!test::ScreenReader::find(nav.get(), "Button \"Next\""));
        // Once the top route is popped, the covered page's button is reachable again.
        nav->pop();
        QCOMPARE(test::ScreenReader::controls(nav.get()), QStringList{"Button \"Next\""});
    }

    // The reader lands on a route as it is shown, and hears it by its title; one that hands the
    // focus on to a field of its own announces its title first.
    void shownRouteIsHeardByItsTitle_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("heard");
        QTest::newRow("pushed") << "push" << "focus: Second";
        QTest::newRow("replacing") << "replace" << "focus: Second";
        QTest::newRow("uncovered by a pop") << "pop" << "focus: First";
        QTest::newRow("dialog") << "dialog" << "focus: Second";
        QTest::newRow("focusing a field") << "field" << "alert: Second";
    }
    void shownRouteIsHeardByItsTitle()
    {
        QFETCH(QString, change);
        QFETCH(QString, heard);
        nav->activateWindow();
        // Focus moves only within an active window, so announcements depend on activating it
        // first.
        QVERIFY(QTest::qWaitForWindowActive(nav.get()));
        test::ScreenReader reader;
        nav->push(new TitledPage("First"));
        auto *second = new TitledPage("Second");
        // For the pop case, Second is pushed beforehand, so the pop uncovers First.
        if (change == "pop")
            nav->push(second);
        // Drops earlier announcements, so only those caused by the change below are checked.
        reader.clearTold();

        if (change == "push")
            nav->push(second);
        else if (change == "replace")
            nav->pushReplacement(second);
        else if (change == "pop")
            nav->pop();
        else if (change == "dialog")
            nav->showDialog(second);
        else {
            auto *field = new QLineEdit(second);
            field->setAccessibleName("Code");
            // With the proxy, focus lands on the field, which is heard as "Code", so the title
            // must arrive as an alert.
            second->setFocusProxy(field);
            nav->push(second);
            QCOMPARE(reader.told().filter("focus: ").last(), QStringLiteral("focus: Code"));
        }
        QVERIFY2(reader.told().contains(heard), qPrintable(reader.told().join(" | ")));
    }

    void pageInDialogGetsHooks()
    {
        // A page shown as dialog content gets the same hooks as a pushed page.
        auto *page = new LogPage("d", &log);
        nav->showDialog(page);
        nav->pop();
        QCOMPARE(log, (QStringList{"d:init", "d:build", "d:dispose"}));
    }

    void destroyingNavigatorDisposesPagesTopFirst()
    {
        nav->pushNamed("/a");
        nav->pushNamed("/b");
        log.clear();
        nav.reset();
        // The root's tag is empty, hence the bare ":dispose" last.
        QCOMPARE(log, (QStringList{"b:dispose", "a:dispose", ":dispose"}));
    }

    void routesChangedOnEveryChange()
    {
        // Push, replacement and the first pop each count once.
        QSignalSpy spy(nav.get(), &Navigator::routesChanged);
        nav->pushNamed("/a");
        nav->pushReplacementNamed("/b");
        nav->pop();
        nav->pop();
        QCOMPARE(spy.count(), 3); // the refused pop at the root is silent
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
