/*
 * Runs face-liveness requests on the InferenceWorker's thread. handle turns one request into a
 * list of replies, and send posts each reply as its own queued call, in order, to the receiver's
 * thread.
 */
#include "analysis/FaceLivenessIsolate.h"

#include "analysis/FaceLiveness.h"

#include <QMetaObject>

namespace ekyc {

FaceLivenessIsolate::FaceLivenessIsolate(QObject *receiver, ReplyHandler onReply)
    : m_receiver(receiver)
    , m_onReply(std::move(onReply))
{
}

void FaceLivenessIsolate::send(FaceLivenessIsolateData request)
{
    m_worker.post([this, request = std::move(request)] {
        for (FaceLivenessReply &reply : handle(request)) {
            QMetaObject::invokeMethod(
                m_receiver, [onReply = m_onReply, reply = std::move(reply)] { onReply(reply); },
                Qt::QueuedConnection);
        }
    });
}

std::vector<FaceLivenessReply> FaceLivenessIsolate::handle(const FaceLivenessIsolateData &request)
{
    // A single reply with no scores and no error keeps the rule that every request is answered.
    if (request.detections.empty())
        return {FaceLivenessReply{std::nullopt, request.image, {}}};
    std::vector<FaceLivenessReply> replies;
    for (std::size_t i = 0; i < request.detections.size(); ++i) {
        FaceLivenessReply reply{std::nullopt, request.image, {}};
        try {
            // Each detection gets a new FaceLiveness on the shared interpreter, which scores the
            // whole request image. An exception from construction or from the run becomes that
            // reply's error.
            reply.scores = FaceLiveness(request.interpreter).predict(request.image);
        } catch (const std::exception &e) {
            reply.error = QString::fromUtf8(e.what());
        }
        replies.push_back(std::move(reply));
    }
    return replies;
}

} // namespace ekyc
