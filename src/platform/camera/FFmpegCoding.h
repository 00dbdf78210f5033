#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace ekyc {

// What a video decoder and encoder both hold: the codec, the one frame and packet they reuse for every
// picture, and the converter between the codec's pixels and QImage's. Freed with it.
class FFmpegCoding
{
public:
    FFmpegCoding() = default;
    FFmpegCoding(const FFmpegCoding &) = delete;
    FFmpegCoding &operator=(const FFmpegCoding &) = delete;
    ~FFmpegCoding()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }

protected:
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
};

} // namespace ekyc
