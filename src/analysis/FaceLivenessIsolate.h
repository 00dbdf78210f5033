#pragma once

#include "analysis/InferenceWorker.h"
#include "analysis/IsolateData.h"

#include <functional>

namespace ekyc {

// The face-liveness worker: scores the mask crop once per detection given (no detection: one answer
// without scores). Every request is answered; answers reach `onReply` on the thread of `receiver`.
class FaceLivenessIsolate
{
public:
    using ReplyHandler = std::function<void(const FaceLivenessReply &)>;

    FaceLivenessIsolate(QObject *receiver, ReplyHandler onReply);

    void send(FaceLivenessIsolateData request);

    // One request, on the calling thread; never throws.
    static std::vector<FaceLivenessReply> handle(const FaceLivenessIsolateData &request);

private:
    QObject *m_receiver;
    ReplyHandler m_onReply;
    InferenceWorker m_worker;
};

} // namespace ekyc
