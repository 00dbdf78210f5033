#include "analysis/DetectIsolate.h"

#include "analysis/Detector.h"
#include "analysis/ImageUtils.h"

#include <QMetaObject>

#include <stdexcept>

namespace ekyc {

DetectIsolate::DetectIsolate(QObject *receiver, ReplyHandler onReply)
    : m_receiver(receiver)
    , m_onReply(std::move(onReply))
{
}

void DetectIsolate::send(IsolateData request)
{
    m_worker.post([this, request = std::move(request)] {
        DetectionReply reply = handle(request);
        QMetaObject::invokeMethod(
            m_receiver, [onReply = m_onReply, reply = std::move(reply)] { onReply(reply); }, Qt::QueuedConnection);
    });
}

DetectionReply DetectIsolate::handle(const IsolateData &request)
{
    DetectionReply reply;
    try {
        const Detector detector(request.interpreter);
        QImage image = ImageUtils::convertCameraImage(request.cameraImage);
        if (image.isNull())
            throw std::invalid_argument("camera frame format is not handled");
        if (request.platform == Platform::Android)
            image = ImageUtils::rotate(image, request.sdkConfig.camera.sensorOrientation);
        std::vector<Detection> allFaces = *detector.predict(image);
        QImage crop = ImageUtils::cropImage(image, request.sdkConfig);
        reply.facesInMask = *detector.predict(crop);
        reply.allFaces = std::move(allFaces);
        reply.image = std::move(image);
        reply.crop = std::move(crop);
    } catch (const std::exception &e) {
        reply = DetectionReply{};
        reply.error = QString::fromUtf8(e.what());
    }
    return reply;
}

} // namespace ekyc
