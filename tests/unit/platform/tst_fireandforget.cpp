#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/PlatformException.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <chrono>

using namespace ekyc;
using namespace std::chrono_literals;

namespace {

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
        bool done = false;
        fireAndForget(later(done, fail));
        QVERIFY(!done);
        QTRY_VERIFY(done);
        QTest::qWait(5);
        Console::setSink(previous);
        QCOMPARE(lines, printed);
    }
};

QTEST_GUILESS_MAIN(TestFireAndForget)
#include "tst_fireandforget.moc"
