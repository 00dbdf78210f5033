#include "analysis/ModelAssets.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace ekyc {

namespace {

QMutex mutex;
QString configuredDirectory;

} // namespace

QString ModelAssets::directory()
{
    QMutexLocker lock(&mutex);
    if (!configuredDirectory.isEmpty())
        return configuredDirectory;
    const QString fromEnvironment = qEnvironmentVariable("EKYC_ASSET_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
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
