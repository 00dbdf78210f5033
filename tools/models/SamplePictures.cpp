#include "SamplePictures.h"

#include <QColorSpace>
#include <QPainter>

namespace ekyc::models {

QImage SamplePictures::card(const StandInClass &cardClass, bool front)
{
    QImage image(856, 540, QImage::Format_RGB32);
    const QColor base = cardClass.colour();
    image.fill(base);
    // Details stay close to the base colour, so a crop of any part of the card reads the same class.
    const QColor detail = base.darker(135);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(detail);
    p.drawRoundedRect(QRectF(40, 36, 776, 44), 8, 8); // title band
    if (front) {
        p.drawRoundedRect(QRectF(48, 150, 190, 250), 6, 6); // photo
        for (int i = 0; i < 6; ++i)
            p.drawRect(QRectF(280, 160 + 48 * i, 500 - 60 * (i % 3), 14)); // text lines
    } else {
        p.drawRoundedRect(QRectF(60, 130, 110, 90), 10, 10); // chip
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(220, 140 + 44 * i, 540 - 50 * (i % 2), 14));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(60, 380 + 40 * i, 736, 18)); // machine-readable zone
    }
    return image;
}

QImage SamplePictures::faceCrop(const QImage &astronaut)
{
    // The detector finds the face at (180, 84)-(274, 178) of the 512 x 512 photo; the crop keeps it
    // above a quarter of the picture, the smallest face the liveness check accepts.
    QImage crop = astronaut.copy(QRect(152, 46, 150, 170)).convertToFormat(QImage::Format_RGB32);
    crop.setColorSpace(QColorSpace()); // the photo's ICC profile makes libpng complain
    return crop;
}

} // namespace ekyc::models
