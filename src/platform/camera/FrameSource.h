#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ekyc {

class VideoDecoder;

// Upright pictures for a file-fed camera, one per frame, all of one size.
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    // The next picture; sources loop at their end.
    virtual QImage next() = 0;

    // A folder's pictures (or a video file's frames) scaled to cover `size`, centred.
    // Throws std::runtime_error when there is nothing to show.
    static std::unique_ptr<FrameSource> pictures(const QString &folder, QSize size);
    static std::unique_ptr<FrameSource> video(const QString &file, QSize size);

    // Scaled to cover `size` and centred, the excess cut off.
    static QImage cover(const QImage &picture, QSize size);
};

// The pictures of a folder that Qt can read, in the order of their file names. A few are kept
// decoded; a long sequence is read picture by picture, so its memory stays that of one frame.
class PictureFolderSource : public FrameSource
{
public:
    static constexpr int keptDecoded = 16;

    PictureFolderSource(const QString &folder, QSize size);
    QImage next() override;

private:
    QImage read(const QString &path) const;

    QSize size_;
    QStringList paths_;
    std::vector<QImage> decoded_;
    qsizetype next_ = 0;
};

// The frames of a video file, from the start again after the last.
class VideoFileSource : public FrameSource
{
public:
    VideoFileSource(const QString &file, QSize size);
    ~VideoFileSource() override;
    QImage next() override;

private:
    std::unique_ptr<VideoDecoder> reader_;
    QSize size_;
};

} // namespace ekyc
