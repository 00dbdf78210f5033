/*
 * Starts the whole module against a sandbox backend and a file-fed camera, embeds its shell in a
 * shown window, and checks the back key on every route; it then checks how camera services are
 * built from a choice string. initTestCase starts the sandbox from a scenario file and writes one
 * gray 720x1280 picture for the camera to read. It also points the asset directory at the build
 * directory's assets. stackNames and unnamedPage let a row refer to pages the routing history does
 * not name.
 */
#include "module/ModuleEntry.h"

#include "FakeHost.h"
#include "SandboxBackend.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/otp/EKycOtp.h"
#include "flow/step_two/FeeDetailModal.h"
#include "platform/AppShell.h"
#include "platform/AssetDirectory.h"
#include "platform/Console.h"
#include "platform/WebView.h"
#include "platform/camera/FileCameraService.h"
#include "platform/camera/LoadedCameraService.h"

#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// Pages that the flow opens without a name, by what a row calls them.
Page *unnamedPage(const QString &name)
{
    // Maps the two row names that are not routes to newly made pages for Navigator::push. Any
    // other name returns null, and the caller then pushes it as a named route.
    if (name == u"terms")
        return new EKycStepFourConfirm;
    if (name == u"fee table")
        return new FeeDetailModal;
    return nullptr;
}
} // namespace

class TestModuleEntry final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    // Holds the picture the file-fed camera reads. The folder is removed when the test object is
    // destroyed.
    QTemporaryDir pictures;
    std::unique_ptr<FileCameraService> cameras;

    // The pages above the root as the routing history would name them; "<unnamed>" for a page the
    // history does not record.
    static QStringList stackNames(const Navigator &navigator)
    {
        QStringList names;
        const QList<const Route *> routes = navigator.routes();
        // Skips the root route at index 0. OTP pages carry no route name, so they are named by
        // their type, step one's or step four's, to match the names the routing history records.
        for (const Route *route : routes.mid(1)) {
            if (route->settings().name)
                names << *route->settings().name;
            else if (auto *otp = qobject_cast<EKycOtp *>(route->widget()))
                names << (otp->type == EKycOtp::stepOneType ? QStringLiteral("/otp_step_one") : QStringLiteral("/otp_step_four"));
            else
                names << QStringLiteral("<unnamed>");
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("happy-path.json"));
        // A failed check in initTestCase stops every test, so no row starts the module without a
        // running sandbox.
        QVERIFY(sandbox->isRunning());
        QImage picture(720, 1280, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(pictures.filePath(QStringLiteral("picture.png"))));
        FileCameraService::Options options;
        options.source = pictures.path();
        cameras = std::make_unique<FileCameraService>(options);
        AssetDirectory::setPath(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets"));
    }
    void cleanupTestCase()
    {
        // Released in the reverse of the order they were created in.
        cameras.reset();
        sandbox.reset();
    }

    // The columns give whether focus is cleared, the named routes pushed before the route under
    // test, that route, the history and stack names expected after back, the host event names
    // expected, and the dismiss-request count. A page with its own way back goes where that way
    // leads: /step_two goes to step one even with /step_three below it. /step_one and the two
    // capture screens leave the module with one dismissal.
    void systemBackOnEveryRoute_data()
    {
        QTest::addColumn<bool>("focusTaken");
        QTest::addColumn<QStringList>("below");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("dismissals");
        const QStringList none;
        const QString review3 = QStringLiteral("/step_three_back_camera_review");
        const QString instruction = QStringLiteral("/step_three_liveeness_instruction");
        // Each route twice: with the focus where the page left it, and with no widget focused (the
        // module's taps and rebuilt fields leave none), where the key reaches the host's window.
        const auto row = [](const char *name, const QStringList &below, const QString &route, const QStringList &history,
                            const QStringList &events, int dismissals) {
            // false comes first, so each name yields a plain row followed by its ", nothing
            // focused" row.
            for (const bool focusTaken : {false, true})
                QTest::addRow("%s%s", name, focusTaken ? ", nothing focused" : "")
                    << focusTaken << below << route << history << events << dismissals;
        };
        row("/", QStringList{"/step_one"}, "/", QStringList{"/step_one"}, none, 0);
        row("/step_one: leaves the module", none, "/step_one", QStringList{"/step_one", "/"}, none, 1);
        row("/otp_step_one", QStringList{"/step_one"}, "/otp_step_one", QStringList{"/step_one"}, none, 0);
        row("/otp_step_four", QStringList{"/step_one"}, "/otp_step_four", QStringList{"/step_one"}, none, 0);
        row("/step_two: to step one", QStringList{"/step_one", "/step_three"}, "/step_two", QStringList{"/step_one"}, none, 0);
        row("fee table", QStringList{"/step_two"}, "fee table", QStringList{"/step_two"}, none, 0);
        row("/step_three: to step two", QStringList{"/step_one"}, "/step_three", QStringList{"/step_one", "/step_two"}, none, 0);
        row("/step_three_front_camera: to step three", QStringList{"/step_three"}, "/step_three_front_camera",
            QStringList{"/step_three"}, none, 0);
        row("/step_three_front_camera_review", QStringList{"/step_three"}, "/step_three_front_camera_review",
            QStringList{"/step_three"}, none, 0);
        row("/step_three_back_camera", QStringList{"/step_three", "/step_three_front_camera_review"}, "/step_three_back_camera",
            QStringList{"/step_three", "/step_three_front_camera_review"}, none, 0);
        row("/step_three_back_camera_review", QStringList{"/step_three", "/step_three_front_camera_review"}, review3,
            QStringList{"/step_three", "/step_three_front_camera_review"}, none, 0);
        row("/step_three_liveeness_instruction: to step three", QStringList{"/step_three", "/step_three_front_camera_review", review3},
            instruction, QStringList{"/step_three"}, none, 0);
        row("/step_three_liveness: to the instruction", QStringList{"/step_three", review3, instruction}, "/step_three_liveness",
            QStringList{"/step_three", review3, instruction}, none, 0);
        row("/step_four_point_one: to the instruction", QStringList{instruction, "/step_three_liveness"}, "/step_four_point_one",
            QStringList{instruction}, QStringList{"REGISTER_eKYC_INFORMATION_BACK"}, 0);
        row("/step_four_point_two", QStringList{"/step_four_point_one"}, "/step_four_point_two", QStringList{"/step_four_point_one"},
            QStringList{"REGISTER_eKYC_VAS_BACK"}, 0);
        row("terms page: Hủy", QStringList{"/step_four_point_two"}, "terms", QStringList{"/step_four_point_two"},
            QStringList{"REGISTER_eKYC_TNC_BACK"}, 0);
        row("/ekyc_contract", QStringList{"/step_four_point_two"}, "/ekyc_contract", QStringList{"/step_four_point_two"}, none, 0);
        row("/success_page: stays", QStringList{"/otp_step_four"}, "/success_page", QStringList{"/otp_step_four", "/success_page"},
            none, 0);
        row("/capture_front_id: leaves the module", none, "/capture_front_id", QStringList{"/"}, none, 1);
        row("/capture_liveness: leaves the module", none, "/capture_liveness", QStringList{"/"}, none, 1);
        row("no such route", QStringList{"/step_one"}, "/nowhere", QStringList{"/step_one"}, none, 0);
    }
    // The back key on every page of the module, delivered through the host's window the view is
    // embedded in, does what the page's own way back does (events included) or, on a page without
    // one, pops through the routing history; either way the history and the navigator's stack agree
    // afterwards. The success page keeps itself.
    void systemBackOnEveryRoute()
    {
        QFETCH(bool, focusTaken);
        QFETCH(QStringList, below);
        QFETCH(QString, route);
        QFETCH(QStringList, history);
        QFETCH(QStringList, events);
        QFETCH(int, dismissals);
        FakeHost host;
        Settings settings = Settings::builtIn();
        // Every base URL points at the sandbox and the environment is dev, so requests reach the
        // sandbox whichever base the module uses.
        settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = sandbox->baseUrl();
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("dev"));
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        Module::Options options;
        options.cameraService = cameras.get();
        options.settings = settings;
        auto window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window->resize(390, 844);
        // The window is shown and exposed before the module starts, so the shell is added to a
        // visible window and can receive the key.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        AppShell *shell = waitForTask(startModule(std::move(options)));
        layout->addWidget(shell);
        WebView::setFactory({});
        QTRY_VERIFY(shell->isVisible());
        Navigator &navigator = shell->navigator();
        const Context context = Context::of(&navigator);
        NavigatorHelper::popUntil(context, QStringLiteral("\n")); // the history outlives a module

        // The routes below are pushed by name, so they land in the routing history. The route
        // under test is pushed the same way unless unnamedPage makes a page for it, and the
        // history does not record such a page.
        for (const QString &name : below)
            NavigatorHelper::pushNamed(context, name);
        if (Page *page = unnamedPage(route))
            navigator.push(page);
        else
            NavigatorHelper::pushNamed(context, route);
        // Taken before back, so the success-page row can check that back changed neither the top
        // route nor the depth.
        const Route *opened = navigator.top();
        const int depth = navigator.depth();
        // Back is swallowed while a page loads, and closes a toast first.
        QVERIFY(QTest::qWaitFor(
            [&] { return !shell->overlay().loading().isShowing() && shell->overlay().toastCount() == 0; }, 15000));
        host.clearCalls();
        // Focus is cleared only in the focusTaken rows. The next check makes sure the row really
        // starts with or without a focused widget.
        if (QWidget *focused = window->focusWidget(); focused && focusTaken)
            focused->clearFocus();
        QCOMPARE(window->focusWidget() == nullptr, focusTaken);

        pressBack(window.get());
        const bool stays = route == u"/success_page";
        // The staying route has nothing to wait for, so one pass of the event loop is enough. The
        // other rows wait with QTRY until the history, stack, events and dismissals settle.
        if (stays) {
            QCoreApplication::processEvents();
            QCOMPARE(navigator.top(), opened);
            QCOMPARE(navigator.depth(), depth);
        }
        QTRY_COMPARE(NavigatorHelper::routingHistory(), history);
        QTRY_COMPARE(stackNames(navigator), history);
        QTRY_COMPARE(host.methods(QStringLiteral("event")), events);
        QTRY_COMPARE(host.dismissRequests(), dismissals);
        // Destroys the window, and with it the shell its layout parented, before the next row
        // starts another module.
        window.reset();
    }

    void qtCameraIsLoadedWhenAskedFor()
    {
        // The choice "qt" alone must produce a LoadedCameraService. The returned pointer is a
        // temporary, so it is released at the end of the statement.
        QVERIFY(dynamic_cast<LoadedCameraService *>(createCameraService(QStringLiteral("qt")).get()));
    }

    // Every row must make createCameraService throw invalid_argument. That includes well-formed
    // files and video choices, which it does not build.
    void unknownChoicesAreRefused_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("empty") << "";
        QTest::newRow("files without folder") << "files:";
        QTest::newRow("unknown kind") << "usb:0";
        QTest::newRow("qt with argument") << "qt:0";
        // The file-fed camera is not the module's: FileCameraService::fromChoice makes it.
        QTest::newRow("files") << "files:/tmp";
        QTest::newRow("video") << "video:/tmp/a.mp4";
    }
    void unknownChoicesAreRefused()
    {
        QFETCH(QString, choice);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, createCameraService(choice));
    }
};

QTEST_MAIN(TestModuleEntry)
#include "tst_moduleentry.moc"
