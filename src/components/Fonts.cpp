#include "components/Fonts.h"

#include "platform/Console.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>

namespace ekyc {

namespace {

struct Alias
{
    QString family;
    QString target;   // family of the installed font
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

const QStringList fontDirs = {
    QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
};

// Debian puts the files in package-specific subfolders, so look for them by name.
QHash<QString, QString> findFontFiles()
{
    QHash<QString, QString> found;
    for (const QString &dir : fontDirs) {
        QDirIterator it(dir, fontFiles, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!found.contains(it.fileName()))
                found.insert(it.fileName(), it.filePath());
        }
    }
    return found;
}

} // namespace

bool Fonts::registerAll()
{
    static bool loaded = false;
    static bool complete = false;
    if (loaded)
        return complete;
    loaded = true;

    complete = true;
    const QHash<QString, QString> files = findFontFiles();
    for (const QString &name : fontFiles) {
        const QString path = files.value(name);
        if (path.isEmpty() || QFontDatabase::addApplicationFont(path) < 0) {
            Console::print(QStringLiteral("Font not loaded: ") + name);
            complete = false;
        }
    }
    for (const Alias &alias : aliases())
        QFont::insertSubstitution(alias.family, alias.target);
    return complete;
}

QFont Fonts::font(const QString &family, qreal pixelSize, int weight, bool italic)
{
    int faceWeight = 400;
    for (const Alias &alias : aliases()) {
        if (alias.family == family)
            faceWeight = alias.faceWeight;
    }
    QFont f(family);
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(std::max(weight, faceWeight)));
    f.setItalic(italic);
    return f;
}

} // namespace ekyc
