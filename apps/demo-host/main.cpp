/*
 * The demo host's entry point: it sets the Qt platform and web engine environment from the raw
 * arguments, parses the command line, and builds DemoHost::Options from the configuration,
 * backend, camera, window size, trusted certificates and screenshot folder. Without --walk it
 * starts the module and runs the event loop until something quits it. With a walk, a coroutine
 * first awaits the host's start, then runs a Walkthrough over the host window and turns its
 * verdict into the exit status (0 passed, 1 not). A bad argument or file prints a message to
 * stderr and ends main with status 2.
 */
#include "DemoHost.h"
#include "HostLog.h"
#include "WalkGallery.h"
#include "Walkthrough.h"

#include "ScreenReader.h"

#include "api/ApiHelper.h"
#include "module/ModuleEntry.h"
#include "platform/AssetDirectory.h"
#include "platform/FireAndForget.h"
#include "platform/camera/FileCameraService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace ekyc::demo;

namespace {
// Sets the named failures on a file-fed camera; false, with `error` set, for an unknown name or
// another kind of camera.
bool applyCameraFaults(ekyc::CameraService *service, const QStringList &names, QString *error)
{
    // An empty list leaves any camera alone, even a null or non-file one, so a scenario without
    // faults never fails here.
    if (names.isEmpty())
        return true;
    // The cast gives null both for another kind of camera and for no camera at all, so both cases
    // take this error.
    auto *files = dynamic_cast<ekyc::FileCameraService *>(service);
    if (!files) {
        *error = QStringLiteral("Camera faults need the file-fed camera (files:DIR or video:FILE)");
        return false;
    }
    ekyc::FileCameraFaults &faults = files->faults();
    // Each accepted name points at the flag it sets; a name matches only exactly, case included.
    const std::pair<const char *, bool *> known[] = {
        {"failOpen", &faults.failOpen},
        {"busy", &faults.busy},
        {"failStill", &faults.failStill},
        {"failStartRecording", &faults.failStartRecording},
        {"failStopRecording", &faults.failStopRecording},
        {"noFile", &faults.noFile},
    };
    // The loop stops at the first unknown name, but flags set before it stay set: {"busy", "nope"}
    // sets busy and then fails on "nope".
    for (const QString &name : names) {
        const auto found = std::find_if(std::begin(known), std::end(known),
                                        [&name](const auto &entry) { return name == QLatin1String(entry.first); });
        if (found == std::end(known)) {
            *error = QStringLiteral("Unknown camera fault \"%1\"").arg(name);
            return false;
        }
        *found->second = true;
    }
    return true;
}

// The frames the build makes for the file-fed camera, found like the models; none without them.
QString sampleCamera()
{
    const QString folder = ekyc::AssetDirectory::filePath(QStringLiteral("camera"));
    // The folder comes back in the "files:DIR" form that --camera takes; an empty string leaves
    // the host without a camera service.
    return QFileInfo(folder).isDir() ? QStringLiteral("files:") + folder : QString();
}
} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen before the application object exists.
    for (int i = 1; i < argc; ++i) {
        // A walk-through runs without a display, on a screen that holds the whole phone-sized window.
        if (std::strcmp(argv[i], "--offscreen") == 0 || std::strcmp(argv[i], "--walk") == 0)
            qputenv("QT_QPA_PLATFORM", EKYC_OFFSCREEN_PLATFORM);
        // The usage needs no display, and a machine without one would end the application at its start.
        for (const char *help : {"-h", "--help", "--help-all"}) {
            // Each argument is checked against all three spellings; when several platform choices
            // match, the last one seen wins.
            if (std::strcmp(argv[i], help) == 0)
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // The contract page is a Qt WebEngine view: it shares GL contexts with the widgets, and Chromium
    // cannot sandbox its renderers under root, so only then does it run them unsandboxed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A value the user already set is kept, even under root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Without it Qt WebEngine keeps the contract page's text from a screen reader on Linux; it is read
    // when the engine starts.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // Everything above must come first: QApplication picks its platform when it is constructed.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ekyc-demo-host"));
    // The module's lines and the host's own, as plain lines on stdout: the walks and scripts/demo read them.
    HostLog::writeToStdout();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the eKYC module in a phone-sized window, as a host app would."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Host configuration JSON file."),
                                          QStringLiteral("file"), QStringLiteral(EKYC_DEMO_DEFAULT_CONFIG));
    const QCommandLineOption noPushOption(
        QStringLiteral("no-push"),
        QStringLiteral("Do not push the configuration on channel \"config\" after start; only answer the module's pulls."));
    const QCommandLineOption offscreenOption(QStringLiteral("offscreen"), QStringLiteral("Run without a display."));
    const QCommandLineOption screenshotsOption(
        QStringLiteral("screenshots"), QStringLiteral("Save a PNG of the window after each navigation and at exit."),
        QStringLiteral("dir"));
    const QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Quit after this many milliseconds."),
                                        QStringLiteral("ms"));
    const QCommandLineOption quitWhenShownOption(
        QStringLiteral("quit-when-shown"),
        QStringLiteral("Quit once the page of this route (without its slash, e.g. step_one) has been shown."),
        QStringLiteral("route"));
    const QCommandLineOption backendOption(
        QStringLiteral("backend"), QStringLiteral("Base URL of the bank's backend to use instead of the built-in ones."),
        QStringLiteral("url"));
    const QCommandLineOption cameraOption(
        QStringLiteral("camera"),
        QStringLiteral("The cameras the module sees: qt (this machine's), files:DIR (folders of pictures) or "
                       "video:FILE. By default the build's sample frames (the asset folder's camera/)."),
        QStringLiteral("camera"));
    const QCommandLineOption walkOption(
        QStringLiteral("walk"),
        QStringLiteral("Walk the module as the scenario file says, picture every screen into the gallery and quit "
                       "(exit status 0 when the walk passed)."),
        QStringLiteral("scenario"));
    const QCommandLineOption galleryOption(QStringLiteral("gallery"),
                                           QStringLiteral("Where a walk puts its pictures and index.html."),
                                           QStringLiteral("dir"), QStringLiteral("walk-gallery"));
    const QCommandLineOption trustOption(
        QStringLiteral("trust-ca"),
        QStringLiteral("Also trust the CA certificates of this PEM file for the bank's HTTPS (a test server's CA)."),
        QStringLiteral("file"));
    const QCommandLineOption windowOption(
        QStringLiteral("window"), QStringLiteral("The window's size, a phone's screen (default 390x844)."),
        QStringLiteral("WIDTHxHEIGHT"));
    const QCommandLineOption readerOption(
        QStringLiteral("reader"),
        QStringLiteral("Take the walk as a screen reader's user: each step's target found and acted on through the "
                       "accessibility tree, no touch, no swipe; the walk fails where a new page or a message is not told "
                       "or a page is not read in its visual order."));
    parser.addOptions({configOption, noPushOption, offscreenOption, screenshotsOption, quitOption, quitWhenShownOption, backendOption,
                       walkOption, galleryOption, cameraOption, trustOption, windowOption, readerOption});
    // process() prints the usage and exits on --help, and exits on an unknown option, before any
    // of the checks below.
    parser.process(app);

    // Status 2 keeps a bad argument apart from a walk that ran and failed, which ends with 1.
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    };

    QString error;
    std::optional<WalkScenario> walk;
    if (parser.isSet(walkOption)) {
        // On failure, load leaves its reason in `error`, which fail prints.
        walk = WalkScenario::load(parser.value(walkOption), &error);
        if (!walk)
            return fail(error);
    }
    // A scenario's own configuration wins over --config; an empty one falls back to --config or
    // its built-in default.
    const QString configurationFile =
        walk && !walk->configuration.isEmpty() ? walk->configuration : parser.value(configOption);
    const auto configuration = HostConfiguration::load(configurationFile, &error);
    if (!configuration)
        return fail(error);

    // Outside a walk only --no-push decides; in a walk the scenario can turn pushing off too, but
    // never on against --no-push.
    const bool push = !parser.isSet(noPushOption) && (!walk || walk->pushConfiguration);
    DemoHost::Options options{*configuration, push, std::nullopt, nullptr, std::nullopt};
    if (parser.isSet(backendOption))
        options.backendUrl = parser.value(backendOption);
    // A walk runs against its own camera frames, as against its own configuration.
    const QString camera = walk && !walk->camera.isEmpty() ? walk->camera
                           : parser.isSet(cameraOption)         ? parser.value(cameraOption)
                                                                : sampleCamera();
    // Precedence is the scenario's camera, then --camera, then the sample frames; when all are
    // empty, cameraService stays null.
    if (!camera.isEmpty()) {
        // A choice fromChoice does not build, such as "qt", goes to createCameraService, and an
        // unknown one ends the run with status 2 through the caught invalid_argument.
        options.cameraService = ekyc::FileCameraService::fromChoice(camera);
        if (!options.cameraService) {
            try {
                options.cameraService = ekyc::createCameraService(camera);
            } catch (const std::invalid_argument &) {
                return fail(QStringLiteral("Unknown camera \"%1\": use qt, files:DIR or video:FILE").arg(camera));
            }
        }
    }
    // The same limit holds for plain requests and uploads; zero or a negative value leaves both at
    // their defaults.
    if (walk && walk->httpTimeLimitMs > 0) {
        ekyc::ApiHelper::setTimeLimit(std::chrono::milliseconds(walk->httpTimeLimitMs));
        ekyc::ApiHelper::setUploadTimeLimit(std::chrono::milliseconds(walk->httpTimeLimitMs));
    }
    // Only a walk names camera faults, so only a walk can fail on them here.
    if (walk && !applyCameraFaults(options.cameraService.get(), walk->cameraFaults, &error))
        return fail(error);
    // Reader mode needs a scenario to follow, so it is refused without one.
    if (parser.isSet(readerOption) && !walk)
        return fail(QStringLiteral("--reader takes a walk (--walk FILE)"));
    if (parser.isSet(windowOption)) {
        // Each side is 1 to 9999 with no leading zero: "390x844" gives QSize(390, 844), while
        // "0x640" and "10000x640" are refused.
        static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"));
        const QRegularExpressionMatch match = size.match(parser.value(windowOption));
        if (!match.hasMatch())
            return fail(QStringLiteral("--window takes WIDTHxHEIGHT in pixels, e.g. 360x640"));
        options.windowSize = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    }
    if (parser.isSet(trustOption)) {
        // An empty list means the file is missing or holds no PEM certificate; either way the run
        // stops rather than trusting nothing new.
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(parser.value(trustOption));
        if (certificates.isEmpty())
            return fail(QStringLiteral("No PEM certificate in %1").arg(parser.value(trustOption)));
        ekyc::setTrustedCertificates(certificates);
    }
    if (parser.isSet(screenshotsOption)) {
        QDir dir(parser.value(screenshotsOption));
        // mkpath(".") creates the folder with its parents and also succeeds when it already
        // exists.
        if (!dir.mkpath(QStringLiteral(".")))
            return fail(QStringLiteral("Cannot create %1").arg(dir.path()));
        options.screenshots = dir;
    }
    if (parser.isSet(quitOption)) {
        // "abc" leaves ok false and "-5" is refused; 0 quits as soon as the event loop starts.
        bool ok = false;
        const int ms = parser.value(quitOption).toInt(&ok);
        if (!ok || ms < 0)
            return fail(QStringLiteral("--quit-after takes a number of milliseconds"));
        QTimer::singleShot(ms, &app, &QApplication::quit);
    }

    // The reader runs before the module opens, as on a phone, and hears it from its first page.
    std::optional<ekyc::test::ScreenReader> reader;
    // Declared before the host and the walkthrough, the reader is destroyed after both, so the
    // Walkthrough's raw pointer to it stays valid for its whole life.
    if (parser.isSet(readerOption))
        reader.emplace();
    DemoHost host(options);
    // Every quit path that runs the loop (the timer, the shown route, the end of a walk) passes
    // through aboutToQuit and so calls saveExitScreenshot.
    QObject::connect(&app, &QApplication::aboutToQuit, &host, &DemoHost::saveExitScreenshot);
    if (parser.isSet(quitWhenShownOption))
        QObject::connect(&host, &DemoHost::pageShown, &app, [route = parser.value(quitWhenShownOption)](const QString &label) {
            // The page's label is compared with the route exactly as typed, so "step_one" matches
            // and "/step_one" never does.
            if (label == route)
                QApplication::quit();
        });
    host.show();
    if (!walk) {
        // The start coroutine is not awaited here; it proceeds as the event loop started on the
        // next line drives it.
        ekyc::fireAndForget(host.start());
        return app.exec();
    }

    // The module may dismiss its view at the end of a walk (the capture-only service does); the walk
    // still reports.
    QApplication::setQuitOnLastWindowClosed(false);
    // Relative to the working directory; by default "walk-gallery".
    QDir galleryDir(parser.value(galleryOption));
    if (!galleryDir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("Cannot create %1").arg(galleryDir.path()));
    WalkGallery gallery(galleryDir);
    std::unique_ptr<Walkthrough> walkthrough;
    // Calls the host receives before the walkthrough exists are dropped by the null check, since
    // it is only created once the host has started.
    QObject::connect(&host, &DemoHost::hostCalled, &host,
                     [&walkthrough](const QString &channel, const QString &method, const QString &arguments) {
                         if (walkthrough)
                             walkthrough->hostCalled(channel, method, arguments);
                     });
    // Stays 1 when the loop ends before the walk reports, for instance through --quit-after.
    int status = 1;
    auto walking = [&]() -> QCoro::Task<> {
        auto starting = host.start();
        co_await std::move(starting);
        // The scenario is moved out of `walk`, which is not read again; the host itself is the
        // window the walk watches and pictures.
        walkthrough = std::make_unique<Walkthrough>(std::move(*walk), &host, host.shell(), gallery, reader ? &*reader : nullptr);
        auto running = walkthrough->run();
        // A passing walk gives 0, anything else 1; quitting right after ends app.exec() below.
        status = co_await std::move(running) ? 0 : 1;
        QApplication::quit();
    };
    ekyc::fireAndForget(walking());
    // The loop's own return value is ignored: the exit status comes only from the walk.
    app.exec();
    // The gallery path is printed whether or not the walk passed, so a failed walk can still be
    // looked at.
    std::printf("Gallery: %s\n", qPrintable(galleryDir.absoluteFilePath(QStringLiteral("index.html"))));
    return status;
}
