/*
 * Reads a video file through the codecs plugin. The constructor loads the plugin and opens a
 * decoder for the path, throwing if either fails, and each method passes straight on to that
 * decoder.
 */
#include "platform/camera/VideoFileReader.h"

#include "platform/camera/VideoCodecs.h"

namespace ekyc {

VideoFileReader::VideoFileReader(const QString &path)
    : d(VideoCodecsPlugin::load().openDecoder(path))
{
}

VideoFileReader::~VideoFileReader() = default;

QSize VideoFileReader::size() const
{
    return d->size();
}

double VideoFileReader::frameRate() const
{
    return d->frameRate();
}

std::optional<QImage> VideoFileReader::next()
{
    return d->next();
}

void VideoFileReader::rewind()
{
    d->rewind();
}

} // namespace ekyc
