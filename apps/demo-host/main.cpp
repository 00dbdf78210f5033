#include "DemoHost.h"

#include "platform/FireAndForget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace ekyc::demo;

int main(int argc, char *argv[])
{
    // The platform is chosen before the application object exists.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The contract page is a Qt WebEngine view: it shares GL contexts with the widgets, and Chromium
    // cannot sandbox its renderers under root, so only then does it run them unsandboxed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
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
    parser.addOptions({configOption, noPushOption, offscreenOption, screenshotsOption, quitOption});
    parser.process(app);

    auto fail = [](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    };

    QString error;
    const auto configuration = HostConfiguration::load(parser.value(configOption), &error);
    if (!configuration)
        return fail(error);

    DemoHost::Options options{*configuration, !parser.isSet(noPushOption), std::nullopt};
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
    ekyc::fireAndForget(host.start());
    return app.exec();
}
