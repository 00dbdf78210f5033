/*
 * Runs each detection request on the InferenceWorker's thread and posts the reply back to the
 * receiver's thread as a queued call. The handler is copied into that call and the reply is moved
 * in.
 */
#include "analysis/DetectIsolate.h"

#include <QMetaObject>

namespace ekyc {

DetectIsolate::DetectIsolate(QObject *receiver, ReplyHandler onReply)
    : m_receiver(receiver)
    , m_onReply(std::move(onReply))
{
}

void DetectIsolate::send(IsolateData request)
{
    // The task captures `this`, so this object must outlive every task it has posted.
    m_worker.post([this, request = std::move(request)] {
        DetectionReply reply = m_handler.handle(request);
        QMetaObject::invokeMethod(
            m_receiver, [onReply = m_onReply, reply = std::move(reply)] { onReply(reply); }, Qt::QueuedConnection);
    });
}

} // namespace ekyc
