#include "FakeClock.h"
#include "core/Debouncer.h"

#include <QtTest>

using namespace ekyc;

class TestDebouncer final : public QObject
{
    Q_OBJECT

private slots:
    void trailingEdge_data()
    {
        QTest::addColumn<QList<int>>("callTimes");
        QTest::addColumn<QList<int>>("runTimes");
        QTest::newRow("single call") << QList<int>{0} << QList<int>{700};
        QTest::newRow("calls keep postponing") << QList<int>{0, 500, 1000} << QList<int>{1700};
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
            clock.advance(at - clock.now());
            debouncer.run([&] { ran << int(clock.now()); });
        }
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
        clock.advance(700);
        QCOMPARE(ran, QStringLiteral("second"));
    }
};

QTEST_GUILESS_MAIN(TestDebouncer)
#include "tst_debouncer.moc"
