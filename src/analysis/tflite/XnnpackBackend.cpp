/*
 * Turns a checked graph into one XNNPACK subgraph and runs it on the calling thread. create
 * initialises XNNPACK once, then opens a subgraph whose external value ids are the graph's inputs
 * followed by its outputs. SubgraphBuilder then defines those external values, drops operators no
 * output depends on, and defines the rest in graph order; any step it cannot map makes create
 * return null. A runtime is then built from the subgraph, and the constructor reserves one padded
 * buffer per input. Each run copies the inputs into those buffers, sizes the outputs, binds both
 * under the same ids, and invokes the runtime.
 */
#include "analysis/tflite/XnnpackBackend.h"

#include "analysis/tflite/ModelError.h"
#include "analysis/tflite/ModelLoader.h"

#include <xnnpack.h>

#include <algorithm>
#include <limits>

namespace ekyc::tflite {

namespace {

// Serves as the open bound of a clamp, for steps that must not limit their values.
constexpr float infinity = std::numeric_limits<float>::infinity();

// Runs xnn_initialize once per process, through a function-local static whose setup C++ makes
// thread-safe; the result is cached, so a failed initialisation is never retried.
bool xnnpackReady()
{
    static const bool ready = xnn_initialize(nullptr) == xnn_status_success;
    return ready;
}

// Copies the dimensions into the size_t form that XNNPACK's define calls take.
std::vector<std::size_t> dims(const Shape &shape)
{
    return {shape.begin(), shape.end()};
}

// Padding after the input along one axis, so that the window lands on the output size the loader
// worked out (zero for VALID windows that leave input unused at the end).
uint32_t padAfter(int in, int out, int filter, int stride, int dilation, int before)
{
    // The products are taken in 64 bits so that large sizes cannot overflow int. With in 5, out 3,
    // filter 3, stride 2, dilation 1 and before 1: needed is 2*2 + 2*1 + 1 = 7, so 7 - 5 - 1 = 1
    // is padded after. With in 6, out 2, filter 3, stride 2 and before 0: needed is 5, and 5 - 6
    // is clamped to 0.
    const qint64 needed = qint64(out - 1) * stride + qint64(filter - 1) * dilation + 1;
    return uint32_t(std::max<qint64>(needed - in - before, 0));
}

// Builds the subgraph operator by operator; any operator without an XNNPACK form stops it.
class SubgraphBuilder
{
public:
    // m_ids holds one XNNPACK value id per graph tensor; each starts invalid and is filled when
    // the tensor is first defined.
    SubgraphBuilder(const Graph &graph, xnn_subgraph_t subgraph)
        : m_graph(graph), m_subgraph(subgraph), m_ids(graph.tensors.size(), XNN_INVALID_VALUE_ID)
    {
    }

    bool build()
    {
        const auto &g = m_graph;
        std::vector<int> seen;
        for (std::size_t k = 0; k < g.inputs.size() + g.outputs.size(); ++k) {
            const bool input = k < g.inputs.size();
            const int t = input ? g.inputs[k] : g.outputs[k - g.inputs.size()];
            // XNNPACK passes values through nodes only: an input given back as an output, a constant
            // output or a tensor named twice stays with the own kernels.
            if (std::find(seen.begin(), seen.end(), t) != seen.end() || g.tensors[t].constant)
                return false;
            seen.push_back(t);
            const auto d = dims(g.tensors[t].shape);
            // Input k gets external id k and output k gets id inputs.size() + k; run binds its
            // buffers under exactly these ids.
            if (xnn_define_tensor_value(m_subgraph, xnn_datatype_fp32, d.size(), d.data(), nullptr, uint32_t(k),
                                        input ? XNN_VALUE_FLAG_EXTERNAL_INPUT : XNN_VALUE_FLAG_EXTERNAL_OUTPUT,
                                        &m_ids[t])
                != xnn_status_success)
                return false;
        }
        // XNNPACK gives no memory to a result nothing reads and then cannot run the node that makes
        // it: only the nodes an output depends on are defined (the others change no output).
        std::vector<bool> needed(g.tensors.size(), false);
        // The graph outputs seed the set of needed tensors.
        for (int t : g.outputs)
            needed[t] = true;
        std::vector<bool> live(g.ops.size(), false);
        // Operators are walked backwards, so any consumer of a result is visited before the
        // operator that produces it. That single pass relies on producers coming earlier in the
        // list. A negative input index is an absent optional input and marks nothing.
        for (std::size_t k = g.ops.size(); k-- > 0;) {
            if (!needed[g.ops[k].output])
                continue;
            live[k] = true;
            for (int t : g.ops[k].inputs) {
                if (t >= 0)
                    needed[t] = true;
            }
        }
        // Live operators are defined in their original order.
        for (std::size_t k = 0; k < g.ops.size(); ++k) {
            if (live[k] && !define(g.ops[k]))
                return false;
        }
        return true;
    }

private:
    const Tensor &tensor(int index) const { return m_graph.tensors[index]; }

    // A tensor is defined at most once. Constants hand their data to XNNPACK without a copy, which
    // is why the graph must outlive the backend. If a definition fails, the invalid id is stored,
    // and the next call tries again.
    uint32_t value(int index)
    {
        if (m_ids[index] != XNN_INVALID_VALUE_ID)
            return m_ids[index];
        const Tensor &t = tensor(index);
        m_ids[index] = internal(t.shape, t.constant ? t.data.data() : nullptr);
        return m_ids[index];
    }

    // Defines a value that is not external; XNNPACK assigns its id. Returns XNN_INVALID_VALUE_ID
    // when the define call fails.
    uint32_t internal(const Shape &shape, const float *data = nullptr)
    {
        const auto d = dims(shape);
        uint32_t id = XNN_INVALID_VALUE_ID;
        if (xnn_define_tensor_value(m_subgraph, xnn_datatype_fp32, d.size(), d.data(), data, XNN_INVALID_VALUE_ID, 0, &id)
            != xnn_status_success)
            return XNN_INVALID_VALUE_ID;
        return id;
    }

    uint32_t optional(const Op &op, std::size_t i)
    {
        // An absent or negative input yields XNN_INVALID_VALUE_ID; where it is passed as the bias
        // id, XNNPACK takes it as no bias.
        return i < op.inputs.size() && op.inputs[i] >= 0 ? value(op.inputs[i]) : XNN_INVALID_VALUE_ID;
    }

    static bool ok(xnn_status s) { return s == xnn_status_success; }

    // Returns false when the operator cannot be defined, and the whole build then fails. bottom
    // and right are lambdas so that shape[1] and shape[2] are read only by the window operators,
    // which work on NHWC tensors. XNNPACK takes the padding in the order top, right, bottom, left.
    bool define(const Op &op)
    {
        const Tensor &in = tensor(op.inputs[0]);
        const Tensor &out = tensor(op.output);
        const ActivationRange r = activationRange(op.activation);
        const uint32_t x = value(op.inputs[0]);
        const uint32_t y = value(op.output);
        if (x == XNN_INVALID_VALUE_ID || y == XNN_INVALID_VALUE_ID)
            return false;
        auto bottom = [&] { return padAfter(in.shape[1], out.shape[1], op.filterH, op.strideH, op.dilationH, op.padTop); };
        auto right = [&] { return padAfter(in.shape[2], out.shape[2], op.filterW, op.strideW, op.dilationW, op.padLeft); };
        switch (op.type) {
        case OpType::Conv2D:
            // Uses a single group, with input channels from the input's last axis and output
            // channels from the output's last axis.
            return ok(xnn_define_convolution_2d(m_subgraph, op.padTop, right(), bottom(), op.padLeft, op.filterH,
                                                op.filterW, op.strideH, op.strideW, op.dilationH, op.dilationW, 1,
                                                in.shape[3], out.shape[3], r.min, r.max, x, value(op.inputs[1]),
                                                optional(op, 2), y, 0));
        case OpType::DepthwiseConv2D:
            return ok(xnn_define_depthwise_convolution_2d(m_subgraph, op.padTop, right(), bottom(), op.padLeft,
                                                          op.filterH, op.filterW, op.strideH, op.strideW,
                                                          op.dilationH, op.dilationW, op.depthMultiplier, in.shape[3],
                                                          r.min, r.max, x, value(op.inputs[1]), optional(op, 2), y, 0));
        case OpType::AveragePool2D:
            return ok(xnn_define_average_pooling_2d(m_subgraph, op.padTop, right(), bottom(), op.padLeft, op.filterH,
                                                    op.filterW, op.strideH, op.strideW, r.min, r.max, x, y, 0));
        case OpType::MaxPool2D:
            // Max pooling is given a dilation of 1 on both axes.
            return ok(xnn_define_max_pooling_2d(m_subgraph, op.padTop, right(), bottom(), op.padLeft, op.filterH,
                                                op.filterW, op.strideH, op.strideW, 1, 1, r.min, r.max, x, y, 0));
        case OpType::Add:
            return ok(xnn_define_add2(m_subgraph, r.min, r.max, x, value(op.inputs[1]), y, 0));
        case OpType::Mul:
            return ok(xnn_define_multiply2(m_subgraph, r.min, r.max, x, value(op.inputs[1]), y, 0));
        case OpType::Relu:
            // Relu is a clamp from zero up to an open upper bound.
            return ok(xnn_define_clamp(m_subgraph, 0.0f, infinity, x, y, 0));
        case OpType::Relu6:
            return ok(xnn_define_clamp(m_subgraph, 0.0f, 6.0f, x, y, 0));
        case OpType::Logistic:
            return ok(xnn_define_sigmoid(m_subgraph, x, y, 0));
        case OpType::Softmax:
            // Only beta 1 maps. For any other beta the define call is skipped and false is
            // returned, so the model falls back to the own kernels.
            return op.beta == 1.0f && !in.shape.empty() && ok(xnn_define_softmax(m_subgraph, x, y, 0));
        case OpType::Reshape: {
            const auto d = dims(out.shape);
            return ok(xnn_define_static_reshape(m_subgraph, d.size(), d.data(), x, y, 0));
        }
        case OpType::Pad: {
            std::vector<std::size_t> before, after;
            // padBefore is read as four entries aligned to the last axis. For a rank-2 tensor,
            // shift is 2, so axis 0 reads padBefore[2]. The amount after is whatever the output
            // has beyond input plus before: in 5, before 1 and out 8 give 2 after.
            const int shift = 4 - int(in.shape.size());
            for (std::size_t i = 0; i < in.shape.size(); ++i) {
                before.push_back(std::size_t(op.padBefore[shift + i]));
                after.push_back(std::size_t(out.shape[i] - in.shape[i] - op.padBefore[shift + i]));
            }
            return ok(xnn_define_static_constant_pad(m_subgraph, before.data(), after.data(), 0.0f, x, y, 0));
        }
        case OpType::FullyConnected: {
            // An output that keeps the input's leading axes maps as it is; any other is the input
            // flattened to rows of the weights' depth.
            const Tensor &weights = tensor(op.inputs[1]);
            // For example, input [1,7,64] with weights [10,64] and output [1,7,10] keeps its axes.
            // An output of [7,10] instead takes the TensorFlow 2-D reshape flag.
            bool keep = !in.shape.empty() && in.shape.back() == weights.shape[1];
            if (keep) {
                Shape kept = in.shape;
                kept.back() = weights.shape[0];
                keep = out.shape == kept;
            }
            return ok(xnn_define_fully_connected(m_subgraph, r.min, r.max, x, value(op.inputs[1]), optional(op, 2), y,
                                                 keep ? 0 : XNN_FLAG_TENSORFLOW_RESHAPE_2D));
        }
        case OpType::Concatenation:
            return concatenation(op, r);
        case OpType::Prelu:
            return prelu(op, x, y);
        case OpType::Mean:
            return mean(op, x, y);
        }
        // Reached by any operator type not matched above, which then has no XNNPACK form.
        return false;
    }

    // This XNNPACK has no concatenation: each input is zero-padded to the output's extent along the
    // axis and the padded inputs are added, which gives every value exactly once. A padded copy per
    // input is bounded like the model's own tensors; past that the own kernels run the model.
    bool concatenation(const Op &op, ActivationRange r)
    {
        const Tensor &out = tensor(op.output);
        // The limit is 1<<25 elements, which is 33,554,432. Three inputs to a 10M-element output
        // need 30M and pass; four need 40M and return false.
        if (qsizetype(op.inputs.size()) * out.elements > ModelLoader::maxTotalElements)
            return false;
        const uint32_t y = value(op.output);
        const std::size_t rank = out.shape.size();
        uint32_t sum = XNN_INVALID_VALUE_ID;
        std::size_t offset = 0;
        for (std::size_t k = 0; k < op.inputs.size(); ++k) {
            const Tensor &in = tensor(op.inputs[k]);
            // With an axis extent of 10 and inputs of 3 and 7 along it: the first input is padded
            // 0 before and 7 after, the second 3 before and 0 after.
            const std::size_t extent = std::size_t(in.shape[op.axis]);
            std::vector<std::size_t> before(rank, 0), after(rank, 0);
            before[op.axis] = offset;
            after[op.axis] = std::size_t(out.shape[op.axis]) - offset - extent;
            offset += extent;
            const bool single = op.inputs.size() == 1;
            const uint32_t padded = single ? y : internal(out.shape);
            if (padded == XNN_INVALID_VALUE_ID
                || !ok(xnn_define_static_constant_pad(m_subgraph, before.data(), after.data(), 0.0f,
                                                      value(op.inputs[k]), padded, 0)))
                return false;
            // A lone input is padded straight into the output. A pad has no clamp, so this path
            // maps only when there is no activation.
            if (single)
                return op.activation == Activation::None;
            // The first padded copy starts the running sum. Each later add writes to a fresh
            // intermediate with an open range; only the last add writes to the output and applies
            // the activation, so the activation runs once.
            if (k == 0) {
                sum = padded;
                continue;
            }
            const bool last = k + 1 == op.inputs.size();
            const uint32_t next = last ? y : internal(out.shape);
            if (next == XNN_INVALID_VALUE_ID
                || !ok(xnn_define_add2(m_subgraph, last ? r.min : -infinity, last ? r.max : infinity, sum, padded, next, 0)))
                return false;
            sum = next;
        }
        return true;
    }

    // XNNPACK takes one slope per channel of an NHWC input.
    bool prelu(const Op &op, uint32_t x, uint32_t y)
    {
        const Tensor &in = tensor(op.inputs[0]);
        const Tensor &alpha = tensor(op.inputs[1]);
        // Maps only a 4-D input whose constant slope holds exactly one value per channel. If the
        // slope has a shape, its last axis must also equal the channel count.
        if (in.shape.size() != 4 || !alpha.constant || qsizetype(alpha.data.size()) != in.shape[3]
            || (!alpha.shape.empty() && alpha.shape.back() != in.shape[3]))
            return false;
        // The slopes are passed as a new constant value of shape [C], built from the alpha data.
        const uint32_t slope = internal({in.shape[3]}, alpha.data.data());
        return slope != XNN_INVALID_VALUE_ID && ok(xnn_define_prelu(m_subgraph, x, slope, y, 0));
    }

    // Only the mean over height and width of an NHWC tensor maps: a global average pool.
    bool mean(const Op &op, uint32_t x, uint32_t y)
    {
        const Tensor &in = tensor(op.inputs[0]);
        const Tensor &out = tensor(op.output);
        // The reduction must cover exactly axes 1 and 2.
        if (in.shape.size() != 4 || op.reduced != std::array<bool, 4>{false, true, true, false})
            return false;
        const Shape pooled{in.shape[0], 1, 1, in.shape[3]};
        // When the output keeps the pooled [N,1,1,C] shape it is written directly. Any other
        // output shape, such as [N,C], is pooled into an intermediate value and then reshaped.
        if (out.shape == pooled)
            return ok(xnn_define_global_average_pooling_2d(m_subgraph, -infinity, infinity, x, y, 0));
        const uint32_t p = internal(pooled);
        const auto d = dims(out.shape);
        return p != XNN_INVALID_VALUE_ID && ok(xnn_define_global_average_pooling_2d(m_subgraph, -infinity, infinity, x, p, 0))
            && ok(xnn_define_static_reshape(m_subgraph, d.size(), d.data(), p, y, 0));
    }

    const Graph &m_graph;
    xnn_subgraph_t m_subgraph;
    // m_ids is indexed by graph tensor index.
    std::vector<uint32_t> m_ids;
};

} // namespace

std::unique_ptr<XnnpackBackend> XnnpackBackend::create(const Graph &graph)
{
    // Returns null when XNNPACK could not be initialised.
    if (!xnnpackReady())
        return nullptr;
    xnn_subgraph_t subgraph = nullptr;
    // Reserves one external value id for each graph input and output.
    if (xnn_create_subgraph(uint32_t(graph.inputs.size() + graph.outputs.size()), 0, &subgraph) != xnn_status_success)
        return nullptr;
    // Deletes the subgraph on every return from create, whether or not a runtime was made.
    std::unique_ptr<xnn_subgraph, decltype(&xnn_delete_subgraph)> owner(subgraph, xnn_delete_subgraph);
    if (!SubgraphBuilder(graph, subgraph).build())
        return nullptr;
    xnn_runtime_t runtime = nullptr;
    // No thread pool: the run stays on the calling thread.
    if (xnn_create_runtime_v2(subgraph, nullptr, 0, &runtime) != xnn_status_success)
        return nullptr;
    return std::unique_ptr<XnnpackBackend>(new XnnpackBackend(runtime, graph));
}

XnnpackBackend::XnnpackBackend(xnn_runtime *runtime, const Graph &graph)
    : m_runtime(runtime)
{
    for (int i : graph.inputs) {
        m_inputs.emplace_back();
        // The buffer reserves the element count plus XNN_EXTRA_BYTES worth of floats. Assigning
        // the input in run then stays within capacity, and the slack past the end is there for
        // XNNPACK's reads.
        m_inputs.back().reserve(elementCount(graph.tensors[i].shape) + XNN_EXTRA_BYTES / sizeof(float));
    }
    for (int i : graph.outputs)
        m_outputSizes.push_back(elementCount(graph.tensors[i].shape));
}

XnnpackBackend::~XnnpackBackend()
{
    // Deletes the runtime; the subgraph was already deleted when create returned.
    xnn_delete_runtime(m_runtime);
}

void XnnpackBackend::run(const std::vector<std::span<const float>> &inputs, std::vector<std::vector<float>> &outputs)
{
    std::vector<xnn_external_value> externals;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        m_inputs[k].assign(inputs[k].begin(), inputs[k].end()); // within the reserved capacity
        // Inputs are bound under ids 0 to n-1, matching the order in which the builder defined
        // them.
        externals.push_back({uint32_t(k), m_inputs[k].data()});
    }
    outputs.resize(m_outputSizes.size());
    for (std::size_t k = 0; k < m_outputSizes.size(); ++k) {
        outputs[k].resize(m_outputSizes[k]);
        // Output k is bound under id inputs.size() + k. That id matches the builder only when
        // every graph input is passed.
        externals.push_back({uint32_t(inputs.size() + k), outputs[k].data()});
    }
    // Buffer addresses can change between calls, so the runtime is set up before every invoke. A
    // failure in either step throws ModelError.
    if (xnn_setup_runtime(m_runtime, externals.size(), externals.data()) != xnn_status_success
        || xnn_invoke_runtime(m_runtime) != xnn_status_success)
        throw ModelError("XNNPACK could not run the model");
}

} // namespace ekyc::tflite
