#include "CameraSamples.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>

namespace ekyc::models {

namespace {

// The face in the 512 x 512 astronaut photo, as the detector finds it.
const QRectF faceInPhoto(180, 84, 94, 94);
// How wide the face is drawn in the frame: the liveness check wants it above a quarter of its window.
constexpr double faceWidth = 380;
constexpr double maxAngle = 55 * M_PI / 180;
// Distance of the eye from the face, in face widths: near enough for a clear perspective.
constexpr double viewDistance = 1.1;

} // namespace

QImage CameraSamples::cardFrame(const QImage &card)
{
    QImage frame(frameSize, QImage::Format_RGB32);
    const QColor base = card.pixelColor(card.width() - 4, card.height() / 2);
    frame.fill(base.darker(115));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The window lies a little above the middle on tall screens: the card covers it from 390 x 844
    // to 400 x 800 phones.
    const double width = 640;
    const double height = width * card.height() / card.width();
    painter.drawImage(QRectF((frameSize.width() - width) / 2, 500 - height / 2, width, height), card);
    return frame;
}

QImage CameraSamples::faceFrame(const QImage &astronaut, double turn)
{
    const QImage photo = astronaut.convertToFormat(QImage::Format_RGB32);
    const double scale = faceWidth / faceInPhoto.width();
    const QPointF faceCentre = faceInPhoto.center();
    const QPointF frameCentre(frameSize.width() / 2.0, frameSize.height() / 2.0);
    // Turning one way makes the far half of the face narrower; the sign matches the head-turn measure of
    // an Android front camera.
    const double angle = -std::clamp(turn, -1.0, 1.0) * maxAngle;
    const double s = std::sin(angle), c = std::cos(angle);
    const double d = viewDistance * faceWidth;

    // Each frame pixel is traced back onto the turned face plane, then into the photo.
    QImage frame(frameSize, QImage::Format_RGB32);
    for (int y = 0; y < frameSize.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frameSize.width(); ++x) {
            const double sx = x + 0.5 - frameCentre.x(), sy = y + 0.5 - frameCentre.y();
            const double denominator = d * c - sx * s;
            QRgb colour = qRgb(90, 90, 96);
            if (denominator > 1e-6) {
                const double u = sx * d / denominator;
                const double v = sy * (d + u * s) / d;
                const double px = faceCentre.x() + u / scale, py = faceCentre.y() + v / scale;
                const int ix = int(std::floor(px)), iy = int(std::floor(py));
                if (ix >= 0 && iy >= 0 && ix + 1 < photo.width() && iy + 1 < photo.height()) {
                    const double fx = px - ix, fy = py - iy;
                    const QRgb p00 = photo.pixel(ix, iy), p10 = photo.pixel(ix + 1, iy);
                    const QRgb p01 = photo.pixel(ix, iy + 1), p11 = photo.pixel(ix + 1, iy + 1);
                    auto mix = [&](int (*channel)(QRgb)) {
                        const double top = channel(p00) * (1 - fx) + channel(p10) * fx;
                        const double bottom = channel(p01) * (1 - fx) + channel(p11) * fx;
                        return int(std::lround(top * (1 - fy) + bottom * fy));
                    };
                    colour = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
                }
            }
            line[x] = colour;
        }
    }
    frame.setColorSpace(QColorSpace());
    return frame;
}

QList<double> CameraSamples::faceTurns()
{
    QList<double> turns(45, 0.0);
    for (double side : {-1.0, 1.0}) {
        for (int i = 1; i <= 20; ++i)
            turns << side * i / 20.0;
        turns << QList<double>(15, side);
        for (int i = 19; i >= 0; --i)
            turns << side * i / 20.0;
    }
    turns << QList<double>(15, 0.0);
    return turns;
}

} // namespace ekyc::models
