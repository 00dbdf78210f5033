/*
 * Makes the pictures a file-fed camera shows, from a picture folder or a decoded video, each
 * picture cut to one size by cover and both sources starting over after their last picture. Both
 * constructors read at least one picture, so a source that cannot be shown fails when it is made
 * rather than on a later frame.
 */
#include "platform/camera/FrameSource.h"

#include "platform/camera/VideoCodecs.h"

#include <QCollator>
#include <QDir>
#include <QImageReader>

#include <stdexcept>

namespace ekyc {

std::unique_ptr<FrameSource> FrameSource::pictures(const QString &folder, QSize size)
{
    return std::make_unique<PictureFolderSource>(folder, size);
}

std::unique_ptr<FrameSource> FrameSource::video(const QString &file, QSize size)
{
    return std::make_unique<VideoFileSource>(file, size);
}

QImage FrameSource::cover(const QImage &picture, QSize size)
{
    // Converting first means a picture that already has the right size still comes out as RGB32.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.size() == size)
        return rgb;
    // Expanding scales until both sides reach the target; then the centre is cut out. Example:
    // 400x300 into 300x300 stays 400x300 and the copy starts at x (400-300)/2 = 50, y 0.
    const QImage scaled = rgb.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled
        .copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(), size.height())
        .convertToFormat(QImage::Format_RGB32);
}

PictureFolderSource::PictureFolderSource(const QString &folder, QSize size)
    : size_(size)
{
    // One "*.ext" filter per format QImageReader supports, such as "*.png".
    QStringList filters;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    QStringList names = QDir(folder).entryList(filters, QDir::Files | QDir::Readable);
    QCollator collator;
    collator.setNumericMode(true); // frame2 before frame10
    std::sort(names.begin(), names.end(), collator);
    for (const QString &name : names)
        paths_ << QDir(folder).filePath(name);
    if (paths_.isEmpty())
        throw std::runtime_error("no pictures in " + folder.toStdString());
    // Up to 16 pictures are decoded here and served from memory; with 17 or more, each next()
    // reads its file again.
    if (paths_.size() <= keptDecoded) {
        for (const QString &path : std::as_const(paths_))
            decoded_.push_back(read(path));
    } else {
        // Only the first picture is checked here; a later unreadable file throws from next().
        read(paths_.first()); // a folder that cannot be shown fails at opening
    }
}

QImage PictureFolderSource::read(const QString &path) const
{
    QImageReader reader(path);
    // Auto-transform applies the EXIF orientation, so pictures are upright before they are cut.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + reader.errorString().toStdString());
    return cover(picture, size_);
}

QImage PictureFolderSource::next()
{
    const qsizetype at = next_;
    // The index wraps: with three pictures next() serves 0, 1, 2, 0.
    next_ = (next_ + 1) % paths_.size();
    // `decoded_` is empty exactly when the folder holds more than keptDecoded pictures.
    return decoded_.empty() ? read(paths_[at]) : decoded_[std::size_t(at)];
}

VideoFileSource::VideoFileSource(const QString &file, QSize size)
    : reader_(VideoCodecsPlugin::load().openDecoder(file))
    , size_(size)
{
    // One frame is decoded to prove the file can be read, then the decoder rewinds so the first
    // next() returns the first frame.
    if (!reader_->next())
        throw std::runtime_error("the video holds no frames");
    reader_->rewind();
}

VideoFileSource::~VideoFileSource() = default;

QImage VideoFileSource::next()
{
    std::optional<QImage> picture = reader_->next();
    // At the end the decoder rewinds and tries once more; a video that gives no frame after
    // rewinding throws.
    if (!picture) {
        reader_->rewind();
        picture = reader_->next();
        if (!picture)
            throw std::runtime_error("the video cannot be read again from its start");
    }
    return cover(*picture, size_);
}

} // namespace ekyc
