// RELU fused into the operator before it and PAD folded into the convolution after it: only where
// nothing else sees the tensor in between, and with the results the separate operators give.
#include "ModelBuilder.h"
#include "analysis/tflite/Interpreter.h"
#include "analysis/tflite/ModelLoader.h"

#include <QtTest>

using namespace ekyc::tflite;
using ekyc::models::ModelBuilder;
using Code = BuiltinOperator;

namespace {

// Each value names the two operators of one chain in order. ConvRelu6Relu is a convolution that
// already carries RELU6, followed by a separate Relu. The Pad variants put a Pad in front of the
// second operator, padding height and width. ChannelPadConv pads only the channel dimension.
enum class Chain { ConvRelu, AddRelu6, DepthwiseRelu, LogisticRelu, ConvRelu6Relu, PadConv, PadDepthwise, ChannelPadConv, PadMaxPool };

// Where the tensor between the two operators is seen as well.
enum class Seen { Nowhere, AsOutput, ByAnotherOperator };

// Gives repeatable values of mixed sign: (i * 7) % 11 - 5 cycles through the integers -5..5 with
// period 11 before scaling. For example, i = 0, 1, 2 give -5, 2 and -2 times scale, so a following
// Relu clamps some values and keeps others.
std::vector<float> ramp(int n, float scale)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = scale * float((i * 7) % 11 - 5);
    return v;
}

// input [1,5,5,4] -> first -> mid -> second -> out, with the operators the chain names.
QByteArray chain(Chain kind, Seen seen)
{
    // Every chain reads tensor input [1,5,5,4] and passes through tensor mid. The return value is
    // the builder's finished bytes, which ModelLoader and Interpreter consume.
    ModelBuilder b;
    const int input = b.addTensor(QStringLiteral("input"), {1, 5, 5, 4});
    const bool padded = kind == Chain::PadConv || kind == Chain::PadDepthwise || kind == Chain::PadMaxPool;
    // The Pad chains use heightAndWidth, which adds 1 + 1 rows and 1 + 0 columns: 5x5 becomes 7x6.
    // The channel pad adds one channel on each side: 4 becomes 6.
    const Shape midShape = padded ? Shape{1, 7, 6, 4} : kind == Chain::ChannelPadConv ? Shape{1, 5, 5, 6} : Shape{1, 5, 5, 4};
    const int mid = b.addTensor(QStringLiteral("mid"), midShape);
    // Reads shapes back from the builder, so Relu outputs and the extra Logistic output copy the
    // shape of the tensor they consume.
    const auto shape = [&](int t) { return b.subgraph().tensors[t]->shape; };
    int out = -1;

    // Both option objects are shared with addConv, which captures them by reference and overwrites
    // padding and activation on each call.
    fb::Conv2DOptionsT conv;
    conv.stride_w = conv.stride_h = 1;
    fb::DepthwiseConv2DOptionsT depthwise;
    depthwise.stride_w = depthwise.stride_h = 1;
    depthwise.depth_multiplier = 1;
    // The filter is {3, 3, 3, channels}, so there are three outputs over a 3x3 window, and
    // `channels` must match the input's last dimension. VALID shrinks height and width by 2 (7x6
    // gives 5x4); SAME keeps them. The bias has one value per output.
    const auto addConv = [&](int from, int channels, fb::Padding padding, fb::ActivationFunctionType act) {
        conv.padding = padding;
        conv.fused_activation_function = act;
        const int filter = b.addTensor(QStringLiteral("filter"), {3, 3, 3, channels}, ramp(27 * channels, 0.1f));
        const int bias = b.addTensor(QStringLiteral("bias"), {3}, {0.5f, -0.25f, 0.0f});
        const int h = shape(from)[1] - (padding == fb::Padding::VALID ? 2 : 0);
        const int w = shape(from)[2] - (padding == fb::Padding::VALID ? 2 : 0);
        const int result = b.addTensor(QStringLiteral("conv"), {1, h, w, 3});
        b.addOperator(Code::Conv2D, {from, filter, bias}, {result}, conv);
        return result;
    };
    const auto addRelu = [&](Code code, int from) {
        const int result = b.addTensor(QStringLiteral("relu"), shape(from));
        b.addOperator(code, {from}, {result});
        return result;
    };
    // One [before, after] pair per NHWC dimension: batch none, height 1 above and 1 below, width 1
    // on the left only, channels none.
    const std::vector<int32_t> heightAndWidth{0, 0, 1, 1, 1, 0, 0, 0};
    // Always reads `input` and writes `mid`, so in every padded chain the Pad is the first
    // operator.
    const auto addPad = [&](std::vector<int32_t> paddings) {
        const int p = b.addInt32Tensor(QStringLiteral("paddings"), {4, 2}, paddings);
        b.addOperator(Code::Pad, {input, p}, {mid}, fb::PadOptionsT{});
    };

    switch (kind) {
    case Chain::ConvRelu:
    // Both chains share this convolution: 4 outputs, a SAME 3x3 window and no bias input. Only the
    // activation differs. In ConvRelu6Relu the RELU6 already on the convolution is why the
    // expected graph keeps the Relu separate.
    case Chain::ConvRelu6Relu: {
        conv.padding = fb::Padding::SAME;
        conv.fused_activation_function = kind == Chain::ConvRelu ? fb::ActivationFunctionType::NONE : fb::ActivationFunctionType::RELU6;
        const int filter = b.addTensor(QStringLiteral("filter"), {4, 3, 3, 4}, ramp(144, 0.1f));
        b.addOperator(Code::Conv2D, {input, filter}, {mid}, conv);
        out = addRelu(Code::Relu, mid);
        break;
    }
    case Chain::AddRelu6: {
        // Four values, one per channel of the [1,5,5,4] input.
        const int shift = b.addTensor(QStringLiteral("shift"), {4}, {2.0f, 5.0f, -1.0f, 0.5f});
        b.addOperator(Code::Add, {input, shift}, {mid}, fb::AddOptionsT{});
        out = addRelu(Code::Relu6, mid);
        break;
    }
    case Chain::DepthwiseRelu: {
        depthwise.padding = fb::Padding::SAME;
        // depth_multiplier 1 with 4 input channels gives the filter's last dimension of 4.
        const int filter = b.addTensor(QStringLiteral("filter"), {1, 3, 3, 4}, ramp(36, 0.2f));
        b.addOperator(Code::DepthwiseConv2D, {input, filter}, {mid}, depthwise);
        out = addRelu(Code::Relu, mid);
        break;
    }
    case Chain::PadDepthwise: {
        addPad(heightAndWidth);
        depthwise.padding = fb::Padding::VALID;
        const int filter = b.addTensor(QStringLiteral("filter"), {1, 3, 3, 4}, ramp(36, 0.2f));
        // A VALID 3x3 window over the padded 7x6 tensor leaves 5x4.
        out = b.addTensor(QStringLiteral("depthwise"), {1, 5, 4, 4});
        b.addOperator(Code::DepthwiseConv2D, {mid, filter}, {out}, depthwise);
        break;
    }
    case Chain::LogisticRelu:
        // Logistic is built with no options, so it has no fused activation to take the Relu; the
        // expected graph keeps both operators.
        b.addOperator(Code::Logistic, {input}, {mid});
        out = addRelu(Code::Relu, mid);
        break;
    case Chain::PadConv:
        addPad(heightAndWidth);
        out = addConv(mid, 4, fb::Padding::VALID, fb::ActivationFunctionType::RELU);
        break;
    case Chain::ChannelPadConv:
        // Pads the channels 4 to 6 and leaves height and width alone, so the convolution reads a
        // 6-channel tensor.
        addPad({0, 0, 0, 0, 0, 0, 1, 1});
        out = addConv(mid, 6, fb::Padding::SAME, fb::ActivationFunctionType::NONE);
        break;
    case Chain::PadMaxPool: {
        addPad(heightAndWidth);
        fb::Pool2DOptionsT pool;
        pool.padding = fb::Padding::VALID;
        pool.filter_width = pool.filter_height = 2;
        pool.stride_w = pool.stride_h = 1;
        // A VALID 2x2 window at stride 1 over 7x6 gives 6x5. The expected graph keeps the Pad in
        // front of the pool.
        out = b.addTensor(QStringLiteral("pool"), {1, 6, 5, 4});
        b.addOperator(Code::MaxPool2D, {mid}, {out}, pool);
        break;
    }
    }
    // `out` goes first, so run()[0] is the chain's own result whichever way mid is also seen.
    std::vector<int> outputs{out};
    if (seen == Seen::AsOutput)
        outputs.push_back(mid);
    // The Logistic's output is a model output as well, so that operator stays in the graph and
    // keeps mid in use.
    if (seen == Seen::ByAnotherOperator) {
        outputs.push_back(b.addTensor(QStringLiteral("other"), shape(mid)));
        b.addOperator(Code::Logistic, {mid}, {outputs.back()});
    }
    b.setInputs({input});
    b.setOutputs(outputs);
    return b.finish();
}

// What the loaded graph must hold: operator types in order, the activation of the first operator,
// and the padding on each convolution.
struct Expected
{
    QList<OpType> ops;
    Activation activation = Activation::None; // of the first operator
    int padTop = 0, padLeft = 0;              // of the convolution
};

} // namespace

// Registration lets QFETCH carry these types. Seen travels as an int column and is cast back in
// the test.
Q_DECLARE_METATYPE(Chain)
Q_DECLARE_METATYPE(Expected)

class TestFusion final : public QObject
{
    Q_OBJECT
private slots:
    // padTop and padLeft of 1 come either from SAME on a 3x3 window or from the folded Pad's one
    // row above and one column on the left. Rows that leave a Pad in place expect the
    // convolution's own padding, which is 0 for VALID.
    void operatorsAfterLoading_data()
    {
        QTest::addColumn<Chain>("kind");
        QTest::addColumn<int>("seen");
        QTest::addColumn<Expected>("expected");
        const auto row = [](const char *name, Chain kind, Seen seen, Expected e) {
            QTest::newRow(name) << kind << int(seen) << e;
        };
        row("conv, relu", Chain::ConvRelu, Seen::Nowhere, {{OpType::Conv2D}, Activation::Relu, 1, 1});
        row("add, relu6", Chain::AddRelu6, Seen::Nowhere, {{OpType::Add}, Activation::Relu6});
        row("depthwise, relu", Chain::DepthwiseRelu, Seen::Nowhere, {{OpType::DepthwiseConv2D}, Activation::Relu, 1, 1});
        row("conv output is a model output", Chain::ConvRelu, Seen::AsOutput, {{OpType::Conv2D, OpType::Relu}, Activation::None, 1, 1});
        row("conv output read twice", Chain::ConvRelu, Seen::ByAnotherOperator,
            {{OpType::Conv2D, OpType::Relu, OpType::Logistic}, Activation::None, 1, 1});
        row("logistic takes no activation", Chain::LogisticRelu, Seen::Nowhere, {{OpType::Logistic, OpType::Relu}});
        row("conv already clamped", Chain::ConvRelu6Relu, Seen::Nowhere, {{OpType::Conv2D, OpType::Relu}, Activation::Relu6, 1, 1});
        row("pad, conv", Chain::PadConv, Seen::Nowhere, {{OpType::Conv2D}, Activation::Relu, 1, 1});
        row("pad, depthwise", Chain::PadDepthwise, Seen::Nowhere, {{OpType::DepthwiseConv2D}, Activation::None, 1, 1});
        row("pad output is a model output", Chain::PadConv, Seen::AsOutput, {{OpType::Pad, OpType::Conv2D}, Activation::None});
        row("pad of channels", Chain::ChannelPadConv, Seen::Nowhere, {{OpType::Pad, OpType::Conv2D}, Activation::None, 1, 1});
        row("pad, max pool", Chain::PadMaxPool, Seen::Nowhere, {{OpType::Pad, OpType::MaxPool2D}, Activation::None});
    }

    void operatorsAfterLoading()
    {
        QFETCH(Chain, kind);
        QFETCH(int, seen);
        QFETCH(Expected, expected);
        const auto graph = ModelLoader::load(chain(kind, Seen(seen)));
        QList<OpType> ops;
        for (const Op &op : graph->ops)
            ops << op.type;
        QCOMPARE(ops, expected.ops);
        // The loaded graph must have at least one operator. Where a Pad stays first, its
        // activation must be None.
        QCOMPARE(graph->ops.front().activation, expected.activation);
        for (const Op &op : graph->ops) {
            if (op.type == OpType::Conv2D || op.type == OpType::DepthwiseConv2D) {
                QCOMPARE(op.padTop, expected.padTop);
                QCOMPARE(op.padLeft, expected.padLeft);
            }
        }
    }

    // Only chains that are expected to fuse are listed, so the comparison runs separate operators
    // against fused ones.
    void fusedChainsComputeWhatSeparateOperatorsDo_data()
    {
        QTest::addColumn<Chain>("kind");
        QTest::newRow("conv, relu") << Chain::ConvRelu;
        QTest::newRow("add, relu6") << Chain::AddRelu6;
        QTest::newRow("depthwise, relu") << Chain::DepthwiseRelu;
        QTest::newRow("pad, conv") << Chain::PadConv;
        QTest::newRow("pad, depthwise") << Chain::PadDepthwise;
    }

    // The separate operators: the tensor between them is a model output, so nothing is fused.
    void fusedChainsComputeWhatSeparateOperatorsDo()
    {
        QFETCH(Chain, kind);
        const auto separate = Interpreter::fromBytes(chain(kind, Seen::AsOutput), Backend::Own);
        // 100 values, one for each element of the [1,5,5,4] input.
        const std::vector<float> input = ramp(100, 0.37f);
        const std::vector<float> expected = separate->run(input)[0];
        // The fused model runs on both backends and is checked against the separate operators run
        // on the Own backend.
        for (const Backend backend : {Backend::Own, Backend::Xnnpack}) {
            const std::vector<float> actual = Interpreter::fromBytes(chain(kind, Seen::Nowhere), backend)->run(input)[0];
            QCOMPARE(actual.size(), expected.size());
            // The tolerance is relative above magnitude 1 and absolute below it. An expected 3.0
            // allows 3e-5; an expected 0.2 allows 1e-5.
            for (std::size_t i = 0; i < actual.size(); ++i)
                QVERIFY2(std::abs(actual[i] - expected[i]) <= 1e-5f * std::max(1.0f, std::abs(expected[i])),
                         qPrintable(QStringLiteral("value %1: %2, expected %3").arg(i).arg(actual[i]).arg(expected[i])));
        }
    }
};

QTEST_APPLESS_MAIN(TestFusion)
#include "tst_fusion.moc"
