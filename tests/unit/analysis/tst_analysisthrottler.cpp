/*
 * Checks that analysis::Throttler with a 300 ms interval runs the first call of a burst and then
 * only calls made at least 300 ms after its last run. Its return value must report whether the
 * action ran.
 */
#include "FakeClock.h"
#include "analysis/Throttler.h"

#include <QtTest>

using namespace ekyc;

class TestAnalysisThrottler final : public QObject
{
    Q_OBJECT
private slots:
    void leadingEdge_data()
    {
        QTest::addColumn<QList<int>>("callTimes");
        QTest::addColumn<QList<int>>("ranAt");
        QTest::newRow("first of a burst") << QList<int>{0, 100, 200} << QList<int>{0};
        QTest::newRow("again after the interval") << QList<int>{0, 100, 200, 350} << QList<int>{0, 350};
        QTest::newRow("at exactly the interval") << QList<int>{0, 299, 300} << QList<int>{0, 300};
        // At 550 only 250 ms have passed since the run at 300, so that call is skipped. The call
        // at 600 is a full 300 ms later.
        QTest::newRow("interval counts from the last run") << QList<int>{0, 300, 550, 600} << QList<int>{0, 300, 600};
    }

    void leadingEdge()
    {
        QFETCH(QList<int>, callTimes);
        QFETCH(QList<int>, ranAt);
        FakeClock clock;
        analysis::Throttler throttler(300);
        QList<int> ran;
        for (int t : callTimes) {
            // Moves the fake clock to the absolute call time t.
            clock.advance(t - clock.now());
            const bool result = throttler.run([&] { ran << t; });
            // run must return true exactly when it called the action.
            QCOMPARE(result, ran.contains(t));
        }
        QCOMPARE(ran, ranAt);
    }
};

QTEST_APPLESS_MAIN(TestAnalysisThrottler)
#include "tst_analysisthrottler.moc"
