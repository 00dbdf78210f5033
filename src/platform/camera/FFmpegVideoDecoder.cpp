/*
 * Reads the best video stream of a file through FFmpeg as RGB32 images, one per call of next().
 * The constructor opens the file, picks the stream and opens a single-threaded decoder. next()
 * feeds packets only when the decoder asks for more, and at the end of the file it flushes the
 * decoder before returning nothing. rewind() seeks to the start and clears the decoder, so next()
 * begins again; the codec, frame, packet and scaler from FFmpegCoding are reused across calls.
 */
#include "platform/camera/FFmpegCodecs.h"

#include "platform/camera/FFmpegCoding.h"
#include "platform/camera/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace ekyc {

namespace {
class FFmpegVideoDecoder final : public VideoDecoder, private FFmpegCoding
{
public:
    explicit FFmpegVideoDecoder(const QString &path);
    QSize size() const override;
    double frameRate() const override;
    std::optional<QImage> next() override;
    void rewind() override;
    ~FFmpegVideoDecoder() override { release(); }

private:
    AVFormatContext *format = nullptr;
    // Index of the chosen video stream in format.
    int stream = -1;
    // Set once the file is exhausted and the decoder has been told the input ended; rewind clears
    // it.
    bool draining = false;

    // Closes what the constructor opened so far, also when it throws.
    void release() { avformat_close_input(&format); }

    // Converts the current decoded frame to an RGB32 image of the same size; sws_getCachedContext
    // keeps the scaler while the size and pixel format stay the same.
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
} // namespace

FFmpegVideoDecoder::FFmpegVideoDecoder(const QString &path)
{
    // On a throw the base FFmpegCoding is destroyed but this class's destructor does not run, so
    // the catch closes format itself.
    try {
        const QByteArray name = path.toUtf8();
        checkFFmpeg(avformat_open_input(&format, name.constData(), nullptr, nullptr), "cannot open the video");
        checkFFmpeg(avformat_find_stream_info(format, nullptr), "cannot read the video's streams");
        const AVCodec *decoder = nullptr;
        stream = checkFFmpeg(av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0),
                                "the file holds no video stream");
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            throw std::runtime_error("cannot allocate the video decoder");
        checkFFmpeg(avcodec_parameters_to_context(codec, format->streams[stream]->codecpar),
                    "cannot set up the video decoder");
        codec->thread_count = 1;
        checkFFmpeg(avcodec_open2(codec, decoder, nullptr), "cannot open the video decoder");
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet)
            throw std::runtime_error("out of memory for video decoding");
    } catch (...) {
        release();
        throw;
    }
}

QSize FFmpegVideoDecoder::size() const
{
    return {codec->width, codec->height};
}

double FFmpegVideoDecoder::frameRate() const
{
    // The base rate: the average of a short file is skewed by its last frame's duration.
    const AVStream *video = format->streams[stream];
    const AVRational rate = video->r_frame_rate.num > 0 ? video->r_frame_rate : video->avg_frame_rate;
    // E.g. a rate of 30000/1001 gives about 29.97; a missing or zero rate gives 0.
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

std::optional<QImage> FFmpegVideoDecoder::next()
{
    for (;;) {
        // A frame the decoder already holds is returned first; only on EAGAIN does the loop read
        // another packet.
        const int received = avcodec_receive_frame(codec, frame);
        if (received >= 0) {
            QImage image = convert();
            av_frame_unref(frame);
            return image;
        }
        if (received == AVERROR_EOF)
            return std::nullopt;
        if (received != AVERROR(EAGAIN))
            checkFFmpeg(received, "cannot decode the video");
        if (draining)
            return std::nullopt;

        const int read = av_read_frame(format, packet);
        // At the end of the file a null packet makes the decoder flush the frames it holds, and
        // the loop receives them until EOF.
        if (read == AVERROR_EOF) {
            draining = true;
            checkFFmpeg(avcodec_send_packet(codec, nullptr), "cannot finish decoding the video");
            continue;
        }
        checkFFmpeg(read, "cannot read the video");
        if (packet->stream_index == stream) {
            const int sent = avcodec_send_packet(codec, packet);
            // The packet is unreferenced before the check so it is empty for reuse even when
            // sending fails; packets of other streams are dropped.
            av_packet_unref(packet);
            checkFFmpeg(sent, "cannot decode the video");
        } else {
            av_packet_unref(packet);
        }
    }
}

void FFmpegVideoDecoder::rewind()
{
    // Seeks to the keyframe at or before time 0; flushing drops frames buffered from the old
    // position, and clearing draining lets next() read again.
    checkFFmpeg(av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD), "cannot rewind the video");
    avcodec_flush_buffers(codec);
    draining = false;
}

std::unique_ptr<VideoDecoder> FFmpegCodecs::openDecoder(const QString &path)
{
    return std::make_unique<FFmpegVideoDecoder>(path);
}

} // namespace ekyc
