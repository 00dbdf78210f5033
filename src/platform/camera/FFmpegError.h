#pragma once

#include <stdexcept>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace ekyc {

// Throws std::runtime_error naming what failed and FFmpeg's reason when `code` is negative.
inline int checkFFmpeg(int code, const char *what)
{
    if (code >= 0)
        return code;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, reason, sizeof reason);
    throw std::runtime_error(std::string(what) + ": " + reason);
}

} // namespace ekyc
