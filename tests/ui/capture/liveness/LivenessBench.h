#pragma once

#include "CaptureBench.h"
#include "FakeClock.h"
#include "FakeHost.h"
#include "ScriptedFaceAnalysis.h"

#include "capture/liveness/LivenessPage.h"
#include "components/EKycAlertDialog.h"

#include <functional>
#include <optional>

namespace ekyc::test {

// The module with the capture layer on a fake clock, a file-fed camera (a back and a front camera
// showing a plain picture), scripted face verdicts, the fake host and the sandbox's
// "capture-liveness.json" scenario.
class LivenessBench : public CaptureBench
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
    ~LivenessBench() override;

    // Picks the sandbox's answer for the flow's video upload (the partnerCode header).
    void answerUploadsWith(const QString &partnerCode);
    // The videos the cameras recorded that are still on disk.
    QStringList videosOnDisk();

    FakeClock &clock() { return m_clock; }
    FakeHost &host() { return m_host; }

    // The page on top, under any dialogs.
    Page *topPage() const override;
    LivenessPage *livenessPage() const;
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

    // The event names the host received, in order.
    QStringList events() const;
    // The results the capture-only pages handed the host ("close_capture"), oldest first.
    QList<MethodCall> captureResults() const;

private:
    FakeClock m_clock;
    FakeHost m_host;
    std::optional<ScriptedFaceAnalysis::Installed> m_analysis;
};

} // namespace ekyc::test
