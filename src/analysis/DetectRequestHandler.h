#pragma once

#include "analysis/IsolateData.h"

#include <QImage>

namespace ekyc {

// Handles the detection worker's requests, one at a time on one thread: the faces of the whole
// frame and of its mask crop. The whole-frame image stays for the next request, which reuses its
// memory once nobody else holds it.
class DetectRequestHandler
{
public:
    // Never throws: a failed request is answered with its error.
    DetectionReply handle(const IsolateData &request);

private:
    QImage m_image;
};

} // namespace ekyc
