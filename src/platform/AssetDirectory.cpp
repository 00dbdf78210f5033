/*
 * Resolves the assets folder in order: a path set in code, then EKYC_ASSET_DIR, then a folder
 * found beside the module's library. The mutex guards the set path across threads.
 */
#include "platform/AssetDirectory.h"

#include "platform/PluginLoader.h"

#include <QDir>
#include <QMutex>

namespace ekyc {

namespace {

QMutex mutex;
QString configured;

// Beside the module's library: where an install puts the assets, else where the build writes them.
QString besideLibrary()
{
    const QDir library(PluginLoader::libraryFolder());
    const QString installed = QDir::cleanPath(library.filePath(QStringLiteral(EKYC_INSTALLED_ASSETS)));
    const QString built = QDir::cleanPath(library.filePath(QStringLiteral(EKYC_BUILT_ASSETS)));
    // The build folder is chosen only when it exists and the installed one does not. Otherwise the
    // installed path is returned, even if it is missing too.
    return QDir(built).exists() && !QDir(installed).exists() ? built : installed;
}

} // namespace

QString AssetDirectory::path()
{
    QMutexLocker lock(&mutex);
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable("EKYC_ASSET_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return besideLibrary();
}

void AssetDirectory::setPath(const QString &folder)
{
    QMutexLocker lock(&mutex);
    configured = folder;
}

QString AssetDirectory::filePath(const QString &assetName)
{
    return QDir(path()).filePath(assetName);
}

} // namespace ekyc
