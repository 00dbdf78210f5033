#pragma once

#include <array>

namespace ekyc {

// Coordinates are fractions of the image given to the detector; they are not clamped.
struct Landmark
{
    double x = 0;
    double y = 0;
};

struct Detection
{
    double score = 0;
    double xMin = 0;
    double yMin = 0;
    double width = 0;
    double height = 0;
    // In the order the detector model emits them.
    std::array<Landmark, 6> landmarks{};
};

} // namespace ekyc
