/*
 * Owns a VideoEncoder that the video codecs plugin opens for the path, size and rate, and passes
 * each write and finish to it.
 */
#include "platform/camera/Mp4Writer.h"

#include "platform/camera/VideoCodecs.h"

namespace ekyc {

Mp4Writer::Mp4Writer(const QString &path, QSize size, int framesPerSecond)
    : d(VideoCodecsPlugin::load().openEncoder(path, size, framesPerSecond))
{
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::write(const QImage &picture)
{
    d->write(picture);
}

void Mp4Writer::finish()
{
    d->finish();
}

} // namespace ekyc
