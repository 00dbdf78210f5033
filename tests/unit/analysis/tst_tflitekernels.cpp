// Each operator on small inputs against values worked out by hand.
#include "ModelBuilder.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

using namespace ekyc::tflite;
using ekyc::models::ModelBuilder;
using Op = BuiltinOperator;
using Values = QList<float>;

namespace {

// One operand of the operator under test: a model input (no values), a float or int32 constant,
// a float16 constant behind DEQUANTIZE, or an absent optional input.
struct Operand
{
    std::vector<int> shape;
    std::vector<float> values;
    // Holds int32 constant values; a non-empty list here wins over every other field.
    std::vector<int32_t> ints;
    bool half = false;
    // An absent operand becomes operator input index -1, leaving shape and values unused.
    bool absent = false;
};

// Holds only a shape, so model() makes it a graph input fed at run time, in operand order.
Operand input(std::vector<int> shape) { return {std::move(shape)}; }
Operand constant(std::vector<int> shape, std::vector<float> v) { return {std::move(shape), std::move(v)}; }
Operand ints(std::vector<int> shape, std::vector<int32_t> v) { return {std::move(shape), {}, std::move(v)}; }
Operand half(std::vector<int> shape, std::vector<float> v) { return {std::move(shape), std::move(v), {}, true}; }
Operand absent() { return {{}, {}, {}, false, true}; }

// Builds a one-operator model in which operand i becomes tensor t<i> and the single output tensor
// "out" has outShape. Operators without options pass none, and the if constexpr then calls the
// addOperator overload that takes no options.
template<typename Options = std::nullptr_t>
QByteArray model(Op op, const std::vector<Operand> &operands, std::vector<int> outShape, Options options = nullptr)
{
    ModelBuilder b;
    std::vector<int> opInputs, graphInputs;
    for (const Operand &o : operands) {
        // Names each tensor from the operand's position, since opInputs grows by one per operand,
        // absent ones included.
        const QString name = QStringLiteral("t%1").arg(opInputs.size());
        // Checks absent first, then int32, float16 and float constants; an operand with none of
        // these, including a float constant with no values, becomes a graph input.
        if (o.absent) {
            opInputs.push_back(-1);
        } else if (!o.ints.empty()) {
            opInputs.push_back(b.addInt32Tensor(name, o.shape, o.ints));
        } else if (o.half) {
            // Puts the float16 data in its own tensor t<i>_fp16, and a DEQUANTIZE operator writes
            // the float tensor t<i> that the operator under test reads.
            const int h = b.addFloat16Tensor(name + QStringLiteral("_fp16"), o.shape, o.values);
            opInputs.push_back(b.addTensor(name, o.shape));
            b.addOperator(Op::Dequantize, {h}, {opInputs.back()});
        } else if (!o.values.empty()) {
            opInputs.push_back(b.addTensor(name, o.shape, o.values));
        } else {
            opInputs.push_back(b.addTensor(name, o.shape));
            graphInputs.push_back(opInputs.back());
        }
    }
    const int out = b.addTensor(QStringLiteral("out"), outShape);
    if constexpr (std::is_same_v<Options, std::nullptr_t>)
        b.addOperator(op, opInputs, {out});
    else
        b.addOperator(op, opInputs, {out}, options);
    // Only input() operands are graph inputs, so a row's inputs list follows their order and skips
    // constants.
    b.setInputs(graphInputs);
    b.setOutputs({out});
    return b.finish();
}

// Uses the same stride and dilation on both axes; dilation is 1 and there is no fused activation
// unless given.
fb::Conv2DOptionsT conv(fb::Padding padding, int stride, int dilation = 1, fb::ActivationFunctionType act = fb::ActivationFunctionType::NONE)
{
    fb::Conv2DOptionsT o;
    o.padding = padding;
    o.stride_w = o.stride_h = stride;
    o.dilation_w_factor = o.dilation_h_factor = dilation;
    o.fused_activation_function = act;
    return o;
}

// Stride is always 1 here; only padding and depth multiplier vary.
fb::DepthwiseConv2DOptionsT depthwise(fb::Padding padding, int multiplier)
{
    fb::DepthwiseConv2DOptionsT o;
    o.padding = padding;
    o.stride_w = o.stride_h = 1;
    o.depth_multiplier = multiplier;
    return o;
}

// Builds a square window with equal stride on both axes.
fb::Pool2DOptionsT pool(fb::Padding padding, int filter, int stride)
{
    fb::Pool2DOptionsT o;
    o.padding = padding;
    o.filter_width = o.filter_height = filter;
    o.stride_w = o.stride_h = stride;
    return o;
}

// Works for any options type with a fused_activation_function field, such as the Add, Mul and
// FullyConnected options.
template<typename T>
T withActivation(fb::ActivationFunctionType act)
{
    T o;
    o.fused_activation_function = act;
    return o;
}

fb::ConcatenationOptionsT concat(int axis)
{
    fb::ConcatenationOptionsT o;
    o.axis = axis;
    return o;
}

fb::SoftmaxOptionsT softmax(float beta)
{
    fb::SoftmaxOptionsT o;
    o.beta = beta;
    return o;
}

fb::ReducerOptionsT reducer(bool keepDims)
{
    fb::ReducerOptionsT o;
    o.keep_dims = keepDims;
    return o;
}

// Returns n consecutive values from first: iota(16) is 1..16, and iota(16, -16) is -16..-1.
std::vector<float> iota(int n, float first = 1.0f)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

Values list(const std::vector<float> &v) { return Values(v.begin(), v.end()); }

constexpr auto SAME = fb::Padding::SAME;
constexpr auto VALID = fb::Padding::VALID;
constexpr auto RELU = fb::ActivationFunctionType::RELU;
constexpr auto RELU6 = fb::ActivationFunctionType::RELU6;
constexpr auto RELU_N1_TO_1 = fb::ActivationFunctionType::RELU_N1_TO_1;

} // namespace

class TestTfliteKernels final : public QObject
{
    Q_OBJECT
private slots:
    void operators_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QList<Values>>("inputs");
        QTest::addColumn<Values>("expected");
        QTest::addColumn<QList<int>>("shape");

        // An all-ones 3x3 filter makes each output the plain sum of its window: in the first row,
        // output (0,1) covers columns 2 and 3 plus a padded column, giving 3 + 4 + 7 + 8 + 11 + 12
        // = 45.
        const std::vector<float> ones9(9, 1.0f);
        // SAME, stride 2 on 4x4 with a 3x3 window pads one row/column, all after: (0,0) sums rows/cols 0..2.
        QTest::newRow("conv SAME stride 2 pads after, no bias")
            << model(Op::Conv2D, {input({1, 4, 4, 1}), constant({1, 3, 3, 1}, ones9)}, {1, 2, 2, 1}, conv(SAME, 2))
            << QList<Values>{list(iota(16))} << Values{54, 45, 72, 54} << QList<int>{1, 2, 2, 1};
        // The same model with a third operand at index -1 must give the same four sums as leaving
        // the bias out.
        QTest::newRow("conv absent bias index -1")
            << model(Op::Conv2D, {input({1, 4, 4, 1}), constant({1, 3, 3, 1}, ones9), absent()}, {1, 2, 2, 1}, conv(SAME, 2))
            << QList<Values>{list(iota(16))} << Values{54, 45, 72, 54} << QList<int>{1, 2, 2, 1};
        // SAME, stride 1, 3x3 on 3x3: one pixel of padding on every side.
        QTest::newRow("conv SAME stride 1 pads both sides")
            << model(Op::Conv2D, {input({1, 3, 3, 1}), constant({1, 3, 3, 1}, ones9)}, {1, 3, 3, 1}, conv(SAME, 1))
            << QList<Values>{list(iota(9))} << Values{12, 21, 16, 27, 45, 33, 24, 39, 28} << QList<int>{1, 3, 3, 1};
        // Dilation 2 makes a 2x2 filter span 3x3: corners (0,0) and (2,2). Channel 1 goes negative: RELU.
        QTest::newRow("conv VALID dilation 2, bias, relu")
            << model(Op::Conv2D, {input({1, 3, 3, 1}), constant({2, 2, 2, 1}, {1, 0, 0, 1, 0, 0, 0, -1}), constant({2}, {0.5f, 1})},
                     {1, 1, 1, 2}, conv(VALID, 1, 2, RELU))
            << QList<Values>{list(iota(9))} << Values{10.5f, 0} << QList<int>{1, 1, 1, 2};
        // Filter shape is output channel, height, width, input channel: pixel (1, 2) gives 10*1 +
        // 1*2 = 12 and 0*1 - 1*2 = -2, and output channels sit interleaved per pixel.
        QTest::newRow("conv 1x1 channel layout")
            << model(Op::Conv2D, {input({1, 1, 2, 2}), constant({2, 1, 1, 2}, {10, 1, 0, -1})}, {1, 1, 2, 2}, conv(VALID, 1))
            << QList<Values>{Values{1, 2, 3, 4}} << Values{12, -2, 34, -4} << QList<int>{1, 1, 2, 2};
        // Filter 2 maps -1, 2, 4 to -2, 4, 8, which RELU6 clamps to 0, 4, 6.
        QTest::newRow("conv relu6")
            << model(Op::Conv2D, {input({1, 1, 3, 1}), constant({1, 1, 1, 1}, {2})}, {1, 1, 3, 1}, conv(VALID, 1, 1, RELU6))
            << QList<Values>{Values{-1, 2, 4}} << Values{0, 4, 6} << QList<int>{1, 1, 3, 1};
        // Multiplier 2: output channel 2c+m; m0 looks left and here, m1 here and right.
        QTest::newRow("depthwise multiplier 2, SAME, bias")
            << model(Op::DepthwiseConv2D, {input({1, 1, 3, 1}), constant({1, 1, 3, 2}, {1, 0, 1, 1, 0, 1}), constant({2}, {10, 20})},
                     {1, 1, 3, 2}, depthwise(SAME, 2))
            << QList<Values>{Values{1, 2, 3}} << Values{11, 23, 13, 25, 15, 23} << QList<int>{1, 1, 3, 2};
        // Each input channel is scaled by its own weight: pixel (1, 2) becomes (2, 6) and pixel
        // (3, 4) becomes (6, 12).
        QTest::newRow("depthwise per channel")
            << model(Op::DepthwiseConv2D, {input({1, 1, 2, 2}), constant({1, 1, 1, 2}, {2, 3})}, {1, 1, 2, 2}, depthwise(VALID, 1))
            << QList<Values>{Values{1, 2, 3, 4}} << Values{2, 6, 6, 12} << QList<int>{1, 1, 2, 2};
        // 2x2 SAME on 3x3 pads after only; edge windows average over the pixels inside the image.
        QTest::newRow("average pool SAME edge counts")
            << model(Op::AveragePool2D, {input({1, 3, 3, 1})}, {1, 3, 3, 1}, pool(SAME, 2, 1))
            << QList<Values>{list(iota(9))} << Values{3, 4, 4.5f, 6, 7, 7.5f, 7.5f, 8.5f, 9} << QList<int>{1, 3, 3, 1};
        // Values 1..8 alternate between two channels, so channel 0 averages 1, 3, 5, 7 to 4 and
        // channel 1 averages 2, 4, 6, 8 to 5.
        QTest::newRow("average pool VALID 2x2 two channels")
            << model(Op::AveragePool2D, {input({1, 2, 2, 2})}, {1, 1, 1, 2}, pool(VALID, 2, 2))
            << QList<Values>{list(iota(8))} << Values{4, 5} << QList<int>{1, 1, 1, 2};
        // All values are negative, so the first window, -16, -15, -12, -11, must give -11 and not
        // 0.
        QTest::newRow("max pool VALID stride 2, negative values")
            << model(Op::MaxPool2D, {input({1, 4, 4, 1})}, {1, 2, 2, 1}, pool(VALID, 2, 2))
            << QList<Values>{list(iota(16, -16))} << Values{-11, -9, -3, -1} << QList<int>{1, 2, 2, 1};
        // Channel-axis padding, as the detector grows its residual channels.
        QTest::newRow("pad width and channels")
            << model(Op::Pad, {input({1, 1, 2, 2}), ints({4, 2}, {0, 0, 0, 0, 1, 0, 0, 2})}, {1, 1, 3, 4})
            << QList<Values>{Values{1, 2, 3, 4}} << Values{0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0} << QList<int>{1, 1, 3, 4};
        // The constant adds 10 to channel 0 and -20 to channel 1: 1 becomes 11, while 2 becomes
        // -18 and RELU makes it 0.
        QTest::newRow("add channel vector broadcast, relu")
            << model(Op::Add, {input({1, 2, 2, 2}), constant({2}, {10, -20})}, {1, 2, 2, 2}, withActivation<fb::AddOptionsT>(RELU))
            << QList<Values>{list(iota(8))} << Values{11, 0, 13, 0, 15, 0, 17, 0} << QList<int>{1, 2, 2, 2};
        // Both operands are graph inputs, so the row gives two lists; output (r, c) is a[r] +
        // b[c], from 1 + 10 = 11 to 2 + 30 = 32.
        QTest::newRow("add broadcast both ways")
            << model(Op::Add, {input({2, 1}), input({1, 3})}, {2, 3}, fb::AddOptionsT{})
            << QList<Values>{Values{1, 2}, Values{10, 20, 30}} << Values{11, 21, 31, 12, 22, 32} << QList<int>{2, 3};
        // The sums -3, 0.5 and 2 are clamped to the range -1..1.
        QTest::newRow("add same shape, relu_n1_to_1")
            << model(Op::Add, {input({3}), input({3})}, {3}, withActivation<fb::AddOptionsT>(RELU_N1_TO_1))
            << QList<Values>{Values{-3, 0.25f, 1}, Values{0, 0.25f, 1}} << Values{-1, 0.5f, 1} << QList<int>{3};
        // A one-element constant multiplies every value by 2, giving -2, 2, 5, 8, which RELU6
        // clamps to 0, 2, 5, 6.
        QTest::newRow("mul scalar, relu6")
            << model(Op::Mul, {input({1, 2, 2}), constant({1}, {2})}, {1, 2, 2}, withActivation<fb::MulOptionsT>(RELU6))
            << QList<Values>{Values{-1, 1, 2.5f, 4}} << Values{0, 2, 5, 6} << QList<int>{1, 2, 2};
        // The {2,1} operand scales each row: row 0 by 10 and row 1 by -1.
        QTest::newRow("mul row broadcast")
            << model(Op::Mul, {input({2, 2}), input({2, 1})}, {2, 2}, fb::MulOptionsT{})
            << QList<Values>{Values{1, 2, 3, 4}, Values{10, -1}} << Values{10, 20, -3, -4} << QList<int>{2, 2};
        // An int32 shape operand changes only the shape; the six values come back unchanged.
        QTest::newRow("reshape")
            << model(Op::Reshape, {input({1, 2, 3}), ints({2}, {3, 2})}, {3, 2})
            << QList<Values>{list(iota(6))} << list(iota(6)) << QList<int>{3, 2};
        // Joining two rows and one row along axis 1 gives rows (1,2), (3,4), (5,6), which read
        // flat as 1..6.
        QTest::newRow("concatenation middle axis")
            << model(Op::Concatenation, {input({1, 2, 2}), input({1, 1, 2})}, {1, 3, 2}, concat(1))
            << QList<Values>{Values{1, 2, 3, 4}, Values{5, 6}} << list(iota(6)) << QList<int>{1, 3, 2};
        // Axis -1 counts from the end, so each output row is the one value from the first input
        // followed by two from the second: 1, 3, 4 and 2, 5, 6.
        QTest::newRow("concatenation last axis, negative")
            << model(Op::Concatenation, {input({1, 2, 1}), input({1, 2, 2})}, {1, 2, 3}, concat(-1))
            << QList<Values>{Values{1, 2}, Values{3, 4, 5, 6}} << Values{1, 3, 4, 2, 5, 6} << QList<int>{1, 2, 3};
        // The third operand is a constant, so only two lists are fed, and 7, 8 end the result.
        QTest::newRow("concatenation three inputs first axis")
            << model(Op::Concatenation, {input({1, 2}), input({2, 2}), constant({1, 2}, {7, 8})}, {4, 2}, concat(0))
            << QList<Values>{Values{1, 2}, Values{3, 4, 5, 6}} << list(iota(8)) << QList<int>{4, 2};
        // Each weight row is one output unit: input row (1,2,3) gives 1 - 3 = -2 and 2 + 4 + 6 =
        // 12, and row (0,1,0) gives 0 and 2.
        QTest::newRow("fully connected absent bias, batch 2")
            << model(Op::FullyConnected, {input({2, 3}), constant({2, 3}, {1, 0, -1, 2, 2, 2}), absent()}, {2, 2},
                     fb::FullyConnectedOptionsT{})
            << QList<Values>{Values{1, 2, 3, 0, 1, 0}} << Values{-2, 12, 0, 2} << QList<int>{2, 2};
        // The {1,1,3} input is read as one row of three: -2 + 5 = 3, and 12 - 20 = -8, which RELU
        // makes 0.
        QTest::newRow("fully connected bias, flattened input, relu")
            << model(Op::FullyConnected, {input({1, 1, 3}), constant({2, 3}, {1, 0, -1, 2, 2, 2}), constant({2}, {5, -20})}, {1, 2},
                     withActivation<fb::FullyConnectedOptionsT>(RELU))
            << QList<Values>{Values{1, 2, 3}} << Values{3, 0} << QList<int>{1, 2};
        // Dividing exp(1), exp(2) and exp(3) by their sum, about 30.19, gives the three expected
        // values.
        QTest::newRow("softmax")
            << model(Op::Softmax, {input({1, 3})}, {1, 3}, softmax(1))
            << QList<Values>{Values{1, 2, 3}} << Values{0.0900306f, 0.2447285f, 0.6652410f} << QList<int>{1, 3};
        // Beta scales inputs before the exponent, and each row is normalised on its own: row 0
        // becomes 0 and ln 3, so exponents 1 and 3 give 0.25 and 0.75.
        QTest::newRow("softmax beta 2, two rows")
            << model(Op::Softmax, {input({2, 2})}, {2, 2}, softmax(2))
            << QList<Values>{Values{0, std::log(3.0f) / 2, 5, 5}} << Values{0.25f, 0.75f, 0.5f, 0.5f} << QList<int>{2, 2};
        // 1 / (1 + exp(-x)) gives 1 / (1 + 1/3) = 0.75 at ln 3 and 1 / (1 + 3) = 0.25 at -ln 3.
        QTest::newRow("logistic")
            << model(Op::Logistic, {input({3})}, {3})
            << QList<Values>{Values{0, std::log(3.0f), -std::log(3.0f)}} << Values{0.5f, 0.75f, 0.25f} << QList<int>{3};
        QTest::newRow("relu") << model(Op::Relu, {input({3})}, {3})
                              << QList<Values>{Values{-1, 0, 2}} << Values{0, 0, 2} << QList<int>{3};
        QTest::newRow("relu6") << model(Op::Relu6, {input({3})}, {3})
                               << QList<Values>{Values{-1, 3, 7}} << Values{0, 3, 6} << QList<int>{3};
        // One slope per channel applies to negative values only: -1 * 0.5, -3 * 0.5 and -4 * 0.25,
        // while 2 passes unchanged.
        QTest::newRow("prelu per channel")
            << model(Op::Prelu, {input({1, 1, 2, 2}), constant({1, 1, 2}, {0.5f, 0.25f})}, {1, 1, 2, 2})
            << QList<Values>{Values{-1, 2, -3, -4}} << Values{-0.5f, 2, -1.5f, -1} << QList<int>{1, 1, 2, 2};
        // Averaging over axes 1 and 2 leaves one value per channel: 1, 3, 5, 7 give 4, and 2, 4,
        // 6, 8 give 5.
        QTest::newRow("mean over H and W")
            << model(Op::Mean, {input({1, 2, 2, 2}), ints({2}, {1, 2})}, {1, 2}, reducer(false))
            << QList<Values>{list(iota(8))} << Values{4, 5} << QList<int>{1, 2};
        // Same values as above; keep_dims only keeps the reduced axes as size 1.
        QTest::newRow("mean keep dims")
            << model(Op::Mean, {input({1, 2, 2, 2}), ints({2}, {1, 2})}, {1, 1, 1, 2}, reducer(true))
            << QList<Values>{list(iota(8))} << Values{4, 5} << QList<int>{1, 1, 1, 2};
        // Axis -1 averages each row: (1,2,3) gives 2 and (4,5,6) gives 5.
        QTest::newRow("mean negative axis")
            << model(Op::Mean, {input({2, 3}), ints({1}, {-1})}, {2}, reducer(false))
            << QList<Values>{list(iota(6))} << Values{2, 5} << QList<int>{2};
        // 0.1 is not a float16 value: the folded constant is the nearest one, 0.0999755859375.
        QTest::newRow("float16 constant folded")
            << model(Op::Add, {input({2}), half({2}, {0.1f, -2})}, {2}, fb::AddOptionsT{})
            << QList<Values>{Values{0, 1}} << Values{0.0999755859375f, -1} << QList<int>{2};
    }

    void operators()
    {
        QFETCH(QByteArray, model);
        QFETCH(QList<Values>, inputs);
        QFETCH(Values, expected);
        QFETCH(QList<int>, shape);

        // Each operator on both backends (XNNPACK takes what maps onto it, the own kernels the rest).
        for (const Backend backend : {Backend::Own, Backend::Xnnpack}) {
            // Builds the same bytes once per backend; failure messages name the backend the
            // interpreter reports.
            const auto interpreter = Interpreter::fromBytes(model, backend);
            const QString which = interpreter->backend() == Backend::Own ? QStringLiteral("own") : QStringLiteral("XNNPACK");
            QCOMPARE(interpreter->outputs().size(), std::size_t(1));
            // Checks the output shape before any run.
            QCOMPARE(QList<int>(interpreter->outputs()[0].shape.begin(), interpreter->outputs()[0].shape.end()), shape);
            std::vector<std::span<const float>> spans;
            // The spans point into the row's lists, which outlive the run; their order is the
            // graph input order set in model().
            for (const Values &v : inputs)
                spans.emplace_back(v.constData(), v.size());
            const auto outputs = interpreter->run(spans);
            const Values actual(outputs[0].begin(), outputs[0].end());
            QCOMPARE(actual.size(), expected.size());
            for (qsizetype i = 0; i < actual.size(); ++i) {
                // Uses a relative tolerance above magnitude 1 and an absolute one below it:
                // expected 54 allows 5.4e-5, and expected 0.25 allows 1e-6. Failures print nine
                // significant digits, enough to tell any two floats apart.
                if (qAbs(actual[i] - expected[i]) > 1e-6f * std::max(1.0f, qAbs(expected[i])))
                    QFAIL(qPrintable(QStringLiteral("%1 value %2: %3, expected %4").arg(which).arg(i)
                                         .arg(actual[i], 0, 'g', 9).arg(expected[i], 0, 'g', 9)));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestTfliteKernels)
#include "tst_tflitekernels.moc"
