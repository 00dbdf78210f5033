/*
 * Checks Timer against FakeClock. While a FakeClock exists, timers are scheduled on it and fire
 * only when advance is called, each at its own due time, even when one advance crosses several.
 * The tests cover single-shot and periodic modes, restarting, stopping (including from the timeout
 * slot), destruction before or after the clock, and the static singleShot helper. The last test
 * uses the real event loop with no fake clock.
 */
#include "platform/Timer.h"

#include "FakeClock.h"

#include <QtTest>

using namespace ekyc;

class TestTimer final : public QObject
{
    Q_OBJECT

private slots:
    void singleShotAndPeriodic_data()
    {
        QTest::addColumn<bool>("singleShot");
        QTest::addColumn<QList<qint64>>("fired");
        QTest::newRow("single shot") << true << QList<qint64>{300};
        QTest::newRow("periodic") << false << QList<qint64>{300, 600, 900};
    }
    void singleShotAndPeriodic()
    {
        QFETCH(bool, singleShot);
        QFETCH(QList<qint64>, fired);
        FakeClock clock;
        Timer timer;
        timer.setSingleShot(singleShot);
        QList<qint64> at;
        connect(&timer, &Timer::timeout, [&] { at << clock.now(); });
        timer.start(300);
        clock.advance(299);
        QVERIFY(at.isEmpty());
        // The clock reads each due time while firing: 300, 600 and 900, not the final 1000.
        clock.advance(701); // one step crossing several periods fires each, at its own time
        QCOMPARE(at, fired);
        // A single-shot timer goes inactive after firing, while a periodic one stays active.
        QCOMPARE(timer.isActive(), !singleShot);
    }

    void stopAndRestart()
    {
        FakeClock clock;
        Timer timer;
        timer.setSingleShot(true);
        int fired = 0;
        connect(&timer, &Timer::timeout, [&] { ++fired; });
        timer.start(100);
        clock.advance(50);
        // Restarting at time 50 moves the due time to 150, so advancing to 149 fires nothing.
        timer.start(100); // restarts the count
        clock.advance(99);
        QCOMPARE(fired, 0);
        timer.stop();
        clock.advance(1000);
        QCOMPARE(fired, 0);
        // Stopping removes the timer's entry from the clock, so nothing stays queued.
        QCOMPARE(clock.pendingCount(), 0);
    }

    void periodicStoppedFromItsSlot()
    {
        FakeClock clock;
        Timer timer;
        int fired = 0;
        connect(&timer, &Timer::timeout, [&] {
            if (++fired == 2)
                timer.stop();
        });
        timer.start(10);
        // Ten periods pass, but stop inside the second timeout keeps the later ones from firing.
        clock.advance(100);
        QCOMPARE(fired, 2);
    }

    void deletedTimerNeverFires()
    {
        FakeClock clock;
        int fired = 0;
        {
            Timer timer;
            connect(&timer, &Timer::timeout, [&] { ++fired; });
            timer.start(10);
        }
        // The destroyed timer's pending expiry must not fire.
        clock.advance(100);
        QCOMPARE(fired, 0);
    }

    void timerOutlivingItsFakeClock()
    {
        Timer timer;
        {
            FakeClock clock;
            timer.start(10);
            QVERIFY(timer.isActive());
        }
        // Destroying the clock deactivates the timers scheduled on it.
        QVERIFY(!timer.isActive());
        timer.stop(); // the clock is gone: nothing to cancel, no crash
    }

    void singleShotHelper()
    {
        FakeClock clock;
        QStringList order;
        auto *context = new QObject;
        // Timers fire by due time; equal times fire in call order, so "b" comes before "c".
        Timer::singleShot(20, nullptr, [&] { order << "b"; });
        Timer::singleShot(10, nullptr, [&] { order << "a"; });
        Timer::singleShot(20, nullptr, [&] { order << "c"; });
        // Deleting context before its time comes cancels this callback.
        Timer::singleShot(5, context, [&] { order << "gone"; });
        Timer::singleShot(0, nullptr, [&] { order << "zero"; });
        // Even a zero delay waits for the clock to advance.
        QVERIFY(order.isEmpty()); // never synchronous, even at 0 ms
        delete context;
        clock.advance(20);
        QCOMPARE(order, (QStringList{"zero", "a", "b", "c"}));
    }

    void realClockFires()
    {
        Timer timer;
        timer.setSingleShot(true);
        QSignalSpy spy(&timer, &Timer::timeout);
        timer.start(1);
        // With no FakeClock, the timer runs on the real event loop, which spy.wait spins.
        QVERIFY(spy.wait(1000));
        QVERIFY(!timer.isActive());
    }
};

// Provides a core application without GUI, so the real-clock test has an event loop.
QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
