#pragma once

#include "platform/camera/CameraImage.h"

#include <QImage>
#include <QString>

namespace ekyc {

// Picture conversions every camera implementation needs: between what the customer sees (upright)
// and what the sensor delivers (turned back by its orientation), and into stream frames.
namespace CameraFrames {

// The sensor's picture of an upright scene: turned counter-clockwise by `sensorOrientation`
// degrees, so that turning it clockwise by that much makes it upright again.
QImage toSensor(const QImage &upright, int sensorOrientation);
QImage toUpright(const QImage &sensor, int sensorOrientation);

// A stream frame of the picture: YUV 4:2:0 as three planes (chroma pixel stride 1, full-range
// BT.601, the conversion the analysis inverts) or one BGRA 8888 plane. Odd sizes are cut to even.
CameraImage toCameraImage(const QImage &picture, ImageFormatGroup format);
// The same into `frame`, reusing the memory of planes that no copy of the frame shares any more.
void toCameraImage(const QImage &picture, ImageFormatGroup format, CameraImage &frame);

// Writes `picture` as a JPEG file whose EXIF orientation says to turn it clockwise by
// `sensorOrientation` degrees for viewing, as phone cameras do. Throws std::runtime_error.
void writeJpeg(const QImage &picture, int sensorOrientation, const QString &path, int quality = 90);

} // namespace CameraFrames

} // namespace ekyc
