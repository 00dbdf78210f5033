#pragma once

#include "platform/camera/VideoCodecs.h"

#include <QObject>

namespace ekyc {

// The video codecs plugin's root object: decoding and H.264 MP4 encoding through FFmpeg.
class FFmpegCodecs final : public QObject, public VideoCodecsPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID EKYC_VIDEO_CODECS_PLUGIN_IID)
    Q_INTERFACES(ekyc::VideoCodecsPlugin)
public:
    std::unique_ptr<VideoDecoder> openDecoder(const QString &path) override;
    std::unique_ptr<VideoEncoder> openEncoder(const QString &path, QSize size, int framesPerSecond) override;
};

} // namespace ekyc
