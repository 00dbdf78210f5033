#pragma once

#include "capture/liveness/LivenessPage.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace ekyc {

// Route "/capture_liveness": the capture-only face video. The recording goes to the back-office
// service and the result to the host, whatever the service said; then "/" replaces the page.
class CaptureLiveness : public LivenessPage
{
    Q_OBJECT
public:
    using LivenessPage::LivenessPage;

protected:
    LivenessNotifier &holder() override;
    void initState() override;
    void recordingStarted() override;
    void countdownEnded() override;
    void centredFace(const QImage &crop) override;
    void closeTapped() override;

private:
    static QCoro::Task<> finishRecording(QPointer<CaptureLiveness> page);
    static QCoro::Task<> close(QPointer<CaptureLiveness> page);
    static QCoro::Task<> onBackPressed(QPointer<CaptureLiveness> page);
};

} // namespace ekyc
