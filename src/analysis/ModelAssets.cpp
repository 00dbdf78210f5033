#include "analysis/ModelAssets.h"

#include "platform/AssetDirectory.h"

namespace ekyc {

QString ModelAssets::directory()
{
    return AssetDirectory::path();
}

void ModelAssets::setDirectory(const QString &directory)
{
    AssetDirectory::setPath(directory);
}

std::shared_ptr<tflite::Interpreter> ModelAssets::load(const QString &assetName)
{
    return tflite::Interpreter::fromFile(AssetDirectory::filePath(assetName));
}

} // namespace ekyc
