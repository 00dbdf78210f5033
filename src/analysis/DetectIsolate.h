#pragma once

#include "analysis/InferenceWorker.h"
#include "analysis/IsolateData.h"

#include <functional>

namespace ekyc {

// The face detection worker: for each frame, the faces of the whole frame and of its mask crop.
// Every request is answered, a failed one with its error; answers reach `onReply` on the thread of
// `receiver`.
class DetectIsolate
{
public:
    using ReplyHandler = std::function<void(const DetectionReply &)>;

    DetectIsolate(QObject *receiver, ReplyHandler onReply);

    void send(IsolateData request);

    // One request, on the calling thread; never throws.
    static DetectionReply handle(const IsolateData &request);

private:
    QObject *m_receiver;
    ReplyHandler m_onReply;
    InferenceWorker m_worker;
};

} // namespace ekyc
