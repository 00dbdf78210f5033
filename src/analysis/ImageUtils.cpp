#include "analysis/ImageUtils.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ekyc {

namespace {

QImage newImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("camera frame has no pixels");
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::invalid_argument("camera frame is too large");
    return image;
}

void requirePlaneSize(const Plane &plane, qsizetype needed, const char *what)
{
    if (plane.bytes.size() < needed)
        throw std::invalid_argument(std::string("camera frame's ") + what + " plane is too short");
}

// Exact integer forms of the conversion: each channel is a fraction with a power-of-two
// denominator, so adding half a unit and flooring rounds halves up, which equals rounding halves
// away from zero once negative results are clamped to 0.
inline uchar clampChannel(int v)
{
    return uchar(std::clamp(v, 0, 255));
}

inline int redOf(int y, int v) { return (1024 * y + 1436 * v - 179 * 1024 + 512) >> 10; }
inline int greenOf(int y, int u, int v) { return (131072 * (y + 135) - 46549 * u - 93604 * v + 65536) >> 17; }
inline int blueOf(int y, int u) { return (1024 * y + 1814 * u - 227 * 1024 + 512) >> 10; }

double roundHalfAway(double v)
{
    return std::round(v);
}

int checkedRound(double v)
{
    const double r = roundHalfAway(v);
    if (!std::isfinite(r) || std::abs(r) > 1e9)
        throw std::invalid_argument("mask does not map onto the camera image");
    return int(r);
}

} // namespace

QImage ImageUtils::convertCameraImage(const CameraImage &frame)
{
    switch (frame.format) {
    case ImageFormatGroup::yuv420: return convertYUV420ToImage(frame);
    case ImageFormatGroup::bgra8888: return convertBGRA8888ToImage(frame);
    default: return {};
    }
}

QImage ImageUtils::convertYUV420ToImage(const CameraImage &frame)
{
    if (frame.planes.size() < 3)
        throw std::invalid_argument("YUV 4:2:0 frame needs three planes");
    const Plane &yPlane = frame.planes[0];
    const Plane &uPlane = frame.planes[1];
    const Plane &vPlane = frame.planes[2];
    if (!uPlane.bytesPerPixel)
        throw std::invalid_argument("YUV 4:2:0 frame has no chroma pixel stride");

    const int width = frame.width;
    const int height = frame.height;
    QImage image = newImage(width, height);

    // Rows may be padded: every plane is read with its bytes per row.
    const qsizetype yRowStride = std::max(yPlane.bytesPerRow, width);
    const qsizetype uvRowStride = uPlane.bytesPerRow;
    const qsizetype uvPixelStride = *uPlane.bytesPerPixel;
    if (uvRowStride < 0 || uvPixelStride <= 0)
        throw std::invalid_argument("YUV 4:2:0 frame has invalid chroma strides");
    requirePlaneSize(yPlane, yRowStride * (height - 1) + width, "Y");
    const qsizetype chromaNeeded = uvRowStride * ((height - 1) / 2) + uvPixelStride * ((width - 1) / 2) + 1;
    requirePlaneSize(uPlane, chromaNeeded, "U");
    requirePlaneSize(vPlane, chromaNeeded, "V");

    const auto *yBytes = reinterpret_cast<const uchar *>(yPlane.bytes.constData());
    const auto *uBytes = reinterpret_cast<const uchar *>(uPlane.bytes.constData());
    const auto *vBytes = reinterpret_cast<const uchar *>(vPlane.bytes.constData());

    for (int y = 0; y < height; ++y) {
        const uchar *yRow = yBytes + y * yRowStride;
        const qsizetype uvRow = uvRowStride * (y / 2);
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const qsizetype uvIndex = uvRow + uvPixelStride * (x / 2);
            const int u = uBytes[uvIndex];
            const int v = vBytes[uvIndex];
            const int luma = yRow[x];
            out[0] = clampChannel(redOf(luma, v));
            out[1] = clampChannel(greenOf(luma, u, v));
            out[2] = clampChannel(blueOf(luma, u));
            out[3] = 255;
            out += 4;
        }
    }
    return image;
}

quint32 ImageUtils::yuv2rgb(int y, int u, int v)
{
    const quint32 r = clampChannel(redOf(y, v));
    const quint32 g = clampChannel(greenOf(y, u, v));
    const quint32 b = clampChannel(blueOf(y, u));
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

QImage ImageUtils::convertBGRA8888ToImage(const CameraImage &frame)
{
    if (frame.planes.empty())
        throw std::invalid_argument("BGRA 8888 frame has no plane");
    const Plane &plane = frame.planes[0];
    const int width = plane.width.value_or(frame.width);
    const int height = plane.height.value_or(frame.height);
    QImage image = newImage(width, height);

    const qsizetype rowStride = std::max<qsizetype>(plane.bytesPerRow, qsizetype(width) * 4);
    requirePlaneSize(plane, rowStride * (height - 1) + qsizetype(width) * 4, "BGRA");
    const auto *bytes = reinterpret_cast<const uchar *>(plane.bytes.constData());
    // Red and blue go to their own places, so models and saved pictures see true colours.
    for (int y = 0; y < height; ++y) {
        const uchar *in = bytes + y * rowStride;
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return image;
}

QImage ImageUtils::rotate(const QImage &image, int degrees)
{
    const int quarter = ((degrees % 360) + 360) % 360;
    if (quarter == 0)
        return image;
    if (quarter % 90 != 0)
        throw std::invalid_argument("rotation must be a multiple of 90 degrees");
    // Qt's y axis points down, so a positive angle turns clockwise on screen.
    return image.transformed(QTransform().rotate(quarter));
}

QRect ImageUtils::cropRect(QSize imageSize, const SdkConfig &config)
{
    const double W = imageSize.width();
    const double H = imageSize.height();
    const double sw = config.screenSize.width();
    const double sh = config.screenSize.height();
    const MaskView &mask = config.maskView;

    double xFraction, yFraction, widthFraction, heightFraction;
    if ((sw / sh) * (H / W) < 1) {
        const double scaledWidth = sh * W / H;
        xFraction = (mask.left + (scaledWidth - sw) / 2) / scaledWidth;
        yFraction = mask.top / sh;
        widthFraction = mask.width / scaledWidth;
        heightFraction = mask.height / sh;
    } else {
        const double scaledHeight = sw * H / W;
        xFraction = mask.left / sw;
        yFraction = (mask.top + (scaledHeight - sh) / 2) / scaledHeight;
        widthFraction = mask.width / sw;
        heightFraction = mask.height / scaledHeight;
    }
    return QRect(checkedRound(xFraction * W), checkedRound(yFraction * H), checkedRound(widthFraction * W),
                 checkedRound(heightFraction * H));
}

QImage ImageUtils::cropImage(const QImage &image, const SdkConfig &config)
{
    if (image.isNull())
        throw std::invalid_argument("no image to crop");
    const QRect rect = cropRect(image.size(), config);
    // The start is clamped into the image; the size is cut at the right and bottom edges only.
    const int x = std::clamp(rect.x(), 0, image.width() - 1);
    const int y = std::clamp(rect.y(), 0, image.height() - 1);
    const int width = std::min(rect.width(), image.width() - x);
    const int height = std::min(rect.height(), image.height() - y);
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("the mask crop of the camera image is empty");
    return image.copy(x, y, width, height);
}

QImage ImageUtils::resize(const QImage &image, int targetWidth, int targetHeight)
{
    const double w = image.width();
    const double h = image.height();
    if (image.isNull())
        throw std::invalid_argument("no image to resize");
    if (w / h < double(targetWidth) / targetHeight)
        return copyResize(image, targetWidth, int(roundHalfAway(targetWidth * h / w)));
    return copyResize(image, int(roundHalfAway(targetHeight * w / h)), targetHeight);
}

std::vector<int> ImageUtils::nearestIndices(int from, int to)
{
    std::vector<int> indices(std::size_t(std::max(to, 0)));
    for (int i = 0; i < to; ++i)
        indices[i] = int(qint64(i) * from / to);
    return indices;
}

QImage ImageUtils::copyResize(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        throw std::invalid_argument("cannot resize an empty image");
    const QImage source = image.format() == QImage::Format_RGBA8888
        ? image
        : image.convertToFormat(QImage::Format_RGBA8888);
    QImage result(width, height, QImage::Format_RGBA8888);
    const std::vector<int> xs = nearestIndices(source.width(), width);
    const std::vector<int> ys = nearestIndices(source.height(), height);
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(source.constScanLine(ys[y]));
        auto *out = reinterpret_cast<quint32 *>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[xs[x]];
    }
    return result;
}

QImage ImageUtils::decodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::invalid_argument("not a readable JPEG picture: " + reader.errorString().toStdString());
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace ekyc
