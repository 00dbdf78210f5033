#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ekyc::tflite {

using Shape = std::vector<int>;

enum class OpType {
    Conv2D, DepthwiseConv2D, Add, Mul, AveragePool2D, MaxPool2D, Pad, Reshape, Concatenation,
    FullyConnected, Softmax, Logistic, Relu, Relu6, Prelu, Mean
};

enum class Activation { None, Relu, ReluN1To1, Relu6 };

struct Tensor
{
    QString name;
    Shape shape;
    int typeCode = 0;          // the file's TensorType value
    bool constant = false;
    std::vector<float> data;   // constants, and the storage of activations
    std::vector<int32_t> ints; // INT32 constants (paddings, axes, shapes)
};

// Everything an operator needs at run time, worked out and checked when the model loads.
struct Op
{
    OpType type;
    std::vector<int> inputs; // -1: absent optional input
    int output = -1;
    Activation activation = Activation::None;

    // convolutions and pools
    int strideH = 1, strideW = 1, dilationH = 1, dilationW = 1;
    int filterH = 1, filterW = 1, padTop = 0, padLeft = 0;
    int depthMultiplier = 1;
    std::vector<float> weights; // CONV_2D [kh][kw][in][out], FULLY_CONNECTED [in][out]

    // element-wise with broadcasting, PAD and MEAN work on shapes padded to rank 4
    std::array<int, 4> outDims{1, 1, 1, 1};
    std::array<int, 4> aStrides{}, bStrides{};
    std::array<int, 4> padBefore{};
    std::array<bool, 4> reduced{};

    int axis = 0; // CONCATENATION
    float beta = 1.0f;
};

// A validated model ready to run: tensors with their storage and the operators in order.
struct Graph
{
    std::vector<Tensor> tensors;
    std::vector<Op> ops;
    std::vector<int> inputs;
    std::vector<int> outputs;
    double multiplyAdds = 0; // rough cost of one run

    void invoke();
};

qsizetype elementCount(const Shape &shape);

} // namespace ekyc::tflite
