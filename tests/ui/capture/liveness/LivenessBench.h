#pragma once

#include "FakeClock.h"
#include "FakeHost.h"
#include "SandboxBackend.h"
#include "ScriptedFaceAnalysis.h"

#include "capture/liveness/LivenessPage.h"
#include "components/EKycAlertDialog.h"
#include "platform/AppShell.h"
#include "platform/camera/FileCameraService.h"

#include <QJsonArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace ekyc::test {

// The module with the capture layer on a fake clock, a file-fed camera (a back and a front camera
// showing a plain picture), scripted face verdicts, the fake host and the sandbox's
// "capture-liveness.json" scenario.
class LivenessBench
{
public:
    struct Options
    {
        QStringList cameraFolders{QStringLiteral("back-90"), QStringLiteral("front-270")};
        FileCameraFaults faults;
        // What the cameras show, one picture per frame in a loop; a plain skin-coloured picture
        // when empty.
        QList<QImage> pictures;
        // False: the real face analysis with the app's models.
        bool scriptedAnalysis = true;
    };

    LivenessBench();
    explicit LivenessBench(Options options);
    ~LivenessBench();

    FakeClock &clock() { return m_clock; }
    FakeHost &host() { return m_host; }
    AppShell &shell() { return *m_shell; }
    Context context() const { return Context::of(&m_shell->navigator()); }
    SandboxBackend &sandbox() { return m_sandbox; }
    FileCameraService &cameras() { return *m_cameras; }

    // Pushes the route by name and returns the page on top.
    Page *open(const QString &route);
    Page *topPage() const;
    LivenessPage *livenessPage() const;
    QString topRoute() const;
    QStringList routeNames() const;
    // The dialogs on the navigator, bottom first.
    QList<EKycAlertDialog *> dialogs() const;

    // Lets the first reset run and waits until the liveness page's camera is open.
    bool waitForCamera();
    // A VALID verdict past the throttles, a tap on the record button (or, under a dialog, the
    // page's own start), until the recording runs.
    bool startRecording(bool tap = true);
    // Runs the count-down to its end (eight ticks).
    void runCountdown();
    // Waits (in real time, for HTTP and the camera) until `done` holds.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);

    // Renders the module's screen to <build>/gallery/capture/<name>.png and returns the picture.
    QImage picture(const QString &name);

    // "error: <text>" or "normal: <text>", oldest first.
    QStringList toasts() const;
    const QStringList &console() const { return m_console; }
    // The event names the host received, in order.
    QStringList events() const;
    // Requests the sandbox received on a route ("POST user-api/...").
    QJsonArray received(const QString &route) const;

private:
    FakeClock m_clock;
    FakeHost m_host;
    std::optional<ScriptedFaceAnalysis::Installed> m_analysis;
    QTemporaryDir m_pictures;
    SandboxBackend m_sandbox;
    std::unique_ptr<FileCameraService> m_cameras;
    std::unique_ptr<AppShell> m_shell;
    QStringList m_console;
};

} // namespace ekyc::test
