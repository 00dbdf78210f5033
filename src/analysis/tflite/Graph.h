#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace ekyc::tflite {

using Shape = std::vector<int>;

enum class OpType {
    Conv2D, DepthwiseConv2D, Add, Mul, AveragePool2D, MaxPool2D, Pad, Reshape, Concatenation,
    FullyConnected, Softmax, Logistic, Relu, Relu6, Prelu, Mean
};

enum class Activation { None, Relu, ReluN1To1, Relu6 };

// The bounds an activation clamps its output to.
struct ActivationRange
{
    float min, max;
};

constexpr ActivationRange activationRange(Activation a)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    switch (a) {
    case Activation::Relu: return {0.0f, infinity};
    case Activation::ReluN1To1: return {-1.0f, 1.0f};
    case Activation::Relu6: return {0.0f, 6.0f};
    case Activation::None: break;
    }
    return {-infinity, infinity};
}

struct Tensor
{
    QString name;
    Shape shape;
    qsizetype elements = 1;    // product of the shape
    int typeCode = 0;          // the file's TensorType value
    bool constant = false;
    std::vector<float> data;   // float constants
    std::vector<int32_t> ints; // INT32 constants (paddings, axes, shapes)
    float *values = nullptr;   // during an own-kernel run: the constant, its arena slot or a caller's buffer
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
    std::vector<float> weights; // packed for the own kernels when they run the graph

    // element-wise with broadcasting, PAD and MEAN work on shapes padded to rank 4
    std::array<int, 4> outDims{1, 1, 1, 1};
    std::array<int, 4> aStrides{}, bStrides{};
    std::array<int, 4> padBefore{};
    std::array<bool, 4> reduced{};

    int axis = 0; // CONCATENATION
    float beta = 1.0f;
};

// Where a tensor's values live during an own-kernel run.
struct Storage
{
    enum Kind { Constant, Arena, Input, Output, SameAs } kind = Constant;
    qsizetype at = 0; // arena offset in floats, input or output position, or the tensor it shares
};

// A validated model ready to run: tensors and the operators in order.
struct Graph
{
    std::vector<Tensor> tensors;
    std::vector<Op> ops;
    std::vector<int> inputs;
    std::vector<int> outputs;
    double multiplyAdds = 0; // rough cost of one run

    // The own kernels' plan: packed weights, and one arena in which activations whose lives do not
    // overlap share memory. Made once, by prepareOwnRun().
    std::vector<Storage> storage;
    std::vector<float> arena;
    std::vector<bool> skipped; // RESHAPEs that only give their input a new shape

    void prepareOwnRun();
    qsizetype activationBytes() const { return qsizetype(arena.size() * sizeof(float)); }
    // Inputs of their tensors' sizes, read in place; outputs are sized and written in place.
    void invoke(const std::vector<std::span<const float>> &inputs, std::vector<std::vector<float>> &outputs);
};

qsizetype elementCount(const Shape &shape);

} // namespace ekyc::tflite
