/*
 * Tests fireAndForget, which starts a task without awaiting it, and guardedHandler, which wraps a
 * signal handler so an exception it throws is printed and passed with the handler's owner to the
 * report set by setHandlerFailureReport. In both cases a thrown exception reaches the Console sink
 * as one "Unhandled Exception: ..." line. Each test captures lines by swapping in its own sink and
 * then restores the previous one.
 */
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/PlatformException.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <chrono>
#include <stdexcept>

using namespace ekyc;
using namespace std::chrono_literals;

namespace {

// Finishes only after a timer, so the caller can check that it has not yet reached its end. It
// sets done before throwing, so both outcomes end with done true.
QCoro::Task<int> later(bool &done, bool fail)
{
    co_await QCoro::sleepFor(1ms);
    done = true;
    if (fail)
        throw PlatformException(QStringLiteral("E1"), QStringLiteral("boom"));
    co_return 1;
}

} // namespace

class TestFireAndForget final : public QObject
{
    Q_OBJECT
signals:
    void tapped(const QString &name);

private slots:
    void runsToItsEndAndPrintsWhatItThrows_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("ends well") << false << QStringList();
        QTest::newRow("throws") << true
                                << QStringList{QStringLiteral("Unhandled Exception: PlatformException(E1, boom, null, null)")};
    }

    void runsToItsEndAndPrintsWhatItThrows()
    {
        QFETCH(bool, fail);
        QFETCH(QStringList, printed);
        QStringList lines;
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        // The guard puts the sink back even when a failed check returns early from the test.
        const auto restore = qScopeGuard([&previous] { Console::setSink(previous); });
        bool done = false;
        fireAndForget(later(done, fail));
        // fireAndForget returns while the task is still suspended on its sleep, so nothing past
        // the sleep has run yet.
        QVERIFY(!done);
        QTRY_VERIFY(done);
        // Room for a wrong line to come; a due one is waited for.
        QTest::qWait(5);
        QTRY_COMPARE(lines, printed);
    }

    // A handler's exception is printed and reported for the handler's owner, and stops there; a
    // report that throws in turn is printed too.
    void handlersThatThrowStopAtTheGuard_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("reportFails");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("ends well") << false << false << QStringList();
        QTest::newRow("throws") << true << false << QStringList{QStringLiteral("Unhandled Exception: Field 'x' has not been initialized.")};
        QTest::newRow("throws, and so does the report")
            << true << true
            << QStringList{QStringLiteral("Unhandled Exception: Field 'x' has not been initialized."),
                           QStringLiteral("Unhandled Exception: no overlay")};
    }
    void handlersThatThrowStopAtTheGuard()
    {
        QFETCH(bool, fail);
        QFETCH(bool, reportFails);
        QFETCH(QStringList, printed);
        QStringList lines;
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        QList<QObject *> reported;
        // The report receives the owner passed to guardedHandler. When the report throws as well,
        // that exception gets its own printed line instead of escaping the emit.
        setHandlerFailureReport([&](QObject *origin) {
            reported << origin;
            if (reportFails)
                throw std::runtime_error("no overlay");
        });

        // Through a signal connection, as the controls call their handlers, with the signal's value.
        QObject owner;
        int received = 0;
        // The owner is both the connection's context object and what the report receives.
        connect(this, &TestFireAndForget::tapped, &owner, guardedHandler(&owner, [&](const QString &name) {
                    received = int(name.size());
                    if (fail)
                        throw std::logic_error("Field 'x' has not been initialized.");
                }));
        // The connection is direct on this thread, so the handler, printing and report have all
        // run by the time emit returns, with no waiting needed.
        emit tapped(QStringLiteral("Nam"));
        // Clearing the report and the sink before the checks keeps lambdas that capture this
        // function's locals from staying installed if a check fails.
        setHandlerFailureReport({});
        Console::setSink(previous);

        // "Nam" has three characters, which shows the signal's value reached the handler.
        QCOMPARE(received, 3);
        QCOMPARE(lines, printed);
        // The owner is reported only when the handler threw.
        QCOMPARE(reported, fail ? QList<QObject *>{&owner} : QList<QObject *>());
    }
};

QTEST_GUILESS_MAIN(TestFireAndForget)
#include "tst_fireandforget.moc"
