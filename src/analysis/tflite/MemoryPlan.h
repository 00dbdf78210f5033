#pragma once

#include "analysis/tflite/Graph.h"

namespace ekyc::tflite {

// Fills the graph's storage, skipped RESHAPEs and arena for runs on the own kernels.
void planMemory(Graph &graph);

} // namespace ekyc::tflite
