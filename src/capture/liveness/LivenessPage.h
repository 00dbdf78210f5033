#pragma once

#include "platform/Page.h"
#include "platform/camera/CameraDescription.h"

#include <QPointer>

namespace ekyc {

class LivenessNotifier;
class LivenessSession;
class LivenessView;

// What both liveness pages are: the recording view driven by one session per visit, which ends with
// the page. Each page names its holder and says what a recording start, the end of the count-down and
// the close button do. Leaving the page, by its close button or any other way, drops the answer of a
// video still on its way.
class LivenessPage : public Page
{
    Q_OBJECT
public:
    explicit LivenessPage(QList<CameraDescription> cameras, QWidget *parent = nullptr);

    LivenessView *view() const { return m_view; }
    // Null once the page is disposed.
    LivenessSession *session() const { return m_session; }

protected:
    // The page's root holder, listened to.
    virtual LivenessNotifier &holder() = 0;
    virtual void recordingStarted() = 0;
    virtual void countdownEnded() = 0;
    virtual void centredFace(const QImage &) {}
    // Runs for a tap (or the system back) while the page is not already leaving; allowLeavingAgain()
    // ends that.
    virtual void closeTapped() = 0;
    void allowLeavingAgain() { m_isLeaving = false; }

    void initState() override;
    void build() override;
    void dispose() override;
    void resizeEvent(QResizeEvent *event) override;
    bool handleSystemBack() override;

private:
    // The close button, also the system back.
    void closePressed();

    QList<CameraDescription> m_cameras;
    LivenessView *m_view;
    QPointer<LivenessNotifier> m_holder;
    LivenessSession *m_session = nullptr;
    bool m_isLeaving = false;
};

} // namespace ekyc
