#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace ekyc {

// Images bundled with the module, looked up by the names the screens use
// ("assets/images/ic_back.png", also written "./assets/images/ic_back.png").
// The pictures are vector drawings, rendered at the size asked for.
class AssetImage
{
public:
    // A null pixmap when the asset is missing: the caller leaves its box empty.
    static QPixmap load(const QString &name, QSize logicalSize, qreal devicePixelRatio = 1.0);
    static QString resourcePath(const QString &name);
};

} // namespace ekyc
