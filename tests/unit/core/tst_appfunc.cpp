/*
 * Tests AppFunc::setTimeout against a FakeClock, which moves time only when advance is called.
 * Each callback runs once, when its full delay has elapsed, and even a zero delay waits for an
 * advance. A callback that throws does not stop the timeouts scheduled after it.
 */
#include "FakeClock.h"
#include "core/AppFunc.h"
#include "platform/Console.h"

#include <QtTest>

#include <stdexcept>

using namespace ekyc;

class TestAppFunc final : public QObject
{
    Q_OBJECT

private slots:
    void setTimeout()
    {
        FakeClock clock;
        QList<int> calls;
        AppFunc::setTimeout([&] { calls << int(clock.now()); }, 1200);
        clock.advance(1199);
        QVERIFY(calls.isEmpty());
        clock.advance(1);
        // The callback saw the clock at exactly 1200 and does not run again as more time passes.
        QCOMPARE(calls, QList<int>{1200});
        clock.advance(5000);
        QCOMPARE(calls, QList<int>{1200});
    }

    void zeroDelayIsNeverSynchronous()
    {
        FakeClock clock;
        bool called = false;
        AppFunc::setTimeout([&] { called = true; }, 0);
        QVERIFY(!called);
        clock.advance(0);
        QVERIFY(called);
    }

    // The module goes on: the throw is printed and later timeouts still run.
    void throwingCallbackIsPrinted()
    {
        FakeClock clock;
        QStringList lines;
        // setSink returns the sink it replaced, which is put back before the checks.
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        bool laterRan = false;
        AppFunc::setTimeout([] { throw std::runtime_error("lookup failed"); }, 10);
        AppFunc::setTimeout([&] { laterRan = true; }, 20);
        clock.advance(20);
        Console::setSink(previous);
        QCOMPARE(lines, QStringList{QStringLiteral("Unhandled Exception: lookup failed")});
        QVERIFY(laterRan);
    }
};

// Creates a QCoreApplication before running the tests.
QTEST_GUILESS_MAIN(TestAppFunc)
#include "tst_appfunc.moc"
