#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <optional>

namespace ekyc {

// The video decoding and encoding of the file-fed camera, in a plugin of their own so that only a
// camera that reads or records a video loads the codec libraries. See VideoFileReader and Mp4Writer.
class VideoDecoder
{
public:
    virtual ~VideoDecoder() = default;
    virtual QSize size() const = 0;
    virtual double frameRate() const = 0;
    virtual std::optional<QImage> next() = 0;
    virtual void rewind() = 0;
};

class VideoEncoder
{
public:
    virtual ~VideoEncoder() = default;
    virtual void write(const QImage &picture) = 0;
    virtual void finish() = 0;
};

class VideoCodecsPlugin
{
public:
    virtual ~VideoCodecsPlugin() = default;
    // Both throw std::runtime_error (or std::invalid_argument for a bad size) when they cannot open.
    virtual std::unique_ptr<VideoDecoder> openDecoder(const QString &path) = 0;
    virtual std::unique_ptr<VideoEncoder> openEncoder(const QString &path, QSize size, int framesPerSecond) = 0;

    static inline const QString pluginName = QStringLiteral("ekyc_video_codecs");
    // The loaded plugin; throws std::runtime_error when it cannot be loaded (the console says why).
    static VideoCodecsPlugin &load();
};

} // namespace ekyc

#define EKYC_VIDEO_CODECS_PLUGIN_IID "ekyc.VideoCodecsPlugin/1"
Q_DECLARE_INTERFACE(ekyc::VideoCodecsPlugin, EKYC_VIDEO_CODECS_PLUGIN_IID)
