#pragma once

#include "capture/NewestUpload.h"
#include "capture/liveness/LivenessPage.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace ekyc {

// Route "/step_three_liveness": records the face video with the head-turn hints and uploads it; an
// accepted video opens step 4.1, a refused one offers another try (the third refusal of a visit also
// says there were too many). A failure of the server or the connection offers another try without
// counting it.
class EKycStepThreeLiveness : public LivenessPage
{
    Q_OBJECT
public:
    using LivenessPage::LivenessPage;

    int errorCount() const { return m_errorCount; }

    static inline const QString defaultErrorMessage =
        QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại");

protected:
    LivenessNotifier &holder() override;
    void recordingStarted() override;
    void countdownEnded() override;
    void closeTapped() override;

private:
    static QCoro::Task<> finishRecording(QPointer<EKycStepThreeLiveness> page);
    static QCoro::Task<> handleVideoError(QPointer<EKycStepThreeLiveness> page, QString message,
                                          NewestUpload::Ticket upload);
    static QCoro::Task<> close(QPointer<EKycStepThreeLiveness> page);
    void showLivenessErrorDialog();

    int m_errorCount = 0;
};

} // namespace ekyc
