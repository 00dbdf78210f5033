/*
 * Writes pictures as an H.264 video in an MP4 file through FFmpeg. The constructor sets up the
 * container, stream and encoder, creates the file and writes its header. write() converts each
 * picture to the encoder's YUV 4:2:0 size and numbers it with the next timestamp. finish() flushes
 * the encoder, writes the trailer and closes the file; each packet is written as soon as the
 * encoder yields it.
 */
#include "platform/camera/FFmpegCodecs.h"

#include "platform/camera/FFmpegCoding.h"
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

namespace {
class FFmpegVideoEncoder final : public VideoEncoder, private FFmpegCoding
{
public:
    FFmpegVideoEncoder(const QString &path, QSize size, int framesPerSecond);
    void write(const QImage &picture) override;
    void finish() override;
    ~FFmpegVideoEncoder() override { release(); }

private:
    AVFormatContext *format = nullptr;
    AVStream *stream = nullptr;
    // True from avio_open until finish closes the file, so release closes format->pb only while it
    // is open.
    bool fileOpen = false;
    bool finished = false;
    // Count of frames written so far, used as each frame's timestamp in the codec's time base of
    // 1/fps.
    int64_t nextPts = 0;

    // Closes what the constructor opened so far, also when it throws.
    void release()
    {
        if (fileOpen)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends one frame (nullptr: the end) and writes every packet the encoder has ready.
    void encode(const AVFrame *input)
    {
        // Packets are drained until EAGAIN, meaning more input is needed, or EOF, which comes once
        // the null frame has flushed everything.
        checkFFmpeg(avcodec_send_frame(codec, input), "cannot encode the video");
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            checkFFmpeg(received, "cannot encode the video");
            // Every frame lasts one period; without it the file's last frame gets no time at all.
            if (packet->duration == 0)
                packet->duration = 1;
            // Frame-count timestamps are converted to the stream's units, which the MP4 muxer may
            // have changed when writing the header.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            checkFFmpeg(written, "cannot write the video");
        }
    }
};
} // namespace

FFmpegVideoEncoder::FFmpegVideoEncoder(const QString &path, QSize size, int framesPerSecond)
{
    try {
        // Cut to even sizes for the half-size chroma planes of YUV 4:2:0, e.g. 641x481 becomes
        // 640x480.
        const int width = size.width() & ~1;
        const int height = size.height() & ~1;
        if (width <= 0 || height <= 0 || framesPerSecond <= 0)
            throw std::invalid_argument("a video needs a size and a frame rate");
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); }); // no encoder statistics on the console
        const QByteArray name = path.toUtf8();
        checkFFmpeg(avformat_alloc_output_context2(&format, nullptr, "mp4", name.constData()),
                    "cannot set up the MP4 file");
        const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!encoder)
            throw std::runtime_error("no H.264 encoder in this FFmpeg");
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(encoder);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!stream || !codec || !frame || !packet)
            throw std::runtime_error("out of memory for video encoding");

        codec->width = width;
        codec->height = height;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = {1, framesPerSecond};
        codec->framerate = {framesPerSecond, 1};
        // One keyframe per second, e.g. every 30 frames at 30 fps, and no B-frames, so packets
        // leave in frame order.
        codec->gop_size = framesPerSecond;
        codec->max_b_frames = 0;
        codec->thread_count = 1;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Speed over size: the recording runs while the camera shows frames.
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        checkFFmpeg(avcodec_open2(codec, encoder, nullptr), "cannot open the H.264 encoder");
        checkFFmpeg(avcodec_parameters_from_context(stream->codecpar, codec), "cannot describe the video stream");
        stream->time_base = codec->time_base;

        frame->format = codec->pix_fmt;
        frame->width = width;
        frame->height = height;
        // Allocated once here and reused for every picture.
        checkFFmpeg(av_frame_get_buffer(frame, 0), "cannot allocate a video frame");

        // The file is created only after the encoder has opened, so earlier failures leave no
        // file.
        checkFFmpeg(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), "cannot create the video file");
        fileOpen = true;
        checkFFmpeg(avformat_write_header(format, nullptr), "cannot write the MP4 header");
    } catch (...) {
        release();
        throw;
    }
}

void FFmpegVideoEncoder::write(const QImage &picture)
{
    if (finished)
        throw std::logic_error("the video is already finished");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The scaler also resizes, so a picture of another size is stretched to the encoder's size.
    scaler = sws_getCachedContext(scaler, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, codec->width,
                                     codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        throw std::runtime_error("cannot convert the picture for the video");
    // If the encoder still references the last frame's buffers, new ones are made, so the previous
    // picture is not overwritten.
    checkFFmpeg(av_frame_make_writable(frame), "cannot reuse the video frame");
    const uint8_t *source[1] = {rgb.constBits()};
    const int strides[1] = {int(rgb.bytesPerLine())};
    sws_scale(scaler, source, strides, 0, rgb.height(), frame->data, frame->linesize);
    // E.g. the third picture gets pts 2, which is shown at 2/fps seconds.
    frame->pts = nextPts++;
    encode(frame);
}

void FFmpegVideoEncoder::finish()
{
    if (finished)
        return;
    // Set first: after a failure below, writes keep throwing and another finish() does nothing,
    // while fileOpen stays true so the destructor closes the file.
    finished = true;
    encode(nullptr);
    checkFFmpeg(av_write_trailer(format), "cannot finish the MP4 file");
    checkFFmpeg(avio_closep(&format->pb), "cannot close the video file");
    fileOpen = false;
}

std::unique_ptr<VideoEncoder> FFmpegCodecs::openEncoder(const QString &path, QSize size, int framesPerSecond)
{
    return std::make_unique<FFmpegVideoEncoder>(path, size, framesPerSecond);
}

} // namespace ekyc
