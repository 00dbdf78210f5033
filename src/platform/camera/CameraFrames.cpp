#include "platform/camera/CameraFrames.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ekyc::CameraFrames {

namespace {

int normalised(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

QImage turned(const QImage &image, int clockwise)
{
    const int turn = normalised(clockwise);
    if (turn == 0)
        return image;
    return image.transformed(QTransform().rotate(turn));
}

// The plane's bytes, `size` long, written in place when this frame alone holds them: a fresh
// frame-sized buffer costs more in page faults than filling it does.
uchar *planeBuffer(Plane &plane, qsizetype size)
{
    if (plane.bytes.size() != size || !plane.bytes.isDetached())
        plane.bytes = QByteArray(size, Qt::Uninitialized);
    return reinterpret_cast<uchar *>(plane.bytes.data());
}

void yuv420(const QImage &picture, CameraImage &frame)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width() & ~1;
    const int height = rgb.height() & ~1;
    const int chromaWidth = width / 2;
    const int chromaHeight = height / 2;
    frame.format = ImageFormatGroup::yuv420;
    frame.width = width;
    frame.height = height;
    frame.planes.resize(3);
    uchar *yOut = planeBuffer(frame.planes[0], qsizetype(width) * height);
    uchar *uOut = planeBuffer(frame.planes[1], qsizetype(chromaWidth) * chromaHeight);
    uchar *vOut = planeBuffer(frame.planes[2], qsizetype(chromaWidth) * chromaHeight);
    frame.planes[0] = {frame.planes[0].bytes, width, 1, width, height};
    frame.planes[1] = {frame.planes[1].bytes, chromaWidth, 1, chromaWidth, chromaHeight};
    frame.planes[2] = {frame.planes[2].bytes, chromaWidth, 1, chromaWidth, chromaHeight};
    // Full-range BT.601 in 16-bit fixed point, rounded.
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(row));
        uchar *yLine = yOut + qsizetype(row) * width;
        for (int x = 0; x < width; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            yLine[x] = uchar((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
        }
        if (row % 2)
            continue;
        const auto *below = reinterpret_cast<const QRgb *>(rgb.constScanLine(row + 1));
        uchar *uLine = uOut + qsizetype(row / 2) * chromaWidth;
        uchar *vLine = vOut + qsizetype(row / 2) * chromaWidth;
        for (int x = 0; x < chromaWidth; ++x) {
            const QRgb p[4] = {line[2 * x], line[2 * x + 1], below[2 * x], below[2 * x + 1]};
            int r = 0, g = 0, b = 0;
            for (QRgb c : p) {
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            // Sums of four pixels: the shifts divide by 4 as well.
            const int cb = (-11059 * r - 21709 * g + 32768 * b + (128 << 18) + (1 << 17)) >> 18;
            const int cr = (32768 * r - 27439 * g - 5329 * b + (128 << 18) + (1 << 17)) >> 18;
            uLine[x] = uchar(std::clamp(cb, 0, 255));
            vLine[x] = uchar(std::clamp(cr, 0, 255));
        }
    }
}

void bgra8888(const QImage &picture, CameraImage &frame)
{
    // RGB32 is stored B, G, R, 0xFF in memory on the little-endian machines this runs on: opaque BGRA.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    frame.format = ImageFormatGroup::bgra8888;
    frame.width = rgb.width() & ~1;
    frame.height = rgb.height() & ~1;
    const qsizetype row = qsizetype(frame.width) * 4;
    frame.planes.resize(1);
    uchar *out = planeBuffer(frame.planes[0], row * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(out + y * row, rgb.constScanLine(y), std::size_t(row));
    frame.planes[0] = {frame.planes[0].bytes, int(row), 4, frame.width, frame.height};
}

// EXIF orientation tag for a picture that must be turned clockwise by `degrees` to be upright.
quint16 exifOrientation(int degrees)
{
    switch (normalised(degrees)) {
    case 90: return 6;
    case 180: return 3;
    case 270: return 8;
    default: return 1;
    }
}

// An APP1 segment holding a one-entry EXIF directory with the orientation (big-endian TIFF).
QByteArray exifSegment(quint16 orientation)
{
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8) // header, IFD at 8
        + QByteArray("\x00\x01", 2)                                     // one entry
        + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8)             // Orientation, SHORT, count 1
        + QByteArray(1, char(orientation >> 8)) + QByteArray(1, char(orientation & 0xFF))
        + QByteArray(2, '\0')       // value padded to four bytes
        + QByteArray(4, '\0');      // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF))
        + payload;
}

} // namespace

QImage toSensor(const QImage &upright, int sensorOrientation)
{
    return turned(upright, -sensorOrientation);
}

QImage toUpright(const QImage &sensor, int sensorOrientation)
{
    return turned(sensor, sensorOrientation);
}

CameraImage toCameraImage(const QImage &picture, ImageFormatGroup format)
{
    CameraImage frame;
    toCameraImage(picture, format, frame);
    return frame;
}

void toCameraImage(const QImage &picture, ImageFormatGroup format, CameraImage &frame)
{
    if (picture.width() < 2 || picture.height() < 2)
        throw std::invalid_argument("camera picture is too small");
    switch (format) {
    case ImageFormatGroup::yuv420: yuv420(picture, frame); return;
    case ImageFormatGroup::bgra8888: bgra8888(picture, frame); return;
    default: throw std::invalid_argument("camera frames come only as YUV 4:2:0 or BGRA 8888");
    }
}

void writeJpeg(const QImage &picture, int sensorOrientation, const QString &path, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode the picture: " + writer.errorString().toStdString());
    if (!jpeg.startsWith("\xFF\xD8"))
        throw std::runtime_error("the JPEG encoder wrote no start of image");
    // After the start of image and the JFIF header, where EXIF readers look for it.
    qsizetype at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
    jpeg.insert(at, exifSegment(exifOrientation(sensorOrientation)));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace ekyc::CameraFrames
