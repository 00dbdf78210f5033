#pragma once

#include "analysis/tflite/TensorInfo.h"

#include <QImage>

#include <vector>

namespace ekyc::models {

// An image as a model input [1, H, W, 3]: stretched to W x H by nearest neighbour, each RGB value
// v given as (v - mean) / stddev. Throws tflite::ModelError for another input shape.
std::vector<float> imageInput(const QImage &image, const tflite::TensorInfo &input, float mean = 0.0f, float stddev = 1.0f);

} // namespace ekyc::models
