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
            // The server failed without judging it (time-out, server error, no answer it can read).
            failed,
        };
        Verdict verdict = failed;
        // The server's message: of a refused video, or of a failed answer that carries one.
        QString message;
    };

    using LivenessNotifier::LivenessNotifier;

    // Sends the recorded video. Only a 200 answer judges it: "SUCCESS" accepts it (sends
    // "REGISTER_eKYC_VIDEO" and shows "Thành công"), any other status refuses it; every other status
    // code is a failure (the upload has shown its toast). Throws when no answer came or a 200 answer
    // cannot be decoded. Once `upload` is abandoned its request is aborted (it throws, showing
    // nothing), and an answer already in is not judged and changes nothing.
    QCoro::Task<UploadResult> uploadVideo(Context context, QString file, NewestUpload::Ticket upload);
};

} // namespace ekyc
