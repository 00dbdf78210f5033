#include "capture/liveness/LivenessPage.h"

#include "capture/liveness/LivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "platform/FireAndForget.h"

namespace ekyc {

LivenessPage::LivenessPage(QList<CameraDescription> cameras, QWidget *parent)
    : Page(parent)
    , m_cameras(std::move(cameras))
    , m_view(new LivenessView(this))
{
    connect(m_view, &LivenessView::recordTapped, this, guardedHandler(this, [this] {
        if (m_session)
            fireAndForget(m_session->startVideoRecording());
    }));
    connect(m_view, &LivenessView::switchTapped, this, guardedHandler(this, [this] {
        if (m_session)
            m_session->switchCamera();
    }));
    connect(m_view, &LivenessView::closeTapped, this, guardedHandler(this, [this] { closePressed(); }));
}

void LivenessPage::closePressed()
{
    // A second tap while the camera is being released would navigate twice.
    if (m_isLeaving)
        return;
    m_isLeaving = true;
    if (m_holder)
        m_holder->cancelUpload();
    closeTapped();
}

bool LivenessPage::handleSystemBack()
{
    closePressed();
    return true;
}

void LivenessPage::initState()
{
    LivenessNotifier &notifier = holder();
    m_holder = &notifier;
    // A new visit starts from a clean slate rather than the last visit's verdict.
    notifier.clearData();
    LivenessSession::Hooks hooks;
    hooks.recordingStarted = [this] { recordingStarted(); };
    hooks.countdownEnded = [this] { countdownEnded(); };
    hooks.centredFace = [this](const QImage &crop) { centredFace(crop); };
    m_session = new LivenessSession(context(), notifier, m_cameras, std::move(hooks), this);
    connect(m_session, &LivenessSession::changed, this, &Page::markNeedsBuild);
    m_session->start();
}

void LivenessPage::build()
{
    if (!m_session)
        return;
    if (!m_session->hasAnalysis())
        m_session->initAnalysis(QSizeF(window()->size()));
    const LivenessNotifier &notifier = holder();
    LivenessView::State state;
    state.controller = m_session->controller();
    state.isCameraReady = m_session->isCameraReady();
    state.countdown = m_session->countdown();
    state.captureButtonState = notifier.captureButtonState();
    state.livenessMessage = notifier.livenessMessage();
    // The message panel says why nothing happens, and the button looks as idle as it is.
    if (m_session->hasCameraFailed()) {
        state.captureButtonState = LivenessNotifier::notReady;
        state.livenessMessage = CaptureCamera::cannotOpenText;
    }
    m_view->configure(state);
}

void LivenessPage::dispose()
{
    if (m_holder)
        m_holder->cancelUpload();
    // The count-down, the analysis workers and the camera end with the visit.
    delete m_session;
    m_session = nullptr;
}

void LivenessPage::resizeEvent(QResizeEvent *)
{
    m_view->setGeometry(rect());
}

} // namespace ekyc
