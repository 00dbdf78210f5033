/*
 * Sets up the liveness and capture pages on a CaptureBench: the constructor writes the camera
 * frames to disk, installs scripted face analysis when asked, starts the module with a 5 fps file
 * camera on a 390x844 screen and points uploads at the sandbox; the destructor stops the module
 * while the fake clock, host and analysis members still exist. The helpers read the navigator's
 * routes to find the top page, names and dialogs, move the fake clock through camera start,
 * recording and the count-down, grab the shell into a PNG, and filter the fake host's calls.
 */
#include "LivenessBench.h"

#include "GalleryFolder.h"
#include "UiActions.h"

#include "capture/liveness/LivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "platform/FireAndForget.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace ekyc::test {

LivenessBench::LivenessBench()
    : LivenessBench(Options())
{
}

LivenessBench::LivenessBench(Options options)
    : CaptureBench(QStringLiteral("capture-liveness.json"))
{
    // Installed before start(), so the pages created afterwards get ScriptedFaceAnalysis objects;
    // m_analysis's destruction puts the previous factory back.
    if (options.scriptedAnalysis)
        m_analysis.emplace();
    QList<QImage> pictures = options.pictures;
    // With no pictures given, one plain 360x640 frame is shown in a loop.
    if (pictures.isEmpty()) {
        QImage plain(360, 640, QImage::Format_RGB32);
        plain.fill(QColor(200, 170, 150));
        pictures << plain;
    }
    // mkpath also creates missing parents; pictures are named frame-00.png, frame-01.png and so
    // on, the index padded to two digits (picture 3 gives frame-03.png).
    for (const QString &folder : options.cameraFolders) {
        QDir().mkpath(picturesFolder().filePath(folder));
        for (int i = 0; i < pictures.size(); ++i)
            pictures[i].save(picturesFolder().filePath(folder + QStringLiteral("/frame-%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    }
    FileCameraService::Options cameraOptions;
    cameraOptions.framesPerSecond = 5;
    start(cameraOptions, options.faults, {390, 844});
    answerUploadsWith({});
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-liveness"));
    // The routing history is process-wide, so entries left by an earlier bench in the same run are
    // cleared here.
    NavigatorHelper::popUntil(context(), QString()); // empties the process-wide history
}

LivenessBench::~LivenessBench()
{
    stop(); // while the fake clock, host and face analysis are still there
}

void LivenessBench::answerUploadsWith(const QString &partnerCode)
{
    // An empty partner code is passed as nullopt rather than an empty value; the upload address is
    // the sandbox's base URL plus "kro/".
    AppConfig::instance().setConfig({}, {}, {}, partnerCode.isEmpty() ? std::nullopt : std::optional(partnerCode), {},
                                    {}, {}, sandbox().baseUrl() + QStringLiteral("kro/"),
                                    QStringLiteral("sandbox-kro-key"), QStringLiteral("sandbox-kro-csrf"),
                                    QStringLiteral("dev"));
}

QStringList LivenessBench::videosOnDisk()
{
    // Lists only files ending in .mp4 directly in the cameras' output folder, by name.
    return QDir(cameras().outputDirectory()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
}

Page *LivenessBench::topPage() const
{
    // Walks from the top route down and returns the first Page route's widget, skipping dialogs
    // above it; null when no page route exists or the widget is no Page.
    const QList<const Route *> routes = shell().navigator().routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        if ((*it)->kind() == RouteKind::Page)
            return qobject_cast<Page *>((*it)->widget());
    return nullptr;
}

LivenessPage *LivenessBench::livenessPage() const
{
    return qobject_cast<LivenessPage *>(topPage());
}

QStringList LivenessBench::routeNames() const
{
    QStringList names;
    for (const Route *route : shell().navigator().routes())
        names << route->settings().name.value_or(QStringLiteral("<unnamed>"));
    return names;
}

QList<EKycAlertDialog *> LivenessBench::dialogs() const
{
    QList<EKycAlertDialog *> shown;
    // Routes are walked bottom to top, so the first dialog in the list is the lowest one.
    for (const Route *route : shell().navigator().routes())
        if (auto *dialog = qobject_cast<EKycAlertDialog *>(route->widget()))
            shown << dialog;
    return shown;
}

bool LivenessBench::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    // qWaitFor processes events and sleeps in real time; the fake clock does not move meanwhile.
    return QTest::qWaitFor(done, timeoutMs);
}

bool LivenessBench::waitForCamera()
{
    // The page's first camera reset is due 600 ms after it opens on the fake clock, so the clock
    // is moved before waiting.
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
    // The VALID verdict enables the record button; processEvents lets the page rebuild before the
    // tap reaches it.
    ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
    QCoreApplication::processEvents();
    if (tap) {
        InkWell *record = page->view()->recordButton();
        // The tap goes to the button's centre mapped into shell coordinates, so anything drawn
        // over it receives the tap instead.
        tapAt(&shell(), record->mapTo(&shell(), record->rect().center()));
    } else {
        fireAndForget(page->session()->startVideoRecording());
    }
    // Recording counts as started once the controller reports it and the session's step is -1.
    const bool started = waitFor([page] {
        return page->session() && page->session()->controller()
            && page->session()->controller()->value().isRecordingVideo && page->session()->step() == -1;
    });
    if (!started)
        qWarning() << "not recording:" << routeNames() << toasts() << console().mid(console().size() - 8);
    return started;
}

void LivenessBench::runCountdown()
{
    // Eight one-second ticks: seven take the count-down from 7 to 0 and the eighth stops and sends
    // the video.
    for (int tick = 0; tick < 8; ++tick)
        m_clock.advance(1000);
}

QImage LivenessBench::picture(const QString &name)
{
    // Two passes so events posted while the first pass runs are handled before the grab.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = shell().grab().toImage();
    const QDir folder = galleryFolder(QStringLiteral("capture"));
    // A failed save only warns; the grabbed picture is returned either way.
    if (!image.save(folder.filePath(name + QStringLiteral(".png"))))
        qWarning("could not write %s.png", qPrintable(name));
    return image;
}

QStringList LivenessBench::events() const
{
    return m_host.methods(QStringLiteral("event"));
}

QList<MethodCall> LivenessBench::captureResults() const
{
    QList<MethodCall> sent;
    // Of the host's "close" calls only those with method close_capture are kept, in the order
    // received.
    for (const MethodCall &call : m_host.calls(QStringLiteral("close")))
        if (call.method == QLatin1String("close_capture"))
            sent << call;
    return sent;
}

} // namespace ekyc::test
