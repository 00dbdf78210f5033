#include "analysis/ImageUtils.h"

#include "analysis/tflite/CpuDispatch.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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

int quarterTurn(int degrees)
{
    const int turn = ((degrees % 360) + 360) % 360;
    if (turn % 90 != 0)
        throw std::invalid_argument("rotation must be a multiple of 90 degrees");
    return turn;
}

// Where pixel (x, y) of the unturned picture lands in the turned image.
struct Placement
{
    quint32 *first;
    qsizetype xStep;
    qsizetype yStep;

    quint32 *at(int x, int y) const { return first + x * xStep + y * yStep; }
};

// Makes `image` the RGBA image of a width x height picture turned clockwise by `turn` degrees. Its
// pixel memory is kept when it already has that size and nobody else holds it (a shared one would be
// copied first): a fresh multi-MB image costs more in page faults than filling it does.
Placement prepareTurned(QImage &image, int width, int height, int turn)
{
    const bool sideways = turn == 90 || turn == 270;
    const int turnedWidth = sideways ? height : width;
    const int turnedHeight = sideways ? width : height;
    if (image.width() != turnedWidth || image.height() != turnedHeight
        || image.format() != QImage::Format_RGBA8888 || !image.isDetached())
        image = newImage(turnedWidth, turnedHeight);
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    const qsizetype row = image.bytesPerLine() / 4;
    switch (turn) {
    case 90: return {bits + turnedWidth - 1, row, -1};
    case 180: return {bits + (turnedHeight - 1) * row + turnedWidth - 1, -1, -row};
    case 270: return {bits + (turnedHeight - 1) * row, -row, 1};
    default: return {bits, 1, row};
    }
}

// Calls pixel(x, y) for every pixel of a width x height picture. Bands of rows are walked column by
// column, so a turned image is written a cache line at a time.
template<typename Pixel>
void forEachPixel(int width, int height, Pixel pixel)
{
    constexpr int band = 16;
    for (int top = 0; top < height; top += band) {
        const int bottom = std::min(top + band, height);
        for (int x = 0; x < width; ++x)
            for (int y = top; y < bottom; ++y)
                pixel(x, y);
    }
}

// Exact integer forms of the conversion: each channel is a fraction with a power-of-two
// denominator, so adding half a unit and flooring rounds halves up, which equals rounding halves
// away from zero once negative results are clamped to 0. The luma term is a whole number of units,
// so each channel is luma plus a part that depends on the chroma only.
struct ChromaParts
{
    int red, green, blue;
};

EKYC_INLINE ChromaParts chromaParts(int u, int v)
{
    return {(1436 * v - 179 * 1024 + 512) >> 10, 135 + ((65536 - 46549 * u - 93604 * v) >> 17),
            (1814 * u - 227 * 1024 + 512) >> 10};
}

EKYC_INLINE quint32 clampChannel(int v)
{
    return quint32(std::clamp(v, 0, 255));
}

EKYC_INLINE quint32 pixelWord(int y, ChromaParts chroma)
{
    return 0xFF000000u | (clampChannel(y + chroma.blue) << 16) | (clampChannel(y + chroma.green) << 8)
        | clampChannel(y + chroma.red);
}

// The chroma parts of each pixel of a row pair, from its row of chroma samples. Planar (stride 1) and
// interleaved (stride 2) chroma get loops of their own, which the compiler turns into shuffles.
template<int fixedStride>
EKYC_INLINE void chromaLoop(const uchar *u, const uchar *v, qsizetype anyStride, int samples, int16_t *__restrict red,
                            int16_t *__restrict green, int16_t *__restrict blue)
{
    const qsizetype stride = fixedStride ? fixedStride : anyStride;
    for (int c = 0; c < samples; ++c) {
        const ChromaParts parts = chromaParts(u[c * stride], v[c * stride]);
        red[2 * c] = red[2 * c + 1] = int16_t(parts.red);
        green[2 * c] = green[2 * c + 1] = int16_t(parts.green);
        blue[2 * c] = blue[2 * c + 1] = int16_t(parts.blue);
    }
}

EKYC_INLINE void chromaRowBody(const uchar *u, const uchar *v, qsizetype stride, int samples, int16_t *red,
                               int16_t *green, int16_t *blue)
{
    if (stride == 1)
        chromaLoop<1>(u, v, stride, samples, red, green, blue);
    else if (stride == 2)
        chromaLoop<2>(u, v, stride, samples, red, green, blue);
    else
        chromaLoop<0>(u, v, stride, samples, red, green, blue);
}

EKYC_DISPATCH(chromaRow,
              (const uchar *u, const uchar *v, qsizetype stride, int samples, int16_t *red, int16_t *green, int16_t *blue),
              (u, v, stride, samples, red, green, blue))

// One row of pixel words, written so the compiler turns it into whole-register steps.
EKYC_INLINE void pixelRowBody(const uchar *__restrict luma, const int16_t *__restrict red,
                              const int16_t *__restrict green, const int16_t *__restrict blue, int width,
                              quint32 *__restrict out)
{
    for (int x = 0; x < width; ++x)
        out[x] = pixelWord(luma[x], {red[x], green[x], blue[x]});
}

EKYC_DISPATCH(pixelRow,
              (const uchar *luma, const int16_t *red, const int16_t *green, const int16_t *blue, int width, quint32 *out),
              (luma, red, green, blue, width, out))

// Copies a band of converted rows into the turned image, walking the turned image's rows.
void placeBand(const quint32 *band, int width, int rows, int top, const Placement &to)
{
    if (to.xStep == 1 || to.xStep == -1) {
        for (int y = 0; y < rows; ++y) {
            quint32 *out = to.at(0, top + y);
            const quint32 *in = band + qsizetype(y) * width;
            for (int x = 0; x < width; ++x)
                out[x * to.xStep] = in[x];
        }
        return;
    }
    // A quarter turn: 4 x 4 blocks transposed in registers, each column stored as one row of the image.
    using Words = quint32 __attribute__((vector_size(16)));
    const auto load = [&](int x, int y) {
        Words w;
        std::memcpy(&w, band + qsizetype(y) * width + x, sizeof w);
        return w;
    };
    const bool down = to.yStep == 1;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        int y = 0;
        for (; y + 4 <= rows; y += 4) {
            const Words r0 = load(x, y), r1 = load(x, y + 1), r2 = load(x, y + 2), r3 = load(x, y + 3);
            const Words t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
            const Words t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
            const Words columns[4] = {__builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
                                      __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7)};
            for (int k = 0; k < 4; ++k) {
                const Words c = down ? columns[k] : __builtin_shufflevector(columns[k], columns[k], 3, 2, 1, 0);
                std::memcpy(to.at(x + k, top + y + (down ? 0 : 3)), &c, sizeof c);
            }
        }
        for (; y < rows; ++y)
            for (int k = 0; k < 4; ++k)
                *to.at(x + k, top + y) = band[qsizetype(y) * width + x + k];
    }
    for (; x < width; ++x)
        for (int y = 0; y < rows; ++y)
            *to.at(x, top + y) = band[qsizetype(y) * width + x];
}

void convertYUV420(const CameraImage &frame, int turn, QImage &image)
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
    const Placement to = prepareTurned(image, width, height, turn);
    // The two rows of a chroma row share its parts, expanded to one per pixel. A turned image is
    // written from bands of converted rows, a cache line at a time.
    const int samples = (width + 1) / 2;
    const auto parts = std::make_unique_for_overwrite<int16_t[]>(std::size_t(3) * 2 * samples);
    int16_t *red = parts.get(), *green = red + 2 * samples, *blue = green + 2 * samples;
    constexpr int band = 16;
    const auto rows = std::make_unique_for_overwrite<quint32[]>(turn ? std::size_t(band) * width : 0);
    for (int top = 0; top < height; top += band) {
        const int bottom = std::min(top + band, height);
        for (int y = top; y < bottom; ++y) {
            if (y % 2 == 0) {
                const qsizetype chroma = uvRowStride * (y / 2);
                chromaRow(uBytes + chroma, vBytes + chroma, uvPixelStride, samples, red, green, blue);
            }
            quint32 *out = turn ? rows.get() + qsizetype(y - top) * width : to.at(0, y);
            pixelRow(yBytes + y * yRowStride, red, green, blue, width, out);
        }
        if (turn)
            placeBand(rows.get(), width, bottom - top, top, to);
    }
}

void convertBGRA8888(const CameraImage &frame, int turn, QImage &image)
{
    if (frame.planes.empty())
        throw std::invalid_argument("BGRA 8888 frame has no plane");
    const Plane &plane = frame.planes[0];
    const int width = plane.width.value_or(frame.width);
    const int height = plane.height.value_or(frame.height);
    const qsizetype rowStride = std::max<qsizetype>(plane.bytesPerRow, qsizetype(width) * 4);
    requirePlaneSize(plane, rowStride * (height - 1) + qsizetype(width) * 4, "BGRA");
    const auto *bytes = reinterpret_cast<const uchar *>(plane.bytes.constData());
    // Red and blue go to their own places, so models and saved pictures see true colours.
    const Placement to = prepareTurned(image, width, height, turn);
    forEachPixel(width, height, [&](int x, int y) {
        const uchar *in = bytes + y * rowStride + 4 * x;
        *to.at(x, y) = quint32(in[2]) | quint32(in[1]) << 8 | quint32(in[0]) << 16 | quint32(in[3]) << 24;
    });
}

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
    QImage image;
    convertCameraImage(frame, 0, image);
    return image;
}

void ImageUtils::convertCameraImage(const CameraImage &frame, int degrees, QImage &image)
{
    switch (frame.format) {
    case ImageFormatGroup::yuv420: return convertYUV420(frame, quarterTurn(degrees), image);
    case ImageFormatGroup::bgra8888: return convertBGRA8888(frame, quarterTurn(degrees), image);
    default: image = QImage();
    }
}

QImage ImageUtils::convertYUV420ToImage(const CameraImage &frame)
{
    QImage image;
    convertYUV420(frame, 0, image);
    return image;
}

quint32 ImageUtils::yuv2rgb(int y, int u, int v)
{
    return pixelWord(y, chromaParts(u, v));
}

QImage ImageUtils::convertBGRA8888ToImage(const CameraImage &frame)
{
    QImage image;
    convertBGRA8888(frame, 0, image);
    return image;
}

QImage ImageUtils::rotate(const QImage &image, int degrees)
{
    const int turn = quarterTurn(degrees);
    if (turn == 0)
        return image;
    // Qt's y axis points down, so a positive angle turns clockwise on screen.
    return image.transformed(QTransform().rotate(turn));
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

std::vector<float> ImageUtils::toInputTensor(const QImage &image, int width, int height, float mean, float std)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw std::invalid_argument("no picture for the model");
    const QImage rgba = image.format() == QImage::Format_RGBA8888
        ? image
        : image.convertToFormat(QImage::Format_RGBA8888);
    const std::vector<int> xs = nearestIndices(rgba.width(), width);
    const std::vector<int> ys = nearestIndices(rgba.height(), height);
    std::vector<float> tensor(std::size_t(std::max(width, 0)) * std::max(height, 0) * 3);
    float *out = tensor.data();
    for (int y = 0; y < height; ++y) {
        const uchar *row = rgba.constScanLine(ys[y]);
        for (int x = 0; x < width; ++x) {
            const uchar *pixel = row + 4 * xs[x];
            *out++ = (pixel[0] - mean) / std;
            *out++ = (pixel[1] - mean) / std;
            *out++ = (pixel[2] - mean) / std;
        }
    }
    return tensor;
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
