#include "LivenessBench.h"

#include "UiActions.h"
#include "WaitForTask.h"

#include "analysis/ModelAssets.h"
#include "capture/CaptureLayer.h"
#include "capture/liveness/LivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/Module.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace ekyc::test {

LivenessBench::LivenessBench()
    : LivenessBench(Options())
{
}

LivenessBench::LivenessBench(Options options)
    : m_sandbox(QStringLiteral("capture-liveness.json"))
{
    Console::setSink([this](const QString &line) { m_console << line; });
    ModelAssets::setDirectory(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets"));
    if (options.scriptedAnalysis)
        m_analysis.emplace();
    QList<QImage> pictures = options.pictures;
    if (pictures.isEmpty()) {
        QImage plain(360, 640, QImage::Format_RGB32);
        plain.fill(QColor(200, 170, 150));
        pictures << plain;
    }
    for (const QString &folder : options.cameraFolders) {
        QDir().mkpath(m_pictures.filePath(folder));
        for (int i = 0; i < pictures.size(); ++i)
            pictures[i].save(m_pictures.filePath(folder + QStringLiteral("/frame-%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    }
    FileCameraService::Options cameraOptions;
    cameraOptions.source = m_pictures.path();
    cameraOptions.framesPerSecond = 5;
    m_cameras = std::make_unique<FileCameraService>(cameraOptions);
    m_cameras->faults() = options.faults;

    Settings settings = Settings::builtIn();
    settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = m_sandbox.baseUrl();
    Module::Options module;
    module.cameraService = m_cameras.get();
    module.settings = settings;
    addCaptureLayer(module);
    m_shell.reset(waitForTask(Module::main(std::move(module))));
    m_shell->resize(390, 844);
    m_shell->show();
    AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, m_sandbox.baseUrl() + QStringLiteral("kro/"),
                                    QStringLiteral("sandbox-kro-key"), QStringLiteral("sandbox-kro-csrf"),
                                    QStringLiteral("dev"));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-liveness"));
    NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
}

LivenessBench::~LivenessBench()
{
    m_shell.reset();
    // Releases started by the pages' disposal finish before the cameras go.
    QTest::qWait(50);
    Console::setSink({});
}

Page *LivenessBench::open(const QString &route)
{
    NavigatorHelper::pushNamed(context(), route);
    QCoreApplication::processEvents();
    return topPage();
}

Page *LivenessBench::topPage() const
{
    const QList<const Route *> routes = m_shell->navigator().routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        if ((*it)->kind() == RouteKind::Page)
            return qobject_cast<Page *>((*it)->widget());
    return nullptr;
}

LivenessPage *LivenessBench::livenessPage() const
{
    return qobject_cast<LivenessPage *>(topPage());
}

QString LivenessBench::topRoute() const
{
    const Route *top = m_shell->navigator().top();
    return top ? top->settings().name.value_or(QString()) : QString();
}

QStringList LivenessBench::routeNames() const
{
    QStringList names;
    for (const Route *route : m_shell->navigator().routes())
        names << route->settings().name.value_or(QStringLiteral("<unnamed>"));
    return names;
}

QList<EKycAlertDialog *> LivenessBench::dialogs() const
{
    QList<EKycAlertDialog *> shown;
    for (const Route *route : m_shell->navigator().routes())
        if (auto *dialog = qobject_cast<EKycAlertDialog *>(route->widget()))
            shown << dialog;
    return shown;
}

bool LivenessBench::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

bool LivenessBench::waitForCamera()
{
    m_clock.advance(600);
    return waitFor([this] {
        LivenessPage *page = livenessPage();
        return page && page->session() && page->session()->isCameraReady();
    });
}

bool LivenessBench::startRecording(bool tap)
{
    LivenessPage *page = livenessPage();
    if (!page || !ScriptedFaceAnalysis::current())
        return false;
    // Past any quiet interval of the button's throttle.
    m_clock.advance(1000);
    ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
    QCoreApplication::processEvents();
    if (tap) {
        InkWell *record = page->view()->recordButton();
        tapAt(m_shell.get(), record->mapTo(m_shell.get(), record->rect().center()));
    } else {
        fireAndForget(page->session()->startVideoRecording());
    }
    const bool started = waitFor([page] {
        return page->session() && page->session()->controller()
            && page->session()->controller()->value().isRecordingVideo && page->session()->step() == -1;
    });
    if (!started)
        qWarning() << "not recording:" << routeNames() << toasts() << m_console.mid(m_console.size() - 8);
    return started;
}

void LivenessBench::runCountdown()
{
    for (int tick = 0; tick < 8; ++tick)
        m_clock.advance(1000);
}

QImage LivenessBench::picture(const QString &name)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = m_shell->grab().toImage();
    const QDir folder(qEnvironmentVariable("EKYC_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/gallery/capture"));
    folder.mkpath(QStringLiteral("."));
    if (!image.save(folder.filePath(name + QStringLiteral(".png"))))
        qWarning("could not write %s.png", qPrintable(name));
    return image;
}

QStringList LivenessBench::toasts() const
{
    QStringList shown;
    for (const QLabel *label : m_shell->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        const bool error = label->styleSheet().contains(QStringLiteral("225, 7, 0"));
        shown << (error ? QStringLiteral("error: ") : QStringLiteral("normal: ")) + label->text();
    }
    return shown;
}

QStringList LivenessBench::events() const
{
    QStringList names;
    for (const MethodCall &call : m_host.calls(QStringLiteral("event")))
        names << call.method;
    return names;
}

QJsonArray LivenessBench::received(const QString &route) const
{
    QJsonArray requests;
    for (const QJsonValue &request : m_sandbox.received())
        if (request.toObject().value(u"route").toString() == route)
            requests.append(request);
    return requests;
}

} // namespace ekyc::test
