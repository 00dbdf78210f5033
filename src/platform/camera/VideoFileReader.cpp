#include "platform/camera/VideoFileReader.h"

#include "platform/camera/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace ekyc {

struct VideoFileReader::Impl
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    int stream = -1;
    bool draining = false;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    QImage convert()
    {
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr);
        if (!scaler)
            throw std::runtime_error("cannot convert the video's pixel format");
        // RGB32 is B, G, R, A in memory on little-endian machines. swscale's vector code writes whole
        // blocks of pixels, so it gets a padded picture and the visible part is copied out.
        QImage padded(FFALIGN(frame->width, 64), frame->height + 1, QImage::Format_RGB32);
        uint8_t *planes[1] = {padded.bits()};
        const int strides[1] = {int(padded.bytesPerLine())};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        return padded.copy(0, 0, frame->width, frame->height);
    }
};

VideoFileReader::VideoFileReader(const QString &path)
    : d(std::make_unique<Impl>())
{
    const QByteArray name = path.toUtf8();
    checkFFmpeg(avformat_open_input(&d->format, name.constData(), nullptr, nullptr), "cannot open the video");
    checkFFmpeg(avformat_find_stream_info(d->format, nullptr), "cannot read the video's streams");
    const AVCodec *decoder = nullptr;
    d->stream = checkFFmpeg(av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0),
                            "the file holds no video stream");
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec)
        throw std::runtime_error("cannot allocate the video decoder");
    checkFFmpeg(avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar),
                "cannot set up the video decoder");
    d->codec->thread_count = 1;
    checkFFmpeg(avcodec_open2(d->codec, decoder, nullptr), "cannot open the video decoder");
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->frame || !d->packet)
        throw std::runtime_error("out of memory for video decoding");
}

VideoFileReader::~VideoFileReader() = default;

QSize VideoFileReader::size() const
{
    return {d->codec->width, d->codec->height};
}

double VideoFileReader::frameRate() const
{
    // The base rate: the average of a short file is skewed by its last frame's duration.
    const AVStream *stream = d->format->streams[d->stream];
    const AVRational rate = stream->r_frame_rate.num > 0 ? stream->r_frame_rate : stream->avg_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

std::optional<QImage> VideoFileReader::next()
{
    for (;;) {
        const int received = avcodec_receive_frame(d->codec, d->frame);
        if (received >= 0) {
            QImage image = d->convert();
            av_frame_unref(d->frame);
            return image;
        }
        if (received == AVERROR_EOF)
            return std::nullopt;
        if (received != AVERROR(EAGAIN))
            checkFFmpeg(received, "cannot decode the video");
        if (d->draining)
            return std::nullopt;

        const int read = av_read_frame(d->format, d->packet);
        if (read == AVERROR_EOF) {
            d->draining = true;
            checkFFmpeg(avcodec_send_packet(d->codec, nullptr), "cannot finish decoding the video");
            continue;
        }
        checkFFmpeg(read, "cannot read the video");
        if (d->packet->stream_index == d->stream) {
            const int sent = avcodec_send_packet(d->codec, d->packet);
            av_packet_unref(d->packet);
            checkFFmpeg(sent, "cannot decode the video");
        } else {
            av_packet_unref(d->packet);
        }
    }
}

void VideoFileReader::rewind()
{
    checkFFmpeg(av_seek_frame(d->format, d->stream, 0, AVSEEK_FLAG_BACKWARD), "cannot rewind the video");
    avcodec_flush_buffers(d->codec);
    d->draining = false;
}

} // namespace ekyc
