#pragma once

#include "analysis/SdkConfig.h"
#include "platform/camera/CameraImage.h"

#include <QImage>

namespace ekyc {

// Image helpers of the analysis. Images are QImage::Format_RGBA8888: in memory red, green, blue,
// alpha, so a pixel read as a little-endian word has red in its lowest byte. Operations that cannot
// produce an image throw std::invalid_argument.
class ImageUtils
{
public:
    // A null image for a format other than YUV 4:2:0 and BGRA 8888.
    static QImage convertCameraImage(const CameraImage &frame);
    // The frame turned clockwise by `degrees` (a multiple of 90) in the same pass, written into
    // `image`, whose pixel memory is reused when it has the size and is not shared. `image` becomes
    // null for a format other than YUV 4:2:0 and BGRA 8888.
    static void convertCameraImage(const CameraImage &frame, int degrees, QImage &image);
    static QImage convertYUV420ToImage(const CameraImage &frame);
    static QImage convertBGRA8888ToImage(const CameraImage &frame);
    // The pixel word: alpha in the top byte, then blue, green, red in the lowest byte.
    static quint32 yuv2rgb(int y, int u, int v);

    // Turns the picture clockwise by a multiple of 90 degrees.
    static QImage rotate(const QImage &image, int degrees);
    // The part of the image under the mask, with the picture covering the screen as the preview does.
    static QRect cropRect(QSize imageSize, const SdkConfig &config);
    static QImage cropImage(const QImage &image, const SdkConfig &config);
    // Scales to a width of targetWidth (narrower than targetWidth:targetHeight) or a height of
    // targetHeight (that shape or wider), nearest neighbour.
    static QImage resize(const QImage &image, int targetWidth, int targetHeight);
    static QImage copyResize(const QImage &image, int width, int height);

    // A JPEG still with its EXIF orientation applied, so the picture is upright.
    static QImage decodeJpeg(const QByteArray &bytes);

    // A model input: the red, green and blue values of the image stretched to width x height by nearest
    // neighbour, each as (value - mean) / std. Throws on an empty image.
    static std::vector<float> toInputTensor(const QImage &image, int width, int height, float mean = 0.0f,
                                            float std = 1.0f);

    // For nearest-neighbour sampling: the source index of each of `to` target indices.
    static std::vector<int> nearestIndices(int from, int to);
};

} // namespace ekyc
