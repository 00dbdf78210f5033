#include "DemoHost.h"
#include "WalkGallery.h"
#include "Walkthrough.h"

#include "module/ModuleEntry.h"
#include "platform/FireAndForget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace ekyc::demo;

int main(int argc, char *argv[])
{
    // The platform is chosen before the application object exists.
    for (int i = 1; i < argc; ++i) {
        // A walk-through runs without a display.
        if (std::strcmp(argv[i], "--offscreen") == 0 || std::strcmp(argv[i], "--walk") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ekyc-demo-host"));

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
    const QCommandLineOption backendOption(
        QStringLiteral("backend"), QStringLiteral("Base URL of the bank's backend to use instead of the built-in ones."),
        QStringLiteral("url"));
    const QCommandLineOption cameraOption(
        QStringLiteral("camera"),
        QStringLiteral("The cameras the module sees: qt (this machine's), files:DIR (folders of pictures) or "
                       "video:FILE. None when not given."),
        QStringLiteral("camera"));
    const QCommandLineOption walkOption(
        QStringLiteral("walk"),
        QStringLiteral("Walk the module as the scenario file says, picture every screen into the gallery and quit "
                       "(exit status 0 when the walk passed)."),
        QStringLiteral("scenario"));
    const QCommandLineOption galleryOption(QStringLiteral("gallery"),
                                           QStringLiteral("Where a walk puts its pictures and index.html."),
                                           QStringLiteral("dir"), QStringLiteral("walk-gallery"));
    parser.addOptions({configOption, noPushOption, offscreenOption, screenshotsOption, quitOption, backendOption,
                       walkOption, galleryOption, cameraOption});
    parser.process(app);

    auto fail = [](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    };

    QString error;
    std::optional<WalkScenario> walk;
    if (parser.isSet(walkOption)) {
        walk = WalkScenario::load(parser.value(walkOption), &error);
        if (!walk)
            return fail(error);
    }
    const QString configurationFile =
        walk && !walk->configuration.isEmpty() ? walk->configuration : parser.value(configOption);
    const auto configuration = HostConfiguration::load(configurationFile, &error);
    if (!configuration)
        return fail(error);

    DemoHost::Options options{*configuration, !parser.isSet(noPushOption), std::nullopt, nullptr, std::nullopt};
    if (parser.isSet(backendOption))
        options.backendUrl = parser.value(backendOption);
    // A walk runs against its own camera frames, as against its own configuration.
    const QString camera = walk && !walk->camera.isEmpty() ? walk->camera : parser.value(cameraOption);
    if (!camera.isEmpty()) {
        try {
            options.cameraService = ekyc::createCameraService(camera);
        } catch (const std::exception &error) {
            return fail(QString::fromUtf8(error.what()));
        }
    }
    if (parser.isSet(screenshotsOption)) {
        QDir dir(parser.value(screenshotsOption));
        if (!dir.mkpath(QStringLiteral(".")))
            return fail(QStringLiteral("Cannot create %1").arg(dir.path()));
        options.screenshots = dir;
    }
    if (parser.isSet(quitOption)) {
        bool ok = false;
        const int ms = parser.value(quitOption).toInt(&ok);
        if (!ok || ms < 0)
            return fail(QStringLiteral("--quit-after takes a number of milliseconds"));
        QTimer::singleShot(ms, &app, &QApplication::quit);
    }

    DemoHost host(options);
    QObject::connect(&app, &QApplication::aboutToQuit, &host, &DemoHost::saveExitScreenshot);
    host.show();
    if (!walk) {
        ekyc::fireAndForget(host.start());
        return app.exec();
    }

    QDir galleryDir(parser.value(galleryOption));
    if (!galleryDir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("Cannot create %1").arg(galleryDir.path()));
    WalkGallery gallery(galleryDir);
    std::unique_ptr<Walkthrough> walkthrough;
    QObject::connect(&host, &DemoHost::hostCalled, &host, [&walkthrough](const QString &channel, const QString &method) {
        if (walkthrough)
            walkthrough->hostCalled(channel, method);
    });
    int status = 1;
    auto walking = [&]() -> QCoro::Task<> {
        auto starting = host.start();
        co_await std::move(starting);
        walkthrough = std::make_unique<Walkthrough>(std::move(*walk), &host, host.shell(), gallery);
        auto running = walkthrough->run();
        status = co_await std::move(running) ? 0 : 1;
        QApplication::quit();
    };
    ekyc::fireAndForget(walking());
    app.exec();
    std::printf("Gallery: %s\n", qPrintable(galleryDir.absoluteFilePath(QStringLiteral("index.html"))));
    return status;
}
