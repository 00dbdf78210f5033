#include "components/AssetImage.h"

#include <QImageReader>

namespace ekyc {

QString AssetImage::resourcePath(const QString &name)
{
    QString path = name;
    if (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return QStringLiteral(":/") + path;
}

QPixmap AssetImage::load(const QString &name, QSize logicalSize, qreal devicePixelRatio)
{
    QImageReader reader(resourcePath(name));
    // The files keep the ".png" names of the screens but hold SVG drawings.
    reader.setDecideFormatFromContent(true);
    reader.setScaledSize(logicalSize * devicePixelRatio);
    QPixmap pixmap = QPixmap::fromImageReader(&reader);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace ekyc
