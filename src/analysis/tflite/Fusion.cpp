// Rewrites of a checked graph that save whole passes over activations; both backends run the result.
#include "analysis/tflite/Fusion.h"

#include <algorithm>

namespace ekyc::tflite {

namespace {

bool takesActivation(OpType type)
{
    switch (type) {
    case OpType::Conv2D:
    case OpType::DepthwiseConv2D:
    case OpType::Add:
    case OpType::Mul:
    case OpType::AveragePool2D:
    case OpType::MaxPool2D:
    case OpType::FullyConnected:
        return true;
    default:
        return false;
    }
}

// A PAD that only adds rows and columns of zeros, which a convolution can read as its own padding.
bool padsHeightAndWidthOnly(const Op &pad, const Graph &graph)
{
    const Shape &in = graph.tensors[pad.inputs[0]].shape;
    const Shape &out = graph.tensors[pad.output].shape;
    return in.size() == 4 && in[0] == out[0] && in[3] == out[3];
}

} // namespace

void fuseOperators(Graph &graph)
{
    auto &ops = graph.ops;
    // Readers of each tensor; a model output counts as one, so it is never fused away.
    std::vector<int> readers(graph.tensors.size(), 0);
    for (const Op &op : ops)
        for (int i : op.inputs)
            if (i >= 0)
                ++readers[i];
    for (int i : graph.outputs)
        ++readers[i];
    std::vector<int> producer(graph.tensors.size(), -1);
    for (std::size_t k = 0; k < ops.size(); ++k)
        producer[ops[k].output] = int(k);

    std::vector<bool> removed(ops.size(), false);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        Op &op = ops[k];
        const int source = op.inputs[0];
        const int p = producer[source];
        if (p < 0 || removed[p] || readers[source] != 1)
            continue;
        Op &before = ops[p];
        if ((op.type == OpType::Relu || op.type == OpType::Relu6) && takesActivation(before.type)
            && before.activation == Activation::None) {
            before.activation = op.type == OpType::Relu ? Activation::Relu : Activation::Relu6;
            before.output = op.output;
            producer[op.output] = p;
            removed[k] = true;
        } else if ((op.type == OpType::Conv2D || op.type == OpType::DepthwiseConv2D) && before.type == OpType::Pad
                   && padsHeightAndWidthOnly(before, graph)) {
            // Taps outside the unpadded input count as zeros, as the padded ones did.
            op.padTop += before.padBefore[1];
            op.padLeft += before.padBefore[2];
            op.inputs[0] = before.inputs[0];
            removed[p] = true;
        }
    }
    std::vector<Op> kept;
    for (std::size_t k = 0; k < ops.size(); ++k)
        if (!removed[k])
            kept.push_back(std::move(ops[k]));
    ops = std::move(kept);
}

} // namespace ekyc::tflite
