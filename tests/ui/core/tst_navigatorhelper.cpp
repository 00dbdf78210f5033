/*
 * Runs each test against a fresh shell with the module's route table installed. run reads a short
 * op string such as "push /step_two" or "backTo /step_one" and makes one NavigatorHelper or
 * navigator call, so a history data row is just a list of ops plus the history and top route they
 * must leave. The routing history is process-wide and outlives each shell, so init empties it with
 * popUntil on an empty name after pushing the splash route. Console lines are captured into
 * printed for consoleLines to compare exactly.
 */
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "core/PlaceholderPage.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/NoRoutePage.h"

#include <QLabel>
#include <QtTest>

using namespace ekyc;

// Drives NavigatorHelper on a shell with the module's routes (placeholder pages) and checks the routing
// history against the navigator's stack.
class TestNavigatorHelper final : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppShell> shell;
    QStringList printed;

    // The helpers find the navigator through a Context; popWithoutNavigatorIsSwallowed builds one
    // from a widget outside any navigator instead.
    Context context() { return Context::of(&shell->navigator()); }

    // The top route as a test sees it: its name, or what an unnamed page shows.
    QString top()
    {
        const Route *route = shell->navigator().top();
        // The name comes first; then a dialog gives "<dialog>", a generated placeholder "<unnamed
        // /otp_step_one>", and anything else "<unnamed>", such as the no-route page.
        if (route->settings().name)
            return *route->settings().name;
        if (route->kind() == RouteKind::Dialog)
            return QStringLiteral("<dialog>");
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(route->widget()))
            return QStringLiteral("<unnamed %1>").arg(placeholder->routeName());
        return QStringLiteral("<unnamed>");
    }

    void run(const QString &op)
    {
        // Split at the first space only, so the name keeps the rest; "pop" and "dialog" ignore it,
        // and an unknown verb fails the test.
        const QString verb = op.section(QLatin1Char(' '), 0, 0);
        const QString name = op.section(QLatin1Char(' '), 1);
        if (verb == "push")
            NavigatorHelper::pushNamed(context(), name);
        else if (verb == "pushArgs")
            NavigatorHelper::pushNamed(context(), name, QVariantMap{{"errorCode", "LEAD-01"}});
        else if (verb == "replace")
            NavigatorHelper::pushReplacementNamed(context(), name);
        else if (verb == "pop")
            NavigatorHelper::pop(context());
        else if (verb == "popUntil")
            NavigatorHelper::popUntil(context(), name);
        else if (verb == "backTo")
            NavigatorHelper::backTo(context(), name);
        else if (verb == "dialog")
            shell->navigator().showDialog(new QLabel("dialog"));
        else
            QFAIL(qPrintable("unknown op " + op));
    }

private slots:
    void init()
    {
        Console::setSink([this](const QString &line) { printed << line; });
        shell = std::make_unique<AppShell>();
        // Routes go in before the first push so "/" resolves to the splash screen, the page every
        // row starts from.
        ModuleRoutes().installInto(shell->navigator());
        shell->navigator().pushNamed("/");
        NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
        // Cleared after setup so only the test's own navigation is compared.
        printed.clear();
    }
    void cleanup()
    {
        Console::setSink({});
        shell.reset();
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("top");

        QTest::newRow("fresh replacement of the splash") << QStringList{"replace /step_one"} << QStringList{"/step_one"}
                                                         << "/step_one";
        QTest::newRow("push appends") << QStringList{"replace /step_one", "push /step_two"}
                                      << QStringList{"/step_one", "/step_two"} << "/step_two";
        QTest::newRow("replacement swaps the last entry")
            << QStringList{"replace /step_one", "push /step_two", "replace /step_three"}
            << QStringList{"/step_one", "/step_three"} << "/step_three";
        // The OTP page is generated and so unnamed on the stack, yet the history records it by the
        // name pushed.
        QTest::newRow("generated OTP page recorded by name, unnamed on the stack")
            << QStringList{"replace /step_one", "push /otp_step_one"} << QStringList{"/step_one", "/otp_step_one"}
            << "<unnamed /otp_step_one>";
        QTest::newRow("pop drops the last entry") << QStringList{"replace /step_one", "push /step_two", "pop"}
                                                  << QStringList{"/step_one"} << "/step_one";
        // The history is already empty when pop runs; the row checks that the pop neither fails
        // nor adds an entry, and the splash stays on top.
        QTest::newRow("pop on an empty history still pops") << QStringList{"push /step_two", "popUntil x", "pop"}
                                                            << QStringList{} << "/";
        // The dialog never enters the history, so closing it with pop keeps both page entries.
        QTest::newRow("closing a dialog keeps the page's entry")
            << QStringList{"replace /step_one", "push /step_two", "dialog", "pop"}
            << QStringList{"/step_one", "/step_two"} << "/step_two";
        QTest::newRow("popUntil a named route")
            << QStringList{"replace /step_one", "push /otp_step_one", "push /step_two", "popUntil /step_one"}
            << QStringList{"/step_one"} << "/step_one";
        QTest::newRow("popUntil a name not in the history empties it")
            << QStringList{"push /step_two", "push /step_three", "popUntil /step_one"} << QStringList{}
            << "/";
        // The unnamed OTP page never matches: the navigator pops down to its root, the step-one page.
        QTest::newRow("popUntil a route that carries no name")
            << QStringList{"replace /step_one", "push /otp_step_one", "push /step_two", "popUntil /otp_step_one"}
            << QStringList{"/step_one", "/otp_step_one"} << "/step_one";
        // backTo a recorded route pops back to it and cuts the history after it.
        QTest::newRow("backTo a route in the history goes back to it")
            << QStringList{"replace /step_one", "push /step_two", "push /step_three", "backTo /step_one"}
            << QStringList{"/step_one"} << "/step_one";
        // /step_two is not recorded, so backTo replaces /step_three with it in both stack and
        // history.
        QTest::newRow("backTo a route not in the history replaces the top")
            << QStringList{"replace /step_one", "push /step_three", "backTo /step_two"}
            << QStringList{"/step_one", "/step_two"} << "/step_two";
        // Even a name without a route is recorded.
        QTest::newRow("unknown route recorded, no-route page shown")
            << QStringList{"push /nowhere"} << QStringList{"/nowhere"} << "<unnamed>";
    }
    void history()
    {
        QFETCH(QStringList, ops);
        QFETCH(QStringList, history);
        QFETCH(QString, top);
        for (const QString &op : ops)
            run(op);
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        QCOMPARE(this->top(), top);
    }

    void consoleLines()
    {
        run("replace /step_one");
        run("push /step_two");
        // pushArgs on an OTP route, so the generator's "Go to Step" line also shows up.
        run("pushArgs /otp_step_one");
        run("popUntil /step_one");
        // Each change prints an "After ..." line, the "Routing history" header and numbered
        // entries; the replacement logs its own line before that dump, while pushes and popUntil
        // log theirs after it.
        const QStringList expected{
            "Push replacement Named", "After addRoute", "Routing history", "1. /step_one",
            "After addRoute", "Routing history", "1. /step_one", "2. /step_two",
            "Push to the next screen: /step_two",
            "After addRoute", "Routing history", "1. /step_one", "2. /step_two", "3. /otp_step_one",
            "Push to the next screen with Args: /otp_step_one", "Go to Step: /otp_step_one",
            "After popUntil", "Routing history", "1. /step_one", "Pop util: /step_one",
        };
        QCOMPARE(printed, expected);
    }

    // Matching is exact and case-sensitive: a trailing slash or capitals already miss.
    void containsComparesExactText()
    {
        run("replace /step_one");
        QVERIFY(NavigatorHelper::contains("/step_one"));
        QVERIFY(!NavigatorHelper::contains("/step_one/"));
        QVERIFY(!NavigatorHelper::contains("/STEP_ONE"));
        QVERIFY(!NavigatorHelper::contains("/step_two"));
    }

    void argumentsReachThePage()
    {
        run("pushArgs /step_two");
        // The map reaches the route settings unchanged.
        QCOMPARE(shell->navigator().top()->settings().arguments.toMap().value("errorCode").toString(), "LEAD-01");
    }

    void popWithoutNavigatorIsSwallowed()
    {
        QLabel orphan;
        run("replace /step_one");
        // The label sits in no navigator; the pop raises nothing to the test, and since nothing
        // was popped the history keeps /step_one.
        NavigatorHelper::pop(Context::of(&orphan));
        // Nothing was popped, so nothing leaves the history.
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
    }

    void callbackOnceWhenStepFourOneCloses_data()
    {
        // The two ways step four point one can close: popped, or replaced by step four point two.
        QTest::addColumn<QString>("close");
        QTest::newRow("popped") << "pop";
        QTest::newRow("replaced") << "replace /step_four_point_two";
    }
    void callbackOnceWhenStepFourOneCloses()
    {
        QFETCH(QString, close);
        run("replace /step_three_liveness");
        int calls = 0;
        // Opens /step_four_point_one with an empty text argument and records it in the history.
        NavigatorHelper::pushNamedWithCallback(context(), [&] { ++calls; });
        QCOMPARE(top(), QStringLiteral("/step_four_point_one"));
        QCOMPARE(shell->navigator().top()->settings().arguments, QVariant(QString()));
        QCOMPARE(NavigatorHelper::routingHistory(), (QStringList{"/step_three_liveness", "/step_four_point_one"}));
        // A short wait shows the callback is not fired when the route opens.
        QTest::qWait(10);
        QCOMPARE(calls, 0);

        run(close);
        // Polled because the callback may run later from the event loop.
        QTRY_COMPARE(calls, 1);
        run("push /step_two");
        // A later push must not fire the callback a second time.
        QTest::qWait(10);
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TestNavigatorHelper)
#include "tst_navigatorhelper.moc"
