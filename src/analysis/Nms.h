#pragma once

#include "analysis/Detection.h"

#include <vector>

namespace ekyc {

// Greedy non-maximum suppression (intersection over union above 0.3), in pixels of the image the
// detector ran on. Returns the survivors, best score first.
std::vector<Detection> origNms(const std::vector<Detection> &detections, int imageWidth, int imageHeight);

} // namespace ekyc
