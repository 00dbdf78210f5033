#pragma once

#include <QString>

namespace ekyc {

// The folder holding the module's assets ("models/", "fonts/"): the one set here, else
// $EKYC_ASSET_DIR, else the one the module was installed with (or, in the build tree, the build's)
// found from libekyc_platform.so. Safe on any thread.
class AssetDirectory
{
public:
    AssetDirectory() = delete;

    static QString path();
    // An empty folder goes back to the default.
    static void setPath(const QString &folder);
    // `assetName` ("models/x.tflite") inside the folder.
    static QString filePath(const QString &assetName);
};

} // namespace ekyc
