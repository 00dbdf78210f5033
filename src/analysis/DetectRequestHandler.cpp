/*
 * Runs one detection request. It builds a Detector on the request's interpreter, converts the
 * frame upright, then detects faces first in the whole frame and then in its mask crop.
 */
#include "analysis/DetectRequestHandler.h"

#include "analysis/Detector.h"
#include "analysis/ImageUtils.h"

#include <stdexcept>

namespace ekyc {

DetectionReply DetectRequestHandler::handle(const IsolateData &request)
{
    DetectionReply reply;
    try {
        // A new Detector is built for each request, and a missing or mismatched interpreter throws
        // here and becomes the reply's error. Once built it always has an interpreter, so the
        // predict results below are never empty.
        const Detector detector(request.interpreter);
        const int turn = request.platform == Platform::Android ? request.sdkConfig.camera.sensorOrientation : 0;
        ImageUtils::convertCameraImage(request.cameraImage, turn, m_image);
        if (m_image.isNull())
            throw std::invalid_argument("camera frame format is not handled");
        reply.allFaces = *detector.predict(m_image);
        reply.crop = ImageUtils::cropImage(m_image, request.sdkConfig);
        reply.facesInMask = *detector.predict(reply.crop);
        reply.image = m_image;
    } catch (const std::exception &e) {
        // Reset so that a failure partway through leaves no partial results beside the error.
        reply = DetectionReply{};
        reply.error = QString::fromUtf8(e.what());
    }
    return reply;
}

} // namespace ekyc
