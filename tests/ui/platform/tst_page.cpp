#include "platform/AppShell.h"
#include "platform/ChangeNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QtTest>

using namespace ekyc;

namespace {

class Counter : public ChangeNotifier
{
    Q_OBJECT
public:
    int value = 0;
    void increment()
    {
        ++value;
        notifyListeners();
    }
};

// Shows the counter; rebuilt on its changes.
class CounterPage : public Page
{
public:
    int builds = 0;
    int shown = -1;

protected:
    void initState() override { initContextWorks = &context().navigator() != nullptr; }
    void build() override
    {
        ++builds;
        shown = watch<Counter>().value;
    }

public:
    bool initContextWorks = false;
};

// Fails to build while the counter is odd, as a page reading what a holder has not loaded yet.
class FragilePage : public Page
{
public:
    int builds = 0;

protected:
    void build() override
    {
        ++builds;
        if (watch<Counter>().value % 2)
            throw std::logic_error("Field 'value' has not been initialized.");
    }
};

} // namespace

class TestPage final : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppShell> shell;

private slots:
    void init()
    {
        shell = std::make_unique<AppShell>();
        shell->providers().add<Counter>();
    }
    void cleanup() { shell.reset(); }

    void rebuildsOncePerBatchOfChanges()
    {
        auto *page = new CounterPage;
        shell->navigator().push(page);
        QVERIFY(page->initContextWorks);
        QCOMPARE(page->builds, 1);
        QCOMPARE(page->shown, 0);

        Counter &counter = shell->providers().get<Counter>();
        counter.increment();
        counter.increment();
        QCOMPARE(page->builds, 1); // not inside notifyListeners()
        QTRY_COMPARE(page->builds, 2);
        QCOMPARE(page->shown, 2);
    }

    void disposedPageStopsListening()
    {
        auto *page = new CounterPage;
        shell->navigator().push(new CounterPage);
        shell->navigator().push(page);
        Counter &counter = shell->providers().get<Counter>();
        counter.increment();
        shell->navigator().pop();
        QCoreApplication::processEvents();
        QCOMPARE(page->builds, 1); // the pending rebuild was dropped with the page
        QVERIFY(!page->mounted());
    }

    // A rebuild that throws is printed and reported for the page; the event loop goes on, and so do
    // the page's later rebuilds.
    void failedRebuildStopsAtThePage()
    {
        QStringList lines;
        const auto previous = Console::setSink([&lines](const QString &line) { lines << line; });
        QList<QObject *> reported;
        setHandlerFailureReport([&reported](QObject *origin) { reported << origin; });
        auto *page = new FragilePage;
        shell->navigator().push(page);
        Counter &counter = shell->providers().get<Counter>();
        counter.increment();
        QTRY_COMPARE(page->builds, 2);
        counter.increment();
        QTRY_COMPARE(page->builds, 3);
        setHandlerFailureReport({});
        Console::setSink(previous);
        QCOMPARE(lines, QStringList{"Unhandled Exception: Field 'value' has not been initialized."});
        QCOMPARE(reported, QList<QObject *>{page});
    }
};

QTEST_MAIN(TestPage)
#include "tst_page.moc"
