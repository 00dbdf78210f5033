/*
 * Turns the bytes of a .tflite file into a checked Graph. The flatbuffer is verified, each tensor
 * is copied out with its shape and any constant data, and each operator becomes an Op whose output
 * shape is computed and compared with the shape the file declares. A Loader walks the single
 * subgraph in file order and records for each tensor whether it is missing, constant, a model
 * input or produced, so an operator may only read tensors made before it and each tensor is
 * written once. A file or operator it cannot run ends in a ModelError whose message names the
 * tensor or operator concerned. After the operators come the output checks, a bound on activation
 * memory, and fusion on the finished graph; the graph holds copies of all data, so the bytes need
 * not outlive the call.
 */
#include "analysis/tflite/ModelLoader.h"

#include "analysis/tflite/BuiltinOperator.h"
#include "analysis/tflite/Float16.h"
#include "analysis/tflite/Fusion.h"
#include "analysis/tflite/ModelError.h"
#include "schema_generated.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ekyc::tflite {

namespace {

// Serves both as the list of operators the loader accepts and as the label put in error messages;
// any other code gives nullptr, which readOperators turns into an "unknown operator" error.
const char *opName(BuiltinOperator code)
{
    switch (code) {
    case BuiltinOperator::Add: return "ADD";
    case BuiltinOperator::AveragePool2D: return "AVERAGE_POOL_2D";
    case BuiltinOperator::Concatenation: return "CONCATENATION";
    case BuiltinOperator::Conv2D: return "CONV_2D";
    case BuiltinOperator::DepthwiseConv2D: return "DEPTHWISE_CONV_2D";
    case BuiltinOperator::Dequantize: return "DEQUANTIZE";
    case BuiltinOperator::FullyConnected: return "FULLY_CONNECTED";
    case BuiltinOperator::Logistic: return "LOGISTIC";
    case BuiltinOperator::MaxPool2D: return "MAX_POOL_2D";
    case BuiltinOperator::Mul: return "MUL";
    case BuiltinOperator::Relu: return "RELU";
    case BuiltinOperator::Relu6: return "RELU6";
    case BuiltinOperator::Reshape: return "RESHAPE";
    case BuiltinOperator::Softmax: return "SOFTMAX";
    case BuiltinOperator::Pad: return "PAD";
    case BuiltinOperator::Mean: return "MEAN";
    case BuiltinOperator::Prelu: return "PRELU";
    default: return nullptr;
    }
}

// Every rejection in the loader goes through here, so it always leaves by exception and never
// returns to the caller.
[[noreturn]] void fail(const QString &message)
{
    throw ModelError(message.toStdString());
}

// Formats a shape for error messages, e.g. {1,224,224,3} becomes "[1,224,224,3]" and an empty
// shape becomes "[]".
QString shapeText(const Shape &s)
{
    QStringList parts;
    for (int d : s)
        parts << QString::number(d);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A tensor starts Missing unless it has data (Constant) or is a model input (Input), and becomes
// Produced when its operator is read; floatInput refuses Missing tensors and setOutput refuses
// anything but Missing.
enum class State { Missing, Constant, Input, Produced };

// Output size of a window op along one axis, with TensorFlow's SAME/VALID rules; -1 when it does not fit.
struct Window
{
    int out = -1;
    int padBefore = 0;
};

// With same set, the output is ceil(in / stride) and the total padding is split with the smaller
// half before, e.g. in 7, filter 3, stride 2: out 4, total padding 6 + 3 - 7 = 2, padBefore 1.
// Without it, out is (7 - 3) / 2 + 1 = 3, and out stays -1 when the dilated filter is wider than
// the input.
Window window(int in, int filter, int stride, int dilation, bool same)
{
    // The span a dilated filter covers, e.g. filter 3 with dilation 2 spans 5 inputs; 64-bit so
    // window2D's bounds cannot overflow it.
    const qint64 effective = qint64(filter - 1) * dilation + 1;
    Window w;
    if (same) {
        w.out = int((qint64(in) + stride - 1) / stride);
        // Padding can be negative when the stride skips past the end of the input, so it is
        // clamped to zero.
        const qint64 total = std::max<qint64>((qint64(w.out) - 1) * stride + effective - in, 0);
        w.padBefore = int(total / 2);
    } else if (effective <= in) {
        w.out = int((in - effective) / stride + 1);
    }
    return w;
}

// Maps the file's fused activation to the graph's own; any other value is rejected, and since fail
// never returns the switch needs no trailing return.
Activation activation(fb::ActivationFunctionType a, const QString &where)
{
    switch (a) {
    case fb::ActivationFunctionType::NONE: return Activation::None;
    case fb::ActivationFunctionType::RELU: return Activation::Relu;
    case fb::ActivationFunctionType::RELU_N1_TO_1: return Activation::ReluN1To1;
    case fb::ActivationFunctionType::RELU6: return Activation::Relu6;
    default: fail(where + QStringLiteral(": fused activation %1 is not supported").arg(int(a)));
    }
}

// Constants go to XNNPACK as they are, and it may read a few bytes past the end of an array.
void reserveSlack(std::vector<float> &data, qsizetype count)
{
    // Reserving four spare floats before resize gives the vector capacity past its size, so a read
    // a few elements beyond the last value stays inside the allocation.
    data.reserve(std::size_t(count) + 4);
}

// Holds the state of one load: the model being read, the graph being built, the per-tensor State,
// and the operator and error prefix of the operator currently being read. It is used once, through
// ModelLoader::load.
class Loader
{
public:
    explicit Loader(const QByteArray &bytes) : m_bytes(bytes) {}

    // The order matters: tensors must exist before input and output indices can be range-checked,
    // inputs must be marked Input before operators read them, and outputs can only be checked once
    // every operator has run.
    std::unique_ptr<Graph> load()
    {
        const auto *data = reinterpret_cast<const uint8_t *>(m_bytes.constData());
        // Eight bytes cover the root offset and the four-byte file identifier, so the identifier
        // check reads no further than the buffer.
        if (m_bytes.size() < 8 || !fb::ModelBufferHasIdentifier(data))
            fail(QStringLiteral("not a .tflite model (no TFL3 identifier)"));
        // The two numbers are the verifier's nesting-depth and table-count limits; verification
        // must pass before any accessor below touches the buffer.
        flatbuffers::Verifier verifier(data, std::size_t(m_bytes.size()), 64, 1000000);
        if (!fb::VerifyModelBuffer(verifier))
            fail(QStringLiteral("the model file is damaged (flatbuffer verification failed)"));
        const fb::Model *model = fb::GetModel(data);
        // Only a single subgraph is handled, so control-flow models with several subgraphs are
        // refused here.
        if (!model->subgraphs() || model->subgraphs()->size() != 1)
            fail(QStringLiteral("models with %1 subgraphs are not supported")
                     .arg(model->subgraphs() ? model->subgraphs()->size() : 0));
        m_model = model;
        m_subgraph = model->subgraphs()->Get(0);
        m_graph = std::make_unique<Graph>();

        readTensors();
        m_graph->inputs = graphIndices(m_subgraph->inputs(), QStringLiteral("model input"));
        for (int i : m_graph->inputs) {
            Tensor &t = m_graph->tensors[i];
            if (t.constant || t.typeCode != int(fb::TensorType::FLOAT32))
                fail(QStringLiteral("model input %1 must be a float32 tensor without data").arg(t.name));
            m_state[i] = State::Input;
        }
        // Outputs are read only after the operators, because an output's State only leaves Missing
        // when an operator produces it or a DEQUANTIZE makes it constant.
        readOperators();
        m_graph->outputs = graphIndices(m_subgraph->outputs(), QStringLiteral("model output"));
        for (int i : m_graph->outputs) {
            const Tensor &t = m_graph->tensors[i];
            // A constant output is accepted here; planMemory copies it out after the run rather
            // than writing it in place.
            if (m_state[i] == State::Missing || t.typeCode != int(fb::TensorType::FLOAT32))
                fail(QStringLiteral("model output %1 is never computed as float32").arg(t.name));
        }
        // Fusion runs last, on a graph whose shapes and states are already checked.
        checkMemory();
        fuseOperators(*m_graph);
        return std::move(m_graph);
    }

private:
    // Unlike indices, no -1 placeholder is allowed here: every model input and output must name a
    // real tensor, and a missing or empty list is an error.
    std::vector<int> graphIndices(const flatbuffers::Vector<int32_t> *list, const QString &what)
    {
        if (!list || list->size() == 0)
            fail(what + QStringLiteral(": none declared"));
        std::vector<int> result;
        for (int32_t i : *list) {
            if (i < 0 || std::size_t(i) >= m_graph->tensors.size())
                fail(what + QStringLiteral(": tensor index %1 out of range").arg(i));
            result.push_back(i);
        }
        return result;
    }

    // Builds one Tensor per flatbuffer tensor in file order, so tensor indices in operators map
    // straight onto m_graph->tensors.
    void readTensors()
    {
        const auto *tensors = m_subgraph->tensors();
        const auto *buffers = m_model->buffers();
        if (!tensors)
            fail(QStringLiteral("the model has no tensors"));
        m_state.assign(tensors->size(), State::Missing);
        for (flatbuffers::uoffset_t i = 0; i < tensors->size(); ++i) {
            const fb::Tensor *ft = tensors->Get(i);
            Tensor t;
            t.name = ft->name() ? QString::fromUtf8(ft->name()->c_str(), ft->name()->size()) : QString();
            const QString where = QStringLiteral("tensor %1 (%2)").arg(i).arg(t.name);
            if (ft->sparsity())
                fail(where + QStringLiteral(": sparse tensors are not supported"));
            if (ft->is_variable())
                fail(where + QStringLiteral(": variable tensors are not supported"));
            const fb::QuantizationParameters *q = ft->quantization();
            // Quantization parameters with empty scale and zero-point arrays describe plain float
            // tensors and are let through; only non-empty ones are refused.
            if (q && ((q->scale() && q->scale()->size()) || (q->zero_point() && q->zero_point()->size())))
                fail(where + QStringLiteral(": quantized tensors are not supported"));
            t.typeCode = int(ft->type());
            if (ft->type() != fb::TensorType::FLOAT32 && ft->type() != fb::TensorType::FLOAT16
                && ft->type() != fb::TensorType::INT32)
                fail(where + QStringLiteral(": tensor type %1 is not supported").arg(t.typeCode));
            // A tensor without a shape keeps an empty shape, which elementCount treats as one
            // element.
            if (ft->shape()) {
                if (ft->shape()->size() > std::size_t(ModelLoader::maxRank))
                    fail(where + QStringLiteral(": rank %1 is too high").arg(ft->shape()->size()));
                qsizetype count = 1;
                // The running product is checked after each multiply, so it never exceeds the
                // limit by more than one factor, e.g. dims 4096 and 4096 with a limit below
                // 16777216 fail on the second dimension.
                for (int32_t d : *ft->shape()) {
                    if (d < 1 || d > ModelLoader::maxTensorElements)
                        fail(where + QStringLiteral(": dimension %1 out of range").arg(d));
                    count *= d;
                    if (count > ModelLoader::maxTensorElements)
                        fail(where + QStringLiteral(": too many elements"));
                    t.shape.push_back(d);
                }
                t.elements = count;
            }
            const uint32_t bufferIndex = ft->buffer();
            const fb::Buffer *buffer = nullptr;
            // Buffer index 0 is accepted even when the model lists no buffers, since it stands for
            // a tensor without data.
            if (buffers && bufferIndex < buffers->size())
                buffer = buffers->Get(bufferIndex);
            else if (bufferIndex != 0)
                fail(where + QStringLiteral(": buffer index %1 out of range").arg(bufferIndex));
            // A non-zero offset or size on a buffer points to data stored after the flatbuffer,
            // which is not read.
            if (buffer && (buffer->offset() != 0 || buffer->size() != 0))
                fail(where + QStringLiteral(": data outside the flatbuffer is not supported"));
            if (buffer && buffer->data() && buffer->data()->size() > 0)
                readConstant(t, buffer->data(), where);
            // Tensors without data start Missing; model inputs are switched to Input later in
            // load.
            m_state[i] = t.constant ? State::Constant : State::Missing;
            m_graph->tensors.push_back(std::move(t));
        }
    }

    // Copies a tensor's data into the graph, converting float16 to float32 on the way, so
    // Tensor::data always holds float32 values and int32 data goes to ints. The byte count must
    // match the shape exactly.
    void readConstant(Tensor &t, const flatbuffers::Vector<uint8_t> *bytes, const QString &where)
    {
        const qsizetype count = elementCount(t.shape);
        // Float16 takes 2 bytes per element, float32 and int32 take 4, e.g. shape [3,3] in float16
        // needs 18 bytes.
        const qsizetype width = t.typeCode == int(fb::TensorType::FLOAT16) ? 2 : 4;
        if (qsizetype(bytes->size()) != count * width)
            fail(where + QStringLiteral(": buffer holds %1 bytes, shape %2 needs %3")
                             .arg(bytes->size()).arg(shapeText(t.shape)).arg(count * width));
        t.constant = true;
        if (t.typeCode == int(fb::TensorType::INT32)) {
            t.ints.resize(count);
            std::memcpy(t.ints.data(), bytes->data(), count * 4);
        } else if (t.typeCode == int(fb::TensorType::FLOAT16)) {
            reserveSlack(t.data, count);
            t.data.resize(count);
            // Each half value is copied out with memcpy rather than read through a cast pointer,
            // so unaligned buffer bytes are read correctly.
            for (qsizetype k = 0; k < count; ++k) {
                uint16_t h;
                std::memcpy(&h, bytes->data() + 2 * k, 2);
                t.data[k] = halfToFloat(h);
            }
        } else {
            reserveSlack(t.data, count);
            t.data.resize(count);
            std::memcpy(t.data.data(), bytes->data(), count * 4);
        }
    }

    // Operators are handled in file order, and because floatInput refuses unproduced inputs, the
    // file must list each producer before its consumers.
    void readOperators()
    {
        const auto *codes = m_model->operator_codes();
        const auto *ops = m_subgraph->operators();
        if (!ops)
            fail(QStringLiteral("the model has no operators"));
        for (flatbuffers::uoffset_t i = 0; i < ops->size(); ++i) {
            const fb::Operator *fo = ops->Get(i);
            if (!codes || fo->opcode_index() >= codes->size())
                fail(QStringLiteral("operator %1: operator code index out of range").arg(i));
            const fb::OperatorCode *oc = codes->Get(fo->opcode_index());
            // Older files carry the operator in the narrow deprecated field and newer ones in the
            // wide field, so the larger of the two is taken as the code.
            const int code = std::max<int>(oc->deprecated_builtin_code(), oc->builtin_code());
            const char *name = opName(BuiltinOperator(code));
            // A custom operator is refused even when its builtin code happens to match a supported
            // one.
            if (!name || (oc->custom_code() && oc->custom_code()->size()))
                fail(QStringLiteral("operator %1: unknown operator %2%3").arg(i).arg(code)
                         .arg(oc->custom_code() ? QStringLiteral(" (%1)").arg(oc->custom_code()->c_str()) : QString()));
            // m_where and m_op are set before readOperator so every helper below can prefix its
            // errors and read the current operator's options.
            m_where = QStringLiteral("operator %1 (%2)").arg(i).arg(QLatin1String(name));
            m_op = fo;
            readOperator(BuiltinOperator(code));
        }
    }

    // --- helpers for one operator -------------------------------------------------------------

    std::vector<int> indices(const flatbuffers::Vector<int32_t> *list, std::size_t min, std::size_t max, const char *what)
    {
        // A missing list counts as zero entries and so fails any minimum of one or more.
        const std::size_t n = list ? list->size() : 0;
        if (n < min || n > max)
            fail(m_where + QStringLiteral(": %1 %2, expected %3..%4").arg(n).arg(QLatin1String(what)).arg(min).arg(max));
        std::vector<int> result;
        for (std::size_t k = 0; k < n; ++k) {
            const int32_t index = list->Get(flatbuffers::uoffset_t(k));
            // -1 is kept as the file's mark for an omitted optional input, such as a convolution
            // without bias; helpers such as floatInput and bias decide whether it is allowed.
            if (index < -1 || index >= int(m_graph->tensors.size()))
                fail(m_where + QStringLiteral(": tensor index %1 out of range").arg(index));
            result.push_back(index);
        }
        return result;
    }

    Tensor &tensor(int index) { return m_graph->tensors[index]; }

    // A float input that holds a value by the time this operator runs.
    const Tensor &floatInput(int index, const char *what)
    {
        // Reading a float input enforces three rules at once: it is present, already holds a value
        // at this point in the operator order, and is float32.
        if (index < 0)
            fail(m_where + QStringLiteral(": the %1 is missing").arg(QLatin1String(what)));
        const Tensor &t = tensor(index);
        if (m_state[index] == State::Missing)
            fail(m_where + QStringLiteral(": the %1 %2 is used before it is computed").arg(QLatin1String(what), t.name));
        if (t.typeCode != int(fb::TensorType::FLOAT32))
            fail(m_where + QStringLiteral(": the %1 %2 is not float32").arg(QLatin1String(what), t.name));
        return t;
    }

    const Tensor &constantFloat(int index, const char *what)
    {
        const Tensor &t = floatInput(index, what);
        if (!t.constant)
            fail(m_where + QStringLiteral(": the %1 must be constant").arg(QLatin1String(what)));
        return t;
    }

    const Tensor &constantInts(int index, const char *what)
    {
        // Index 0 stands in only so the lookup stays in range while the check below raises the
        // error for a missing input.
        const Tensor &t = tensor(index < 0 ? 0 : index);
        if (index < 0 || !t.constant || t.typeCode != int(fb::TensorType::INT32))
            fail(m_where + QStringLiteral(": the %1 must be a constant int32 tensor").arg(QLatin1String(what)));
        return t;
    }

    void rank(const Tensor &t, std::size_t r, const char *what)
    {
        if (t.shape.size() != r)
            fail(m_where + QStringLiteral(": the %1 has shape %2, expected rank %3")
                               .arg(QLatin1String(what), shapeText(t.shape)).arg(r));
    }

    // Marks an operator's output Produced after checking it is written for the first time, is
    // float32, and has exactly the shape the file declares; a mismatch means the file and the
    // computed shape disagree.
    void setOutput(Op &op, const Shape &expected)
    {
        const int index = op.output;
        Tensor &t = tensor(index);
        if (m_state[index] != State::Missing)
            fail(m_where + QStringLiteral(": output %1 is already set").arg(t.name));
        if (t.typeCode != int(fb::TensorType::FLOAT32))
            fail(m_where + QStringLiteral(": output %1 is not float32").arg(t.name));
        if (t.shape != expected)
            fail(m_where + QStringLiteral(": output %1 has shape %2, the operator makes %3")
                               .arg(t.name, shapeText(t.shape), shapeText(expected)));
        m_state[index] = State::Produced;
    }

    template<typename T>
    const T *options(fb::BuiltinOptions type)
    {
        // The options union must carry the expected type, so a file with options of another kind
        // or none is refused rather than read as the wrong table.
        if (m_op->builtin_options_type() != type || !m_op->builtin_options())
            fail(m_where + QStringLiteral(": its options are missing"));
        return static_cast<const T *>(m_op->builtin_options());
    }

    void window2D(Op &op, const Tensor &in, int filterH, int filterW, bool same, Shape &out)
    {
        // The upper bounds keep the 64-bit arithmetic in window and the later int casts within
        // range.
        if (op.strideH < 1 || op.strideW < 1 || op.dilationH < 1 || op.dilationW < 1 || filterH < 1 || filterW < 1
            || op.strideH > 4096 || op.strideW > 4096 || op.dilationH > 4096 || op.dilationW > 4096)
            fail(m_where + QStringLiteral(": strides, dilations and window must be positive"));
        // Limits the dilated span to under 2^20 elements along each axis.
        if (qint64(filterH - 1) * op.dilationH >= (1 << 20) || qint64(filterW - 1) * op.dilationW >= (1 << 20))
            fail(m_where + QStringLiteral(": the window is too large"));
        // The input must already be known to have rank 4 in NHWC order, so shape[1] is height and
        // shape[2] is width.
        const Window y = window(in.shape[1], filterH, op.strideH, op.dilationH, same);
        const Window x = window(in.shape[2], filterW, op.strideW, op.dilationW, same);
        if (y.out < 1 || x.out < 1)
            fail(m_where + QStringLiteral(": the window does not fit the input %1").arg(shapeText(in.shape)));
        op.filterH = filterH;
        op.filterW = filterW;
        op.padTop = y.padBefore;
        op.padLeft = x.padBefore;
        // The channel count is left 0 for the caller to fill, since it differs between
        // convolution, depthwise convolution and pooling.
        out = {in.shape[0], y.out, x.out, 0};
    }

    void bias(const Op &op, int channels)
    {
        // The bias is optional: a third input of -1 or no third input at all both mean none; when
        // present it must be a constant float vector with one value per output channel.
        if (op.inputs.size() > 2 && op.inputs[2] >= 0) {
            const Tensor &b = constantFloat(op.inputs[2], "bias");
            if (b.shape != Shape{channels})
                fail(m_where + QStringLiteral(": bias shape %1, expected [%2]").arg(shapeText(b.shape)).arg(channels));
        }
    }

    // Right-aligns a shape of rank at most 4 into four dimensions, filling leading ones, e.g.
    // [5,6] becomes [1,1,5,6]; callers check the rank first.
    static std::array<int, 4> padded(const Shape &s)
    {
        std::array<int, 4> d{1, 1, 1, 1};
        const std::size_t shift = 4 - s.size();
        for (std::size_t i = 0; i < s.size(); ++i)
            d[shift + i] = s[i];
        return d;
    }

    // Numpy-style broadcasting of two shapes of rank <= 4.
    Shape broadcastShapes(Op &op, const Tensor &a, const Tensor &b)
    {
        if (a.shape.size() > 4 || b.shape.size() > 4)
            fail(m_where + QStringLiteral(": broadcasting works up to rank 4"));
        // Comparing the right-aligned forms applies numpy's rule that a dimension of 1 stretches
        // to match, e.g. [2,3] with [3] gives [1,1,2,3] and [1,1,1,3].
        const auto da = padded(a.shape), db = padded(b.shape);
        const std::size_t r = std::max(a.shape.size(), b.shape.size());
        Shape out;
        for (int i = 0; i < 4; ++i) {
            if (da[i] != db[i] && da[i] != 1 && db[i] != 1)
                fail(m_where + QStringLiteral(": shapes %1 and %2 do not broadcast").arg(shapeText(a.shape), shapeText(b.shape)));
            op.outDims[i] = std::max(da[i], db[i]);
            // The output keeps the larger input rank, so [2,3] with [3] gives [2,3] while outDims
            // stays the four-dimensional [1,1,2,3].
            if (i >= int(4 - r))
                out.push_back(op.outDims[i]);
        }
        // Strides are built from the innermost axis out, and a broadcast axis gets stride 0 so the
        // same element is reused; for the example above aStrides is [0,0,3,1] and bStrides is
        // [0,0,0,1].
        int sa = 1, sb = 1;
        for (int i = 3; i >= 0; --i) {
            op.aStrides[i] = da[i] == 1 ? 0 : sa;
            op.bStrides[i] = db[i] == 1 ? 0 : sb;
            sa *= da[i];
            sb *= db[i];
        }
        return out;
    }

    void readOperator(BuiltinOperator code)
    {
        // DEQUANTIZE is folded at load time into a constant and never becomes an Op, so it adds no
        // multiply-adds and the runtime never sees it.
        const bool dequantize = code == BuiltinOperator::Dequantize;
        Op op;
        // CONCATENATION alone may take many inputs; every other operator is limited to three and
        // narrowed further by inputCount.
        const std::size_t maxInputs = code == BuiltinOperator::Concatenation ? 1024 : 3;
        op.inputs = indices(m_op->inputs(), 1, maxInputs, "inputs");
        const std::vector<int> outputs = indices(m_op->outputs(), 1, 1, "outputs");
        op.output = outputs[0];
        if (op.output < 0)
            fail(m_where + QStringLiteral(": the output is missing"));
        auto inputCount = [&](std::size_t min, std::size_t max) {
            if (op.inputs.size() < min || op.inputs.size() > max)
                fail(m_where + QStringLiteral(": %1 inputs, expected %2..%3").arg(op.inputs.size()).arg(min).arg(max));
        };

        if (dequantize) {
            inputCount(1, 1);
            const Tensor &in = tensor(op.inputs[0] < 0 ? 0 : op.inputs[0]);
            // Float16 weights were already widened to float32 in readConstant, so dequantizing
            // only copies values; int32 constants keep data empty and are refused.
            if (op.inputs[0] < 0 || !in.constant || in.data.empty())
                fail(m_where + QStringLiteral(": only constant float16 or float32 weights can be dequantized"));
            std::vector<float> values;
            // The copy goes into a vector with the same slack reserve as loaded constants, then
            // moves into the output tensor.
            reserveSlack(values, qsizetype(in.data.size()));
            values = in.data;
            setOutput(op, in.shape);
            Tensor &out = tensor(op.output);
            out.data = std::move(values);
            // Marking the output Constant lets later operators accept it where constantFloat
            // requires a constant filter or weights.
            out.constant = true;
            m_state[op.output] = State::Constant;
            return;
        }

        Shape out;
        // Counts the multiply-adds per output element; it stays 1 for element-wise operators, and
        // the total is added to multiplyAdds after the switch.
        double costPerOutput = 1;
        switch (code) {
        case BuiltinOperator::Conv2D: {
            inputCount(2, 3);
            op.type = OpType::Conv2D;
            const Tensor &in = floatInput(op.inputs[0], "input");
            const Tensor &filter = constantFloat(op.inputs[1], "filter");
            rank(in, 4, "input");
            rank(filter, 4, "filter");
            // The filter is laid out as [output channels, height, width, input channels], and its
            // last dimension must equal the input's channel count.
            const int outC = filter.shape[0], kh = filter.shape[1], kw = filter.shape[2], c = filter.shape[3];
            if (c != in.shape[3])
                fail(m_where + QStringLiteral(": filter %1 does not fit input %2").arg(shapeText(filter.shape), shapeText(in.shape)));
            bias(op, outC);
            const auto *o = options<fb::Conv2DOptions>(fb::BuiltinOptions::Conv2DOptions);
            op.strideH = o->stride_h();
            op.strideW = o->stride_w();
            op.dilationH = o->dilation_h_factor();
            op.dilationW = o->dilation_w_factor();
            op.activation = activation(o->fused_activation_function(), m_where);
            window2D(op, in, kh, kw, o->padding() == fb::Padding::SAME, out);
            out[3] = outC;
            // E.g. a 3x3 filter over 16 input channels costs 144 multiply-adds per output value.
            costPerOutput = double(kh) * kw * c;
            break;
        }
        case BuiltinOperator::DepthwiseConv2D: {
            inputCount(2, 3);
            op.type = OpType::DepthwiseConv2D;
            const Tensor &in = floatInput(op.inputs[0], "input");
            const Tensor &filter = constantFloat(op.inputs[1], "filter");
            rank(in, 4, "input");
            rank(filter, 4, "filter");
            const int outC = filter.shape[3];
            // A depthwise filter is [1, height, width, output channels], and output channels must
            // be a whole multiple of input channels, e.g. 8 input channels and 32 outputs give a
            // depth multiplier of 4.
            if (filter.shape[0] != 1 || outC % in.shape[3] != 0)
                fail(m_where + QStringLiteral(": filter %1 does not fit input %2").arg(shapeText(filter.shape), shapeText(in.shape)));
            op.depthMultiplier = outC / in.shape[3];
            bias(op, outC);
            const auto *o = options<fb::DepthwiseConv2DOptions>(fb::BuiltinOptions::DepthwiseConv2DOptions);
            op.strideH = o->stride_h();
            op.strideW = o->stride_w();
            op.dilationH = o->dilation_h_factor();
            op.dilationW = o->dilation_w_factor();
            op.activation = activation(o->fused_activation_function(), m_where);
            window2D(op, in, filter.shape[1], filter.shape[2], o->padding() == fb::Padding::SAME, out);
            out[3] = outC;
            // Each output reads only its own channel, so the cost is the window area alone.
            costPerOutput = double(filter.shape[1]) * filter.shape[2];
            break;
        }
        case BuiltinOperator::AveragePool2D:
        case BuiltinOperator::MaxPool2D: {
            inputCount(1, 1);
            op.type = code == BuiltinOperator::AveragePool2D ? OpType::AveragePool2D : OpType::MaxPool2D;
            const Tensor &in = floatInput(op.inputs[0], "input");
            rank(in, 4, "input");
            const auto *o = options<fb::Pool2DOptions>(fb::BuiltinOptions::Pool2DOptions);
            op.strideH = o->stride_h();
            op.strideW = o->stride_w();
            op.activation = activation(o->fused_activation_function(), m_where);
            window2D(op, in, o->filter_height(), o->filter_width(), o->padding() == fb::Padding::SAME, out);
            out[3] = in.shape[3];
            // filterH and filterW were just set by window2D from the pool options.
            costPerOutput = double(op.filterH) * op.filterW;
            break;
        }
        case BuiltinOperator::Add:
        case BuiltinOperator::Mul:
        case BuiltinOperator::Prelu: {
            inputCount(2, 2);
            op.type = code == BuiltinOperator::Add ? OpType::Add : code == BuiltinOperator::Mul ? OpType::Mul : OpType::Prelu;
            const Tensor &a = floatInput(op.inputs[0], "input");
            const Tensor &b = floatInput(op.inputs[1], code == BuiltinOperator::Prelu ? "alpha" : "second input");
            out = broadcastShapes(op, a, b);
            // PRELU's alpha may broadcast into the input but not enlarge it, so the broadcast
            // shape must equal the input's.
            if (code == BuiltinOperator::Prelu && out != a.shape)
                fail(m_where + QStringLiteral(": alpha %1 does not fit input %2").arg(shapeText(b.shape), shapeText(a.shape)));
            // PRELU carries no options, so only ADD and MUL read a fused activation.
            if (code == BuiltinOperator::Add)
                op.activation = activation(options<fb::AddOptions>(fb::BuiltinOptions::AddOptions)->fused_activation_function(), m_where);
            else if (code == BuiltinOperator::Mul)
                op.activation = activation(options<fb::MulOptions>(fb::BuiltinOptions::MulOptions)->fused_activation_function(), m_where);
            break;
        }
        case BuiltinOperator::Pad: {
            inputCount(2, 2);
            op.type = OpType::Pad;
            const Tensor &in = floatInput(op.inputs[0], "input");
            const Tensor &paddings = constantInts(op.inputs[1], "paddings");
            const std::size_t r = in.shape.size();
            // Paddings must be an [r, 2] int32 constant holding before and after for each input
            // axis, with r at most 4.
            if (r > 4 || paddings.shape != Shape{int(r), 2})
                fail(m_where + QStringLiteral(": paddings %1 do not fit input %2").arg(shapeText(paddings.shape), shapeText(in.shape)));
            // Like broadcasting, padding is right-aligned into four dimensions, e.g. input
            // [1,5,5,3] with one pixel on each side of height and width yields out [1,7,7,3]; only
            // the before amounts are stored, the after amounts follow from outDims.
            const std::size_t shift = 4 - r;
            for (std::size_t i = 0; i < r; ++i) {
                const int32_t before = paddings.ints[2 * i], after = paddings.ints[2 * i + 1];
                if (before < 0 || after < 0 || before > 65536 || after > 65536)
                    fail(m_where + QStringLiteral(": padding out of range"));
                op.padBefore[shift + i] = before;
                out.push_back(in.shape[i] + before + after);
            }
            op.outDims = padded(out);
            break;
        }
        case BuiltinOperator::Reshape: {
            inputCount(1, 2);
            op.type = OpType::Reshape;
            const Tensor &in = floatInput(op.inputs[0], "input");
            // The target shape is the output tensor's own; the shape input and option are not needed.
            out = tensor(op.output).shape;
            if (elementCount(out) != elementCount(in.shape))
                fail(m_where + QStringLiteral(": cannot reshape %1 to %2").arg(shapeText(in.shape), shapeText(out)));
            // Dropping the shape input leaves the op reading only its data, which planMemory
            // relies on when it lets the output share the input's memory.
            op.inputs.resize(1);
            break;
        }
        case BuiltinOperator::Concatenation: {
            op.type = OpType::Concatenation;
            const auto *o = options<fb::ConcatenationOptions>(fb::BuiltinOptions::ConcatenationOptions);
            op.activation = activation(o->fused_activation_function(), m_where);
            // indices already guaranteed at least one input, so the first one sets the rank and
            // the shape all others must match outside the axis.
            const Tensor &first = floatInput(op.inputs[0], "input");
            const int r = int(first.shape.size());
            // A negative axis counts from the end, e.g. -1 on a rank-4 input is axis 3.
            op.axis = o->axis() < 0 ? o->axis() + r : o->axis();
            if (op.axis < 0 || op.axis >= r)
                fail(m_where + QStringLiteral(": axis %1 out of range").arg(o->axis()));
            out = first.shape;
            // Zeroing the axis in both shapes lets one comparison check every other dimension,
            // e.g. [1,4,4,8] and [1,4,4,16] on axis 3 both become [1,4,4,0] and give an output of
            // [1,4,4,24].
            out[op.axis] = 0;
            qsizetype total = 0;
            for (int index : op.inputs) {
                const Tensor &in = floatInput(index, "input");
                Shape s = in.shape;
                if (int(s.size()) != r)
                    fail(m_where + QStringLiteral(": inputs of different ranks"));
                total += s[op.axis];
                s[op.axis] = 0;
                if (s != out)
                    fail(m_where + QStringLiteral(": input %1 does not fit %2").arg(shapeText(in.shape), shapeText(first.shape)));
            }
            // The sum along the axis is checked before it is cast to int, since many inputs can
            // exceed the per-tensor limit.
            if (total > ModelLoader::maxTensorElements)
                fail(m_where + QStringLiteral(": output too large"));
            out[op.axis] = int(total);
            break;
        }
        case BuiltinOperator::FullyConnected: {
            inputCount(2, 3);
            op.type = OpType::FullyConnected;
            const Tensor &in = floatInput(op.inputs[0], "input");
            const Tensor &weights = constantFloat(op.inputs[1], "weights");
            rank(weights, 2, "weights");
            // Weights are [units, depth]: each output unit is a dot product over depth input
            // values.
            const int units = weights.shape[0], depth = weights.shape[1];
            bias(op, units);
            const auto *o = options<fb::FullyConnectedOptions>(fb::BuiltinOptions::FullyConnectedOptions);
            if (o->weights_format() != 0)
                fail(m_where + QStringLiteral(": shuffled weights are not supported"));
            op.activation = activation(o->fused_activation_function(), m_where);
            const qsizetype count = elementCount(in.shape);
            // The input is treated as rows of depth values, so its element count must divide
            // evenly; with keep_num_dims the last dimension must be exactly depth.
            if (count % depth != 0 || (o->keep_num_dims() && (in.shape.empty() || in.shape.back() != depth)))
                fail(m_where + QStringLiteral(": input %1 does not fit weights %2").arg(shapeText(in.shape), shapeText(weights.shape)));
            if (count / depth * units > ModelLoader::maxTensorElements)
                fail(m_where + QStringLiteral(": output too large"));
            if (o->keep_num_dims()) {
                out = in.shape;
                out.back() = units;
            } else {
                // E.g. input [1,7,7,64] (3136 values) with weights [10,3136] flattens to one row
                // and gives output [1,10].
                out = {int(count / depth), units};
            }
            costPerOutput = depth;
            break;
        }
        case BuiltinOperator::Softmax:
        case BuiltinOperator::Logistic:
        case BuiltinOperator::Relu:
        case BuiltinOperator::Relu6: {
            inputCount(1, 1);
            op.type = code == BuiltinOperator::Softmax ? OpType::Softmax : code == BuiltinOperator::Logistic ? OpType::Logistic
                    : code == BuiltinOperator::Relu ? OpType::Relu : OpType::Relu6;
            const Tensor &in = floatInput(op.inputs[0], "input");
            if (code == BuiltinOperator::Softmax)
                op.beta = options<fb::SoftmaxOptions>(fb::BuiltinOptions::SoftmaxOptions)->beta();
            out = in.shape;
            break;
        }
        case BuiltinOperator::Mean: {
            inputCount(2, 2);
            op.type = OpType::Mean;
            const Tensor &in = floatInput(op.inputs[0], "input");
            const Tensor &axes = constantInts(op.inputs[1], "axes");
            const int r = int(in.shape.size());
            if (r > 4)
                fail(m_where + QStringLiteral(": rank above 4"));
            const bool keepDims = options<fb::ReducerOptions>(fb::BuiltinOptions::ReducerOptions)->keep_dims();
            // Axes are int32 constants and may be negative; each marks its right-aligned position,
            // so a repeated axis is simply marked again.
            for (int32_t a : axes.ints) {
                const int axis = a < 0 ? a + r : a;
                if (axis < 0 || axis >= r)
                    fail(m_where + QStringLiteral(": axis %1 out of range").arg(a));
                op.reduced[4 - r + axis] = true;
            }
            // Reduced axes are dropped, or kept as 1 with keep_dims, e.g. [1,7,7,64] over axes 1
            // and 2 gives [1,64], or [1,1,1,64] with keep_dims.
            for (int i = 0; i < r; ++i) {
                if (!op.reduced[4 - r + i])
                    out.push_back(in.shape[i]);
                else if (keepDims)
                    out.push_back(1);
            }
            // Each output averages input-count over output-count values, e.g. 3136 / 64 = 49 for
            // the global average above.
            costPerOutput = double(elementCount(in.shape)) / double(elementCount(out));
            break;
        }
        default:
            fail(m_where + QStringLiteral(": not supported"));
        }
        setOutput(op, out); // from here on, out is a checked shape
        // E.g. a 3x3 convolution over 16 channels producing [1,8,8,32] adds 2048 outputs times
        // 144, that is 294912 multiply-adds.
        m_graph->multiplyAdds += double(elementCount(out)) * costPerOutput;
        m_graph->ops.push_back(std::move(op));
    }

    // Activations are laid out later by the backend that runs the model; here their total is bounded.
    void checkMemory()
    {
        // Counts each model input and produced tensor as if it had memory of its own, with no
        // sharing and no alignment, and stops as soon as the running sum passes the limit;
        // constants are not counted.
        qsizetype total = 0;
        for (std::size_t i = 0; i < m_graph->tensors.size(); ++i) {
            if (m_state[i] == State::Input || m_state[i] == State::Produced) {
                total += m_graph->tensors[i].elements;
                if (total > ModelLoader::maxTotalElements)
                    fail(QStringLiteral("the model needs too much memory"));
            }
        }
    }

    // The loader keeps only a reference to the bytes, which is enough because it lives just for
    // the ModelLoader::load call and copies out everything it keeps.
    const QByteArray &m_bytes;
    const fb::Model *m_model = nullptr;
    const fb::SubGraph *m_subgraph = nullptr;
    std::unique_ptr<Graph> m_graph;
    // One State per tensor, indexed like m_graph->tensors and filled by readTensors.
    std::vector<State> m_state;
    const fb::Operator *m_op = nullptr;
    // Prefix such as "operator 3 (CONV_2D)" put in front of every error about the operator being
    // read.
    QString m_where;
};

} // namespace

// An empty shape yields 1, so a tensor without dimensions counts as a single scalar.
qsizetype elementCount(const Shape &shape)
{
    qsizetype n = 1;
    for (int d : shape)
        n *= d;
    return n;
}

// A new Loader per call, so loads share no state between them.
std::unique_ptr<Graph> ModelLoader::load(const QByteArray &bytes)
{
    return Loader(bytes).load();
}

} // namespace ekyc::tflite
