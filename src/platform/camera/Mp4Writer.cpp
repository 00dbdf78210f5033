#include "platform/camera/Mp4Writer.h"

#include "platform/camera/FFmpegError.h"

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace ekyc {

struct Mp4Writer::Impl
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    bool fileOpen = false;
    bool finished = false;
    int64_t nextPts = 0;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (fileOpen)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends one frame (nullptr: the end) and writes every packet the encoder has ready.
    void encode(const AVFrame *input)
    {
        checkFFmpeg(avcodec_send_frame(codec, input), "cannot encode the video");
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            checkFFmpeg(received, "cannot encode the video");
            // Every frame lasts one period; without it the file's last frame gets no time at all.
            if (packet->duration == 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            checkFFmpeg(written, "cannot write the video");
        }
    }
};

Mp4Writer::Mp4Writer(const QString &path, QSize size, int framesPerSecond)
    : d(std::make_unique<Impl>())
{
    const int width = size.width() & ~1;
    const int height = size.height() & ~1;
    if (width <= 0 || height <= 0 || framesPerSecond <= 0)
        throw std::invalid_argument("a video needs a size and a frame rate");
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); }); // no encoder statistics on the console
    const QByteArray name = path.toUtf8();
    checkFFmpeg(avformat_alloc_output_context2(&d->format, nullptr, "mp4", name.constData()),
                "cannot set up the MP4 file");
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder)
        throw std::runtime_error("no H.264 encoder in this FFmpeg");
    d->stream = avformat_new_stream(d->format, nullptr);
    d->codec = avcodec_alloc_context3(encoder);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->stream || !d->codec || !d->frame || !d->packet)
        throw std::runtime_error("out of memory for video encoding");

    d->codec->width = width;
    d->codec->height = height;
    d->codec->pix_fmt = AV_PIX_FMT_YUV420P;
    d->codec->time_base = {1, framesPerSecond};
    d->codec->framerate = {framesPerSecond, 1};
    d->codec->gop_size = framesPerSecond;
    d->codec->max_b_frames = 0;
    d->codec->thread_count = 1;
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        d->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Speed over size: the recording runs while the camera shows frames.
    av_opt_set(d->codec->priv_data, "preset", "veryfast", 0);
    checkFFmpeg(avcodec_open2(d->codec, encoder, nullptr), "cannot open the H.264 encoder");
    checkFFmpeg(avcodec_parameters_from_context(d->stream->codecpar, d->codec), "cannot describe the video stream");
    d->stream->time_base = d->codec->time_base;

    d->frame->format = d->codec->pix_fmt;
    d->frame->width = width;
    d->frame->height = height;
    checkFFmpeg(av_frame_get_buffer(d->frame, 0), "cannot allocate a video frame");

    checkFFmpeg(avio_open(&d->format->pb, name.constData(), AVIO_FLAG_WRITE), "cannot create the video file");
    d->fileOpen = true;
    checkFFmpeg(avformat_write_header(d->format, nullptr), "cannot write the MP4 header");
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::write(const QImage &picture)
{
    if (d->finished)
        throw std::logic_error("the video is already finished");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    d->scaler = sws_getCachedContext(d->scaler, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, d->codec->width,
                                     d->codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d->scaler)
        throw std::runtime_error("cannot convert the picture for the video");
    checkFFmpeg(av_frame_make_writable(d->frame), "cannot reuse the video frame");
    const uint8_t *source[1] = {rgb.constBits()};
    const int strides[1] = {int(rgb.bytesPerLine())};
    sws_scale(d->scaler, source, strides, 0, rgb.height(), d->frame->data, d->frame->linesize);
    d->frame->pts = d->nextPts++;
    d->encode(d->frame);
}

void Mp4Writer::finish()
{
    if (d->finished)
        return;
    d->finished = true;
    d->encode(nullptr);
    checkFFmpeg(av_write_trailer(d->format), "cannot finish the MP4 file");
    checkFFmpeg(avio_closep(&d->format->pb), "cannot close the video file");
    d->fileOpen = false;
}

} // namespace ekyc
