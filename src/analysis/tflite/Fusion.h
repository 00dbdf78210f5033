#pragma once

#include "analysis/tflite/Graph.h"

namespace ekyc::tflite {

// RELU and RELU6 fused into the operator that makes their input, PAD of height and width folded into
// the convolution that reads it, where nothing else sees the tensor in between.
void fuseOperators(Graph &graph);

} // namespace ekyc::tflite
