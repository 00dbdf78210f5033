/*
 * Loads a named model asset from the asset directory as a shared interpreter.
 */
#include "analysis/ModelAssets.h"

#include "platform/AssetDirectory.h"

namespace ekyc {

std::shared_ptr<tflite::Interpreter> ModelAssets::load(const QString &assetName)
{
    return tflite::Interpreter::fromFile(AssetDirectory::filePath(assetName));
}

} // namespace ekyc
