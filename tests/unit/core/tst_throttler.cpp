/*
 * Checks a Throttler with a 300 ms (or 1000 ms) interval against a FakeClock: each row feeds call
 * times, and the test records the clock time of every action that actually ran. Both run and
 * runUnlessRecent are covered, along with a throwing action and dispose.
 */
#include "FakeClock.h"
#include "core/Throttler.h"

#include <QtTest>

using namespace ekyc;

class TestThrottler final : public QObject
{
    Q_OBJECT

private slots:
    void leadingEdge_data()
    {
        QTest::addColumn<QList<int>>("callTimes");
        QTest::addColumn<QList<int>>("runTimes");
        // runUnlessRecent instead of run.
        QTest::addColumn<bool>("fromEveryCall");
        QTest::newRow("calls inside the interval dropped") << QList<int>{0, 100, 250} << QList<int>{0} << false;
        QTest::newRow("runs again after the interval") << QList<int>{0, 100, 250, 310} << QList<int>{0, 310} << false;
        QTest::newRow("exactly at the end of the interval") << QList<int>{0, 300} << QList<int>{0, 300} << false;
        QTest::newRow("interval restarts at each run") << QList<int>{0, 310, 500, 611} << QList<int>{0, 310, 611} << false;
        // runUnlessRecent restarts the interval on dropped calls too: 200, 400 and 650 each fall
        // within 300 ms of the previous call, and 951 − 650 = 301 runs.
        QTest::newRow("interval restarts at each call") << QList<int>{0, 200, 400, 650, 951} << QList<int>{0, 951} << true;
        // 300 − 0 = 300 runs, 500 is dropped but restarts the interval, and 800 − 500 = 300 runs,
        // so a call exactly at the interval's end passes.
        QTest::newRow("every call: exactly at the end") << QList<int>{0, 300, 500, 800} << QList<int>{0, 300, 800} << true;
    }
    void leadingEdge()
    {
        QFETCH(QList<int>, callTimes);
        QFETCH(QList<int>, runTimes);
        QFETCH(bool, fromEveryCall);
        FakeClock clock;
        Throttler throttler(300);
        QList<int> ran;
        for (int at : callTimes) {
            // Call times ascend, so the step is never negative; the first step lands the clock on
            // 0 whatever it started at.
            clock.advance(at - clock.now());
            const auto action = [&] { ran << int(clock.now()); };
            if (fromEveryCall)
                throttler.runUnlessRecent(action);
            else
                throttler.run(action);
        }
        QCOMPARE(ran, runTimes);
    }

    void throwingActionStartsNoInterval()
    {
        FakeClock clock;
        Throttler throttler(300);
        // The action throws while it runs; the next call at the same instant must still run, so no
        // interval was started.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, throttler.run([] { throw std::runtime_error("boom"); }));
        int runs = 0;
        throttler.run([&] { ++runs; });
        QCOMPARE(runs, 1);
    }

    void disposeReopens()
    {
        FakeClock clock;
        Throttler throttler(1000);
        int runs = 0;
        throttler.run([&] { ++runs; });
        // Without dispose, the second call at the same instant would fall inside the 1000 ms
        // interval and be dropped.
        throttler.dispose();
        throttler.run([&] { ++runs; });
        QCOMPARE(runs, 2);
    }
};

QTEST_GUILESS_MAIN(TestThrottler)
#include "tst_throttler.moc"
