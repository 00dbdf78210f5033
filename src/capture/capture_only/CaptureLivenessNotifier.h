#pragma once

#include "capture/liveness/LivenessNotifier.h"
#include "platform/Context.h"

#include <QImage>

#include <QCoro/QCoroTask>

namespace ekyc {

// The capture-only liveness holder: the shared record-button state and message, the last centred
// face kept while recording (kept across visits), and the result sent to the host.
class CaptureLivenessNotifier : public LivenessNotifier
{
    Q_OBJECT
public:
    using LivenessNotifier::LivenessNotifier;

    // Null until a face was kept.
    const QImage &captureLivenessImage() const { return m_captureLivenessImage; }
    void setCaptureLivenessImage(const QImage &image);
    // Keeps nothing; tells the listeners a recording began.
    void setIsCapturedLivenessImage() { notifyListeners(); }

    // Sends the video to the back-office service, writes the kept face as "liveness.jpg" and hands
    // the result to the host without waiting for its answer. With no face kept the result's image
    // path is empty. Throws when the upload, the answer or the file fails; nothing is sent or written
    // then, and the video is deleted. Once `upload` is no longer current (the page closed, or the
    // module) the request is aborted and the video deleted at once; nothing goes to the host.
    QCoro::Task<> sendResult(Context context, QString videoPath, NewestUpload::Ticket upload);

private:
    QImage m_captureLivenessImage;
};

} // namespace ekyc
