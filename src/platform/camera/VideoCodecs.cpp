/*
 * Loads the video codecs plugin by name and returns its root object, turning a failed load into
 * std::runtime_error rather than a null result.
 */
#include "platform/camera/VideoCodecs.h"

#include "platform/PluginLoader.h"

#include <stdexcept>

namespace ekyc {

VideoCodecsPlugin &VideoCodecsPlugin::load()
{
    auto *plugin = PluginLoader::get<VideoCodecsPlugin>(pluginName, QStringLiteral("the video codecs"));
    if (!plugin)
        throw std::runtime_error("the video codec library " + pluginName.toStdString() + " cannot be loaded");
    return *plugin;
}

} // namespace ekyc
