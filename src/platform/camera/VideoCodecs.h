#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <optional>

namespace ekyc {

// The video decoding and encoding of the file-fed camera, in a plugin of their own so that only a
// camera that reads or records a video loads the codec libraries. Open both through
// VideoCodecsPlugin::load().

// Decodes the first video stream of a file (any container and codec FFmpeg reads) into pictures.
class VideoDecoder
{
public:
    virtual ~VideoDecoder() = default;
    virtual QSize size() const = 0;
    // Frames per second the file declares; 0 when it declares none.
    virtual double frameRate() const = 0;
    // The next picture in display order (RGB32), or nothing at the end. Throws on a decoding error.
    virtual std::optional<QImage> next() = 0;
    // Back to the first frame.
    virtual void rewind() = 0;
};

// Encodes pictures into an MP4 file with H.264 at a fixed frame rate, one encoder thread.
// Every picture is one frame; pictures of another size are scaled to the file's size.
// Destroyed without finish(), the file is left incomplete.
class VideoEncoder
{
public:
    virtual ~VideoEncoder() = default;
    virtual void write(const QImage &picture) = 0;
    // Drains the encoder and writes the index; the file is complete afterwards.
    virtual void finish() = 0;
};

class VideoCodecsPlugin
{
public:
    virtual ~VideoCodecsPlugin() = default;
    // Both throw std::runtime_error (or std::invalid_argument for a bad size) when they cannot open:
    // a file that holds no decodable video, or a file or encoder that cannot be opened. An encoder's
    // sizes are cut to even.
    virtual std::unique_ptr<VideoDecoder> openDecoder(const QString &path) = 0;
    virtual std::unique_ptr<VideoEncoder> openEncoder(const QString &path, QSize size, int framesPerSecond) = 0;

    static inline const QString pluginName = QStringLiteral("ekyc_video_codecs");
    // The loaded plugin; throws std::runtime_error when it cannot be loaded (the console says why).
    static VideoCodecsPlugin &load();
};

} // namespace ekyc

#define EKYC_VIDEO_CODECS_PLUGIN_IID "ekyc.VideoCodecsPlugin/1"
Q_DECLARE_INTERFACE(ekyc::VideoCodecsPlugin, EKYC_VIDEO_CODECS_PLUGIN_IID)
