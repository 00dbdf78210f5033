/*
 * Converts between IEEE half-precision bit patterns and float, in both directions.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ekyc::tflite {

// IEEE half precision, as stored in fp16 model weights.
inline float halfToFloat(uint16_t h)
{
    const int exponent = (h >> 10) & 0x1f;
    const uint32_t mantissa = h & 0x3ff;
    float value;
    // Exponent 0 is subnormal, mantissa times 2^-24; otherwise the implicit leading bit is added,
    // e.g. 0x3c00 has exponent 15, giving 1024 * 2^-10 = 1.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (h & 0x8000) ? -value : value;
}

// Round to nearest even.
inline uint16_t floatToHalf(float value)
{
    const uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    const float magnitude = std::fabs(value);
    if (std::isnan(value))
        return sign | 0x7e00;
    if (magnitude == 0.0f)
        return sign;
    int exponent;
    const float mantissa = std::frexp(magnitude, &exponent); // magnitude = mantissa * 2^exponent, mantissa in [0.5, 1)
    if (exponent > 16)
        return sign | 0x7c00;
    // Below the normal half range the value becomes a subnormal, rounded to a multiple of 2^-24.
    if (exponent < -13)
        return sign | uint16_t(std::nearbyint(std::ldexp(magnitude, 24)));
    uint32_t m = uint32_t(std::nearbyint(std::ldexp(mantissa, 11)));
    // Rounding up to 2048 carries into the exponent, which may then overflow to infinity.
    if (m == 2048) {
        m = 1024;
        ++exponent;
    }
    if (exponent > 16)
        return sign | 0x7c00;
    return sign | uint16_t((exponent + 14) << 10) | uint16_t(m - 1024);
}

} // namespace ekyc::tflite
