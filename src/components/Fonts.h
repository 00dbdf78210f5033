#pragma once

#include <QFont>
#include <QString>

namespace ekyc {

// The module ships its texts in the families "svn_gilroy*", "roboto_medium" and "sf_pro_medium".
// Those names map onto open fonts with Vietnamese coverage (Inter, Roboto) that come with the module's
// assets, in "fonts/" of AssetDirectory.
class Fonts
{
public:
    static inline const QString svnGilroy = QStringLiteral("svn_gilroy");
    static inline const QString svnGilroyMedium = QStringLiteral("svn_gilroy_medium");
    static inline const QString svnGilroySemibold = QStringLiteral("svn_gilroy_semibold");
    static inline const QString svnGilroyBold = QStringLiteral("svn_gilroy_bold");
    static inline const QString robotoMedium = QStringLiteral("roboto_medium");
    static inline const QString sfProMedium = QStringLiteral("sf_pro_medium");

    // Loads the font files from the asset folder and maps the module's family names onto them. Only
    // the first call loads. Returns false when a font file could not be loaded (texts then fall back).
    static bool registerAll();

    // A font of one of the module's families. Each family is a single face in the module, so a
    // lighter weight than the face's own keeps the face and a heavier one emboldens it.
    static QFont font(const QString &family, qreal pixelSize, int weight = 400, bool italic = false);
};

} // namespace ekyc
