/*
 * Checks that Providers registers types without building them, builds each one on its first get
 * and then hands back that same object, and deletes the built ones in reverse registration order.
 * Each test type derives from Logged, which appends "new n" or "delete n" to a shared list, so
 * each test can assert exactly when objects were built and destroyed. init points that list at a
 * fresh log before every test.
 */
#include "platform/ChangeNotifier.h"
#include "platform/Providers.h"

#include <QtTest>

using namespace ekyc;

namespace {

// Logged writes through this pointer in both its constructor and destructor, so it must be set (by
// init) before any Logged object is built or destroyed.
QStringList *events = nullptr;

// Logs its creation and deletion.
class Logged : public ChangeNotifier
{
public:
    // n_ identifies the subclass in the log: A logs 1, B logs 2, C logs 3.
    explicit Logged(int n)
        : n_(n)
    {
        *events << QStringLiteral("new %1").arg(n_);
    }
    ~Logged() override { *events << QStringLiteral("delete %1").arg(n_); }

private:
    int n_;
};

class A : public Logged
{
    Q_OBJECT
public:
    A()
        : Logged(1)
    {
    }
};

class B : public Logged
{
    Q_OBJECT
public:
    B()
        : Logged(2)
    {
    }
};

class C : public Logged
{
    Q_OBJECT
public:
    C()
        : Logged(3)
    {
    }
};

// Never passed to add, so looking it up exercises the not-found path.
class Unregistered : public ChangeNotifier
{
    Q_OBJECT
};

} // namespace

class TestProviders final : public QObject
{
    Q_OBJECT

    QStringList log;

private slots:
    // Runs before each test. Clearing first and then rebinding means the log holds only what the
    // current test caused.
    void init()
    {
        log.clear();
        events = &log;
    }

    void createdOnFirstLookupOnly()
    {
        Providers providers;
        providers.add<A>();
        providers.add<B>();
        providers.add<C>();
        // add only registers a type, so nothing is built yet.
        QVERIFY(log.isEmpty());
        QVERIFY(!providers.isCreated<B>());

        B &b = providers.get<B>();
        QCOMPARE(log, QStringList{"new 2"});
        // A second get returns the same object's address and logs nothing more, so each holder is
        // built at most once.
        QCOMPARE(&providers.get<B>(), &b);
        QCOMPARE(log, QStringList{"new 2"});
        QVERIFY(providers.isCreated<B>());
        // Building B leaves A unbuilt.
        QVERIFY(!providers.isCreated<A>());
    }

    // registeredTypes lists the class names in the order they were added, whatever order they are
    // later built in.
    void registrationOrderKeptAndTornDownInReverse()
    {
        {
            Providers providers;
            providers.add<A>();
            providers.add<B>();
            providers.add<C>();
            QCOMPARE(providers.registeredTypes(), (QStringList{"A", "B", "C"}));
            providers.get<C>();
            providers.get<A>();
            // Clearing here keeps only the deletions that happen when providers goes out of scope.
            // B was never built, so it logs no deletion.
            log.clear();
        }
        // Only created holders are deleted, last registered first.
        QCOMPARE(log, (QStringList{"delete 3", "delete 1"}));
    }

    // A factory may call get on another holder while it is building. A is built first, so it is
    // logged before B.
    void factoryMayLookUpOtherHolders()
    {
        Providers providers;
        providers.add<A>();
        providers.add<B>([&providers] {
            providers.get<A>();
            return new B;
        });
        providers.get<B>();
        QCOMPARE(log, (QStringList{"new 1", "new 2"}));
    }

    void errors()
    {
        Providers providers;
        providers.add<A>();
        QVERIFY_THROWS_EXCEPTION(ProviderNotFound, providers.get<Unregistered>());
        // Adding the same type twice throws.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, providers.add<A>());

        // A factory that looks up its own holder is rejected with logic_error. The nullptr is
        // never returned, because the throw happens first.
        providers.add<B>([&providers]() -> B * {
            providers.get<B>();
            return nullptr;
        });
        QVERIFY_THROWS_EXCEPTION(std::logic_error, providers.get<B>());

        // A factory that throws leaves the holder uncreated; the next lookup tries again.
        bool fail = true;
        providers.add<C>([&fail]() -> C * {
            if (fail)
                throw std::runtime_error("boom");
            return new C;
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, providers.get<C>());
        fail = false;
        providers.get<C>();
        QVERIFY(providers.isCreated<C>());
    }
};

// The tests need no application object, because nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestProviders)
#include "tst_providers.moc"
