#pragma once

#include "capture/liveness/LivenessNotifier.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// The flow's liveness holder: the shared record-button state and message, and the video upload.
class EKycStepThreeLivenessNotifier : public LivenessNotifier
{
    Q_OBJECT
public:
    struct UploadResult
    {
        enum Verdict {
            accepted,
            // The server judged the video and refused it: an attempt of the customer.
            refused,
            // The server failed without judging it.
            failed,
        };
        Verdict verdict = failed;
        // The server's message of a refused video.
        QString message;
    };

    using LivenessNotifier::LivenessNotifier;

    // Sends the recorded video; an accepted one sends "REGISTER_eKYC_VIDEO" and shows "Thành công".
    // Only an answer with status code 200 accepts it. Throws when the answer cannot be decoded (the
    // upload has shown its toast for a failed status). An answer that comes once `upload` is no
    // longer current is not judged and changes nothing.
    QCoro::Task<UploadResult> uploadVideo(Context context, QString file, NewestUpload::Ticket upload);
};

} // namespace ekyc
