#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace ekyc {

// Pixel layout of a camera frame: Android delivers YUV 4:2:0, iOS BGRA 8888.
enum class ImageFormatGroup { unknown, yuv420, bgra8888, jpeg, nv21 };

struct Plane
{
    QByteArray bytes;
    int bytesPerRow = 0;
    std::optional<int> bytesPerPixel;
    std::optional<int> width;
    std::optional<int> height;
};

// One frame of the camera's image stream. The planes own their bytes, so a frame can be kept or
// handed to another thread after the camera has reused its buffers.
struct CameraImage
{
    ImageFormatGroup format = ImageFormatGroup::unknown;
    int width = 0;
    int height = 0;
    std::vector<Plane> planes;
};

} // namespace ekyc
