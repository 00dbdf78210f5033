/*
 * Checks a debouncer that runs only the latest action it was handed, once a quiet delay has
 * passed. Time comes from a fake clock that the tests advance, so nothing really waits. Each test
 * moves the clock to set moments and records when actions fire. The last test swaps the console
 * sink to catch the printed error of a throwing action, then puts the old sink back.
 */
#include "FakeClock.h"
#include "core/Debouncer.h"
#include "platform/Console.h"

#include <QtTest>

#include <stdexcept>

using namespace ekyc;

class TestDebouncer final : public QObject
{
    Q_OBJECT

private slots:
    void trailingEdge_data()
    {
        QTest::addColumn<QList<int>>("callTimes");
        QTest::addColumn<QList<int>>("runTimes");
        // With no delay given, the test expects 700: a single call at 0 fires at 700.
        QTest::newRow("single call") << QList<int>{0} << QList<int>{700};
        // Each call restarts the wait, so only the last call, at 1000, fires, at 1000 + 700 =
        // 1700.
        QTest::newRow("calls keep postponing") << QList<int>{0, 500, 1000} << QList<int>{1700};
        // The gap of 800 exceeds 700, so the first call fires at 700 before the second arrives,
        // and the second fires at 800 + 700 = 1500.
        QTest::newRow("pause longer than the delay") << QList<int>{0, 800} << QList<int>{700, 1500};
    }
    void trailingEdge()
    {
        QFETCH(QList<int>, callTimes);
        QFETCH(QList<int>, runTimes);
        FakeClock clock;
        Debouncer debouncer;
        QList<int> ran;
        for (int at : callTimes) {
            // Advancing by the difference puts the clock exactly at each listed time, so the rows
            // must list their times in ascending order.
            clock.advance(at - clock.now());
            debouncer.run([&] { ran << int(clock.now()); });
        }
        // 5000 is far past any pending delay, so every due action has fired before the comparison.
        clock.advance(5000);
        QCOMPARE(ran, runTimes);
    }

    void lastActionWins()
    {
        FakeClock clock;
        Debouncer debouncer(700);
        QString ran;
        debouncer.run([&] { ran += "first"; });
        clock.advance(100);
        debouncer.run([&] { ran += "second"; });
        // 100 + 700 puts the clock at 800, exactly 700 after the second call, so the replacing
        // action fires at that moment.
        clock.advance(700);
        QCOMPARE(ran, QStringLiteral("second"));
    }

    // The module goes on: the throw is printed and the debouncer still runs the next action.
    void throwingActionIsPrinted()
    {
        FakeClock clock;
        Debouncer debouncer(700);
        QStringList lines;
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        debouncer.run([] { throw std::runtime_error("lookup failed"); });
        clock.advance(700);
        bool ran = false;
        debouncer.run([&] { ran = true; });
        clock.advance(700);
        // The old sink is restored before the checks, since a failing QCOMPARE returns at once and
        // would leave the sink writing into a dead local list.
        Console::setSink(previous);
        QCOMPARE(lines, QStringList{QStringLiteral("Unhandled Exception: lookup failed")});
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestDebouncer)
#include "tst_debouncer.moc"
