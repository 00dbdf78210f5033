#pragma once

namespace ekyc::tflite {

// Builtin operator codes of the .tflite format (the ones this runtime knows).
enum class BuiltinOperator : int {
    Add = 0, AveragePool2D = 1, Concatenation = 2, Conv2D = 3, DepthwiseConv2D = 4, Dequantize = 6,
    FullyConnected = 9, Logistic = 14, MaxPool2D = 17, Mul = 18, Relu = 19, Relu6 = 21, Reshape = 22,
    Softmax = 25, Custom = 32, Pad = 34, Mean = 40, Prelu = 54
};

} // namespace ekyc::tflite
