#include "analysis/ModelAssets.h"

#include "platform/PluginLoader.h"

#include <QDir>
#include <QMutex>

namespace ekyc {

namespace {

QMutex mutex;
QString configuredDirectory;

// Beside the module's library: where an install puts the assets, else where the build writes them.
QString besideLibrary()
{
    const QDir library(PluginLoader::libraryFolder());
    const QString installed = QDir::cleanPath(library.filePath(QStringLiteral(EKYC_INSTALLED_ASSETS)));
    const QString built = QDir::cleanPath(library.filePath(QStringLiteral("../assets")));
    return QDir(built).exists() && !QDir(installed).exists() ? built : installed;
}

} // namespace

QString ModelAssets::directory()
{
    QMutexLocker lock(&mutex);
    if (!configuredDirectory.isEmpty())
        return configuredDirectory;
    const QString fromEnvironment = qEnvironmentVariable("EKYC_ASSET_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return besideLibrary();
}

void ModelAssets::setDirectory(const QString &directory)
{
    QMutexLocker lock(&mutex);
    configuredDirectory = directory;
}

std::shared_ptr<tflite::Interpreter> ModelAssets::load(const QString &assetName)
{
    return tflite::Interpreter::fromFile(QDir(directory()).filePath(assetName));
}

} // namespace ekyc
