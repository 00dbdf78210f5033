#pragma once

namespace ekyc {

// The on-screen crop window, in logical screen pixels from the screen's top-left corner.
struct MaskView
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

} // namespace ekyc
