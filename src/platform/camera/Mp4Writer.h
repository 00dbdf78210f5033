#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace ekyc {

class VideoEncoder;

// Encodes pictures into an MP4 file with H.264 at a fixed frame rate, one encoder thread.
// Every picture is one frame; pictures of another size are scaled to the file's size.
class Mp4Writer
{
public:
    // Throws std::runtime_error when the file or the encoder cannot be opened. Sizes are cut to even.
    Mp4Writer(const QString &path, QSize size, int framesPerSecond);
    // Without finish() the file is left incomplete.
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer &) = delete;
    Mp4Writer &operator=(const Mp4Writer &) = delete;

    void write(const QImage &picture);
    // Drains the encoder and writes the index; the file is complete afterwards.
    void finish();

private:
    std::unique_ptr<VideoEncoder> d;
};

} // namespace ekyc
