#pragma once

#include "analysis/DetectRequestHandler.h"
#include "analysis/InferenceWorker.h"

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

private:
    QObject *m_receiver;
    ReplyHandler m_onReply;
    // Used on the worker thread only.
    DetectRequestHandler m_handler;
    InferenceWorker m_worker;
};

} // namespace ekyc
