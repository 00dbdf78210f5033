#include "FakeClock.h"
#include "core/AppFunc.h"

#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestAppFunc)
#include "tst_appfunc.moc"
