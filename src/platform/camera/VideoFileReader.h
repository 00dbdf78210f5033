#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace ekyc {

class VideoDecoder;

// Decodes the first video stream of a file (any container and codec FFmpeg reads) into pictures.
class VideoFileReader
{
public:
    // Throws std::runtime_error when the file cannot be opened or holds no decodable video.
    explicit VideoFileReader(const QString &path);
    ~VideoFileReader();
    VideoFileReader(const VideoFileReader &) = delete;
    VideoFileReader &operator=(const VideoFileReader &) = delete;

    QSize size() const;
    // Frames per second the file declares; 0 when it declares none.
    double frameRate() const;

    // The next picture in display order (RGB32), or nothing at the end. Throws on a decoding error.
    std::optional<QImage> next();
    // Back to the first frame.
    void rewind();

private:
    std::unique_ptr<VideoDecoder> d;
};

} // namespace ekyc
