/*
 * Registers the bundled Inter and Roboto font files and maps the module's family names onto them,
 * then builds fonts under those names. The alias table does two jobs: registerAll feeds it to
 * QFont's substitution table, and font() reads each entry's face weight. Fonts under the module's
 * names only resolve to the bundled files after registerAll has run.
 */
#include "components/Fonts.h"

#include "platform/AssetDirectory.h"
#include "platform/Console.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace ekyc {

namespace {

struct Alias
{
    QString family;
    QString target;   // family of the font file
    // For example, svn_gilroy_semibold stands for the 600 face of Inter, so font() never asks it
    // for less than 600.
    int faceWeight;   // weight of the one face the module's family stands for
};

const QList<Alias> &aliases()
{
    static const QList<Alias> list = {
        {Fonts::svnGilroy, QStringLiteral("Inter"), 400},
        {Fonts::svnGilroyMedium, QStringLiteral("Inter"), 500},
        {Fonts::svnGilroySemibold, QStringLiteral("Inter"), 600},
        {Fonts::svnGilroyBold, QStringLiteral("Inter"), 700},
        {Fonts::robotoMedium, QStringLiteral("Roboto"), 500},
        {Fonts::sfProMedium, QStringLiteral("Roboto"), 500},
    };
    return list;
}

const QStringList fontFiles = {
    QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Medium.otf"),
    QStringLiteral("Inter-SemiBold.otf"), QStringLiteral("Inter-Bold.otf"),
    QStringLiteral("Inter-MediumItalic.otf"), QStringLiteral("Roboto-Regular.ttf"),
    QStringLiteral("Roboto-Medium.ttf"), QStringLiteral("Roboto-Bold.ttf"),
};

} // namespace

bool Fonts::registerAll()
{
    // These persist across calls, so a later call returns the first call's result without adding
    // the files again.
    static bool loaded = false;
    static bool complete = false;
    if (loaded)
        return complete;
    loaded = true;

    complete = true;
    // Every file is tried even after one fails; a single failure leaves complete false.
    for (const QString &name : fontFiles) {
        if (QFontDatabase::addApplicationFont(AssetDirectory::filePath(QStringLiteral("fonts/") + name)) < 0) {
            Console::print(QStringLiteral("Font not loaded: ") + name);
            complete = false;
        }
    }
    // Substitutions are inserted even when some files failed to load.
    for (const Alias &alias : aliases())
        QFont::insertSubstitution(alias.family, alias.target);
    return complete;
}

QFont Fonts::font(const QString &family, qreal pixelSize, int weight, bool italic)
{
    // A family with no alias keeps 400 as its floor.
    int faceWeight = 400;
    for (const Alias &alias : aliases()) {
        if (alias.family == family)
            faceWeight = alias.faceWeight;
    }
    QFont f(family);
    f.setPixelSize(qRound(pixelSize));
    // font(svnGilroyBold, 14) gives max(400, 700) = 700; font(svnGilroySemibold, 14, 800) keeps
    // 800 and is emboldened.
    f.setWeight(QFont::Weight(std::max(weight, faceWeight)));
    f.setItalic(italic);
    return f;
}

} // namespace ekyc
