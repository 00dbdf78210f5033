/*
 * Starts the module through Module::main with scripted options and checks what the start leaves
 * behind: the camera list it fetched, the order and lazy creation of the state holders, the sweep
 * of temporary folders, and which page each route name produces. A coroutine helper runs the start
 * and records either the shell or the error in a shared Started record. run waits on that record
 * for up to two seconds before the test takes ownership of the shell. Console output is caught
 * into printed by init and released by cleanup, so a test can compare the exact lines a navigation
 * logs, and shown reduces the top page to one comparable string.
 */
#include "core/Module.h"
#include "core/PlaceholderPage.h"
#include "core/SplashScreen.h"
#include "core/SplashScreenNotifier.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/NoRoutePage.h"
#include "platform/OwnedTemporaryDirectory.h"
#include "platform/camera/CameraService.h"

#include "FolderHolder.h"
#include "LocalTmpdir.h"

#include <QLabel>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

namespace fake {

// Keeps the camera list the module hands over so a test can compare its size; the partner code is
// dropped.
class EKycStepOneNotifier : public ChangeNotifier, public StepOneIntake
{
    Q_OBJECT
public:
    void setCameras(const QList<CameraDescription> &list) override { cameras = list; }
    void setPartnerCode(const QString &) override {}
    QList<CameraDescription> cameras;
};
class EKycOTPNotifier : public ChangeNotifier
{
    Q_OBJECT
};
class CaptureLivenessNotifier : public ChangeNotifier
{
    Q_OBJECT
};
// Derives from ChangeNotifier like the accepted holders, yet provide rejects it, as
// unknownHolderRejected checks.
class NotAHolder : public ChangeNotifier
{
    Q_OBJECT
};

// The type string lets shown tell which factory built the page, for example "otp OTP_STEP_ONE" or
// "otp step two".
class OtpPage : public Page
{
    Q_OBJECT
public:
    explicit OtpPage(QString type)
        : type(std::move(type))
    {
    }
    QString type;
};

// The camera service as a test scripts it.
class CameraService : public ekyc::CameraService
{
public:
    // Cameras yields two cameras; CameraError throws a CameraException, which the module logs and
    // survives; OtherError throws a plain runtime_error, which ends the start.
    enum Outcome { Cameras, CameraError, OtherError };
    explicit CameraService(Outcome outcome)
        : outcome(outcome)
    {
    }
    // Both throws happen inside the coroutine, so the exception reaches the module where it awaits
    // this task rather than at the call.
    QCoro::Task<QList<CameraDescription>> availableCameras() override
    {
        if (outcome == CameraError)
            throw CameraException("CameraAccessDenied", "no permission");
        if (outcome == OtherError)
            throw std::runtime_error("driver crashed");
        // Index 1 is the front lens, which camerasListedOnce reads back through
        // Module::cameras()[1].
        co_return QList<CameraDescription>{{"0", CameraLensDirection::back, 90}, {"1", CameraLensDirection::front, 270}};
    }
    // No test here opens a camera, so every attempt throws.
    std::unique_ptr<CameraController> createController(const CameraControllerSettings &) override
    {
        throw CameraException("cameraNotFound", "no camera in this test");
    }
    Outcome outcome;
};

} // namespace fake

namespace {

// done turns true once the start has finished, with either shell set or error filled; shell stays
// a raw pointer until run hands it to the test's unique_ptr.
struct Started
{
    bool done = false;
    AppShell *shell = nullptr;
    QString error;
};

// Takes the shared_ptr by value so the record outlives run even if run stops waiting first.
// Catching std::exception turns the OtherError start into text instead of letting it escape a task
// nobody awaits.
QCoro::Task<> start(Module::Options options, std::shared_ptr<Started> started)
{
    try {
        started->shell = co_await Module::main(std::move(options));
    } catch (const std::exception &error) {
        started->error = QString::fromUtf8(error.what());
    }
    // Set on both paths, so the wait in run also ends early when the start fails.
    started->done = true;
}

// Keeps what follows the last "::", so "fake::EKycStepOneNotifier" becomes "EKycStepOneNotifier"
// and fake and real holders compare by bare name; a name without "::" is kept whole.
QStringList shortNames(const QStringList &classNames)
{
    QStringList names;
    for (const QString &name : classNames)
        names << name.section("::", -1);
    return names;
}

} // namespace

class TestModule final : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppShell> shell;
    QStringList printed;

    // Fires the start without awaiting it, then spins the event loop until done or 2000 ms. Only a
    // finished start gives its shell to the test; on timeout shell stays null, and the returned
    // record tells the caller which case happened.
    std::shared_ptr<Started> run(Module::Options options)
    {
        auto started = std::make_shared<Started>();
        start(std::move(options), started);
        if (QTest::qWaitFor([&] { return started->done; }, 2000))
            shell.reset(started->shell);
        return started;
    }

    // The module with a fake step-one holder and, unless told otherwise, two cameras.
    void runDefault(Module::Options options = {})
    {
        // Static so the pointer stored in the options stays valid for every start made in this
        // process.
        static fake::CameraService cameras(fake::CameraService::Cameras);
        if (!options.cameraService)
            options.cameraService = &cameras;
        // Provided on every default start because the splash screen looks the step-one holder up.
        options.holders.provide<fake::EKycStepOneNotifier>();
        QVERIFY(run(std::move(options))->shell);
        // Cleared after the start so the start's own lines never count in a test's comparison.
        printed.clear();
    }

    const Route &top() { return *shell->navigator().top(); }
    // Checks the page type in turn: placeholder gives "placeholder " plus its route, the fake page
    // "otp " plus its type, the no-route page its label text, for example "No route defined for
    // /x", and the splash screen "splash".
    QString shown()
    {
        QWidget *page = top().widget();
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(page))
            return "placeholder " + placeholder->routeName();
        if (auto *otp = qobject_cast<fake::OtpPage *>(page))
            return "otp " + otp->type;
        if (qobject_cast<NoRoutePage *>(page))
            return page->findChild<QLabel *>()->text();
        if (qobject_cast<SplashScreen *>(page))
            return "splash";
        return "?";
    }

private slots:
    void init()
    {
        printed.clear();
        // Each test gets a fresh capture; cleanup replaces it with an empty sink.
        Console::setSink([this](const QString &line) { printed << line; });
    }
    void cleanup()
    {
        // Destroying the shell here keeps pages of one test from surviving into the next.
        shell.reset();
        Console::setSink({});
    }

    // The one fetched list must reach all three places: Module::cameras(), the splash screen and
    // the step-one holder.
    void camerasListedOnce()
    {
        runDefault();
        QCOMPARE(Module::cameras().size(), 2);
        QCOMPARE(Module::cameras()[1].lensDirection, CameraLensDirection::front);
        QCOMPARE(shown(), QStringLiteral("splash"));
        QCOMPARE(static_cast<SplashScreen *>(top().widget())->cameras().size(), 2);
        QCOMPARE(shell->providers().get<fake::EKycStepOneNotifier>().cameras.size(), 2);
    }

    // The app killed during an upload leaves the picture behind; the module's next start removes it
    // after its first frame, which the sweep does not hold, and keeps the folders of its own run.
    void startRemovesWhatAKilledRunLeft()
    {
        LocalTmpdir temporary;
        FolderHolder killed(temporary.path(), {QStringLiteral("module")});
        // After end the file still exists, which is what a killed run leaves behind.
        QVERIFY(!killed.filePath().isEmpty());
        killed.end();
        QVERIFY(QFileInfo::exists(killed.filePath()));
        // As a camera service makes it, before the module starts.
        const OwnedTemporaryDirectory cameras(OwnedTemporaryDirectory::Kind::Camera);
        QVERIFY(cameras.isValid());

        runDefault();
        // Right after the start the old file is still there: the removal waits for the first
        // frame, which show triggers.
        QVERIFY(QFileInfo::exists(killed.filePath()));
        shell->show();
        // The whole leftover folder must go, not only the file, within ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(killed.folder()), 10000);
        // The lock file of this run's camera folder survives, so the sweep spares folders the
        // current process owns.
        QVERIFY(QFileInfo::exists(cameras.filePath(QStringLiteral(".lock"))));
    }

    void cameraServiceFailure_data()
    {
        // Two ways to get no cameras: a service that throws a CameraException, or no service at
        // all.
        QTest::addColumn<bool>("withService");
        QTest::newRow("camera exception") << true;
        QTest::newRow("no camera service") << false;
    }
    void cameraServiceFailure()
    {
        QFETCH(bool, withService);
        fake::CameraService failing(fake::CameraService::CameraError);
        runDefault(); // a start with cameras first: the list must not keep them
        Module::Options options;
        if (withService)
            options.cameraService = &failing;
        options.holders.provide<fake::EKycStepOneNotifier>();
        // Cleared again so printed.value(0) is the first line the failing start logs.
        printed.clear();
        QVERIFY(run(std::move(options))->shell);
        if (withService)
            QCOMPARE(printed.value(0), QStringLiteral("Error in fetching the cameras: "
                                                      "CameraException(CameraAccessDenied, no permission)"));
        // Empty rather than the two cameras of the earlier start.
        QVERIFY(Module::cameras().isEmpty());
        QCOMPARE(shown(), QStringLiteral("splash"));
        QVERIFY(shell->providers().get<fake::EKycStepOneNotifier>().cameras.isEmpty());
    }

    // The runtime_error escapes Module::main into start's catch: the record is done, has no shell,
    // and carries the exception text.
    void otherCameraErrorEndsTheStart()
    {
        fake::CameraService broken(fake::CameraService::OtherError);
        Module::Options options;
        options.cameraService = &broken;
        const auto started = run(std::move(options));
        QVERIFY(started->done);
        QVERIFY(!started->shell);
        QCOMPARE(started->error, QStringLiteral("driver crashed"));
    }

    // The options provide CaptureLiveness, then OTP, and runDefault adds step one last, yet
    // registeredTypes lists SplashScreenNotifier, step one, OTP, CaptureLiveness: the order is
    // fixed by the module, not by the calls.
    void holdersInTheFixedOrder()
    {
        Module::Options options;
        options.holders.provide<fake::CaptureLivenessNotifier>();
        options.holders.provide<fake::EKycOTPNotifier>();
        runDefault(std::move(options));
        QCOMPARE(shortNames(shell->providers().registeredTypes()),
                 (QStringList{"SplashScreenNotifier", "EKycStepOneNotifier", "EKycOTPNotifier",
                              "CaptureLivenessNotifier"}));
        // Created on first lookup: the splash screen looked up the step-one holder, nobody the others.
        QVERIFY(shell->providers().isCreated<fake::EKycStepOneNotifier>());
        // Registered but never looked up, so never built.
        QVERIFY(!shell->providers().isCreated<SplashScreenNotifier>());
        QVERIFY(!shell->providers().isCreated<fake::EKycOTPNotifier>());
    }

    void unknownHolderRejected()
    {
        // provide throws invalid_argument for a ChangeNotifier outside the module's known holders.
        RootHolders holders;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, holders.provide<fake::NotAHolder>());
    }

    void tableRoutes_data()
    {
        QTest::addColumn<QString>("route");
        // One row per table route except the first.
        for (const QString &route : ModuleRoutes::tableRoutes.mid(1))
            QTest::newRow(qPrintable(route)) << route;
    }
    void tableRoutes()
    {
        QFETCH(QString, route);
        runDefault();
        // The arguments go in as text and must come back unchanged in the route settings.
        shell->navigator().pushNamed(route, QStringLiteral("args"));
        QCOMPARE(shown(), "placeholder " + route);
        QCOMPARE(top().settings().name, std::optional<QString>(route));
        QCOMPARE(top().settings().arguments, QVariant(QStringLiteral("args")));
        QCOMPARE(printed, QStringList{}); // table routes never reach the generator
    }

    void providedPageReplacesThePlaceholder()
    {
        Module::Options options;
        // setPage swaps the placeholder of a table route for the given factory.
        options.routes.setPage("/step_two", [] { return new fake::OtpPage("step two"); });
        runDefault(std::move(options));
        shell->navigator().pushNamed("/step_two");
        QCOMPARE(shown(), QStringLiteral("otp step two"));
        // A name outside the table is refused with invalid_argument, even with an empty factory.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ModuleRoutes().setPage("/step_five", {}));
    }

    void otpRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("type");
        // The argument shape never changes the page: text, map and no argument all give
        // OTP_STEP_ONE.
        QTest::newRow("step one, text") << "/otp_step_one" << QVariant("LEAD-01") << "OTP_STEP_ONE";
        QTest::newRow("step one, map") << "/otp_step_one" << QVariant(QVariantMap{{"x", 1}}) << "OTP_STEP_ONE";
        QTest::newRow("step one, none") << "/otp_step_one" << QVariant() << "OTP_STEP_ONE";
        QTest::newRow("step four") << "/otp_step_four" << QVariant(QVariantMap{{"errorCode", "LEAD-01"}})
                                   << "OTP_STEP_FOUR";
    }
    void otpRoutes()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, arguments);
        QFETCH(QString, type);
        Module::Options options;
        // One factory serves both OTP routes; it receives the type string that shown then reports.
        options.routes.setOtpPage([](const QString &type) { return new fake::OtpPage(type); });
        runDefault(std::move(options));
        shell->navigator().pushNamed(route, arguments);
        QCOMPARE(shown(), "otp " + type);
        // Generated routes log "Go to Step: " plus the route, which table routes never do.
        QCOMPARE(printed, QStringList{"Go to Step: " + route});
        // Generated routes carry no settings.
        QCOMPARE(top().settings().name, std::nullopt);
        QVERIFY(!top().settings().arguments.isValid());
    }

    // The fonts are loaded by this hook: the splash must not wait for it, every other page must.
    void beforePagesRunsBeforeEveryPageButTheSplash_data()
    {
        // Every table route after the first, plus both OTP routes.
        QTest::addColumn<QString>("route");
        for (const QString &route : ModuleRoutes::tableRoutes.mid(1))
            QTest::newRow(qPrintable(route)) << route;
        QTest::newRow("otp step one") << ModuleRoutes::otpStepOne;
        QTest::newRow("otp step four") << ModuleRoutes::otpStepFour;
    }
    void beforePagesRunsBeforeEveryPageButTheSplash()
    {
        QFETCH(QString, route);
        QStringList calls;
        Module::Options options;
        options.routes.setBeforePages([&calls] { calls << QStringLiteral("prepare"); });
        // For the OTP routes the table factory goes to /step_two only so that setPage gets a valid
        // name; the OTP factory builds the page those rows push.
        options.routes.setPage(route == ModuleRoutes::otpStepOne || route == ModuleRoutes::otpStepFour
                                   ? QStringLiteral("/step_two") : route,
                               [&calls] { calls << QStringLiteral("page"); return new fake::OtpPage("page"); });
        options.routes.setOtpPage([&calls](const QString &type) {
            calls << QStringLiteral("page");
            return new fake::OtpPage(type);
        });
        runDefault(std::move(options));
        QCOMPARE(calls, QStringList{}); // the splash screen is up
        shell->navigator().pushNamed(route);
        // The hook runs exactly once, and before the page factory.
        QCOMPARE(calls, (QStringList{QStringLiteral("prepare"), QStringLiteral("page")}));
    }

    // Without setOtpPage, an OTP route falls back to a placeholder named after the route.
    void otpPlaceholderUntilBuilt()
    {
        runDefault();
        shell->navigator().pushNamed("/otp_step_four");
        QCOMPARE(shown(), QStringLiteral("placeholder /otp_step_four"));
    }

    void unknownRoute_data()
    {
        QTest::addColumn<QString>("route");
        // Near-miss names and the empty string all go through the generator and end on the
        // no-route page.
        QTest::newRow("misspelt the usual way") << "/step_three_liveness_instruction";
        QTest::newRow("back-ID screen id") << "/capture_back_id";
        QTest::newRow("empty") << "";
    }
    void unknownRoute()
    {
        QFETCH(QString, route);
        runDefault();
        shell->navigator().pushNamed(route);
        QCOMPARE(shown(), "No route defined for " + route);
        QCOMPARE(printed, QStringList{"Go to Step: " + route});
        // The no-route page is generated, so it carries no route name.
        QCOMPARE(top().settings().name, std::nullopt);
    }

    // Pushing "/" again builds a second splash screen instance, which is handed the same two
    // cameras again.
    void splashAgainIsANewSplash()
    {
        runDefault();
        auto *first = top().widget();
        shell->navigator().pushNamed("/step_one");
        shell->navigator().pushNamed("/");
        QCOMPARE(shown(), QStringLiteral("splash"));
        QVERIFY(top().widget() != first);
        QCOMPARE(static_cast<SplashScreen *>(top().widget())->cameras().size(), 2);
    }
};

QTEST_MAIN(TestModule)
#include "tst_module.moc"
