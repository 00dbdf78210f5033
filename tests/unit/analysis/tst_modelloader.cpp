// Model files that must not load: broken, hostile or using what the runtime does not support.
#include "ModelBuilder.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

#include <functional>

using namespace ekyc::tflite;
using ekyc::models::ModelBuilder;
using Op = BuiltinOperator;

namespace {

// input [1,4,4,2] -> CONV_2D 3x3 SAME (fp16 weights behind DEQUANTIZE, bias) -> [1,4,4,3] -> ADD 1 -> out
struct Base
{
    // The builder holds the model in its editable object form until finish() serialises it.
    ModelBuilder b;
    // These tensor indices come from addTensor and let each edit reach a tensor by its role.
    int input, filter16, filter, bias, conv, one, out;

    // Operators go in order 0 DEQUANTIZE, 1 CONV_2D, 2 ADD; the edits below address them through
    // op() by these positions.
    Base()
    {
        input = b.addTensor(QStringLiteral("input"), {1, 4, 4, 2});
        // The filter holds 54 = 3*3*3*2 values of 0.5 stored as float16. filter carries no data:
        // the DEQUANTIZE computes it.
        filter16 = b.addFloat16Tensor(QStringLiteral("filter_fp16"), {3, 3, 3, 2}, std::vector<float>(54, 0.5f));
        filter = b.addTensor(QStringLiteral("filter"), {3, 3, 3, 2});
        // There is one bias value per output channel, so its buffer holds 12 bytes; several
        // rejection messages below quote that size.
        bias = b.addTensor(QStringLiteral("bias"), {3}, {1, 2, 3});
        conv = b.addTensor(QStringLiteral("conv"), {1, 4, 4, 3});
        // This constant of shape [1] is broadcast over every element of conv by the ADD.
        one = b.addTensor(QStringLiteral("one"), {1}, {1});
        out = b.addTensor(QStringLiteral("out"), {1, 4, 4, 3});
        b.addOperator(Op::Dequantize, {filter16}, {filter});
        fb::Conv2DOptionsT conv2d;
        // Stride 1 with the default padding keeps the 4x4 spatial size that conv declares.
        conv2d.stride_w = conv2d.stride_h = 1;
        b.addOperator(Op::Conv2D, {input, filter, bias}, {conv}, conv2d);
        b.addOperator(Op::Add, {conv, one}, {out}, fb::AddOptionsT{});
        b.setInputs({input});
        b.setOutputs({out});
    }

    // These accessors return mutable references into the unserialised model, so an edit changes
    // what finish() will write.
    fb::SubGraphT &graph() { return b.subgraph(); }
    fb::TensorT &tensor(int i) { return *graph().tensors[i]; }
    fb::OperatorT &op(int i) { return *graph().operators[i]; }
};

// An edit breaks one thing in an otherwise valid model, which is then serialised. An empty edit
// yields the valid model.
QByteArray hostile(const std::function<void(Base &)> &edit)
{
    Base base;
    edit(base);
    return base.b.finish();
}

} // namespace

class TestModelLoader final : public QObject
{
    Q_OBJECT
private slots:
    // This check that the unedited model loads and runs shows that each rejected row fails only
    // because of its own edit.
    void baseModelLoads()
    {
        const auto model = Interpreter::fromBytes(hostile([](Base &) {}));
        // The input holds 32 = 1*4*4*2 ones.
        const std::vector<float> input(32, 1.0f);
        const auto out = model->run(input)[0];
        // Centre pixel: 9 taps x 2 channels x 0.5, plus bias and 1.
        QCOMPARE(out[(1 * 4 + 1) * 3 + 0], 9.0f + 1 + 1);
        // Output index (row*4+col)*3+channel; channel 2 differs from channel 0 only by its bias of
        // 3.
        QCOMPARE(out[(1 * 4 + 1) * 3 + 2], 9.0f + 3 + 1);
    }

    void rejected_data()
    {
        // Each row gives a file's bytes and a piece of text that the ModelError message must
        // contain.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");

        const QByteArray valid = hostile([](Base &) {});
        QTest::newRow("empty") << QByteArray() << "no TFL3 identifier";
        QTest::newRow("not a model") << QByteArray("PK\x03\x04 something else entirely") << "no TFL3 identifier";
        // Half of a valid file keeps its identifier but cuts its tables, so it must be reported as
        // damaged rather than misread.
        QTest::newRow("truncated") << valid.left(valid.size() / 2) << "damaged";
        QByteArray garbage(256, '\xff');
        // A flatbuffer carries its file identifier in bytes 4..7. This garbage therefore passes
        // the identifier check and must fail the structural check.
        garbage.replace(4, 4, "TFL3");
        QTest::newRow("garbage with identifier") << garbage << "damaged";
        QByteArray badOffset = valid;
        // Bytes 0..1 are the low half of the little-endian root table offset; this overwrite makes
        // that offset point past the end of the file.
        badOffset[0] = '\xf0';
        badOffset[1] = '\xff';
        QTest::newRow("root offset past the end") << badOffset << "damaged";

        QTest::newRow("operator input index out of range") << hostile([](Base &m) { m.op(1).inputs[0] = 99; }) << "tensor index 99 out of range";
        // -2 is out of range, while -1 means an absent input and gets its own message in the
        // "absent input" row.
        QTest::newRow("operator input index -2") << hostile([](Base &m) { m.op(2).inputs[1] = -2; }) << "tensor index -2 out of range";
        QTest::newRow("model input index out of range") << hostile([](Base &m) { m.graph().inputs = {7}; }) << "model input: tensor index 7";
        QTest::newRow("model output index negative") << hostile([](Base &m) { m.graph().outputs = {-1}; }) << "model output: tensor index -1";
        QTest::newRow("operator code index out of range") << hostile([](Base &m) { m.op(2).opcode_index = 9; }) << "operator code index out of range";
        // The loader computes conv's shape from its operands, and the declared shape must match it
        // exactly.
        QTest::newRow("declared output shape disagrees") << hostile([](Base &m) { m.tensor(m.conv).shape = {1, 2, 2, 3}; })
                                                         << "has shape [1,2,2,3], the operator makes [1,4,4,3]";
        // The input's 5 channels no longer match the filter's last dimension of 2.
        QTest::newRow("filter channels disagree") << hostile([](Base &m) { m.tensor(m.input).shape = {1, 4, 4, 5}; })
                                                  << "does not fit input [1,4,4,5]";
        // A buffer larger than its shape needs is refused too: the 12 bytes no longer fit the
        // shape [1].
        QTest::newRow("bias length disagrees") << hostile([](Base &m) { m.tensor(m.bias).shape = {1}; }) << "buffer holds 12 bytes";
        QTest::newRow("shapes do not broadcast") << hostile([](Base &m) {
            const float two[2] = {1, 2};
            m.tensor(m.one).shape = {2};
            // The new two-float buffer matches shape [2], so only the broadcast of [2] against
            // conv's last dimension of 3 can fail.
            m.tensor(m.one).buffer = ModelBuilder::addBuffer(m.b.model(), two, sizeof two);
        }) << "do not broadcast";
        // Each dimension is in range on its own, but the product, about 3.3e12 elements, is not.
        QTest::newRow("huge dimensions") << hostile([](Base &m) { m.tensor(m.conv).shape = {1, 1 << 20, 1 << 20, 3}; }) << "too many elements";
        // Every dimension must be at least 1, so zero is refused like a negative one.
        QTest::newRow("zero dimension") << hostile([](Base &m) { m.tensor(m.out).shape = {1, 0, 4, 3}; }) << "dimension 0 out of range";
        QTest::newRow("negative dimension") << hostile([](Base &m) { m.tensor(m.input).shape = {1, -4, 4, 2}; }) << "dimension -4 out of range";
        // The rank alone is refused, even though the shape still holds a single element.
        QTest::newRow("rank too high") << hostile([](Base &m) { m.tensor(m.out).shape = {1, 1, 1, 1, 1, 1, 1}; }) << "rank 7 is too high";
        // 8 bytes hold two floats, one fewer than the shape [3] needs.
        QTest::newRow("buffer too short") << hostile([](Base &m) { m.b.model().buffers[m.tensor(m.bias).buffer]->data.resize(8); })
                                          << "buffer holds 8 bytes, shape [3] needs 12";
        QTest::newRow("buffer index out of range") << hostile([](Base &m) { m.tensor(m.bias).buffer = 1000; }) << "buffer index 1000 out of range";
        // An offset and size with no inline data describe bytes outside the file, which the loader
        // refuses.
        QTest::newRow("external buffer") << hostile([](Base &m) {
            auto &buffer = *m.b.model().buffers[m.tensor(m.bias).buffer];
            buffer.data.clear();
            buffer.offset = 1 << 20;
            buffer.size = 12;
        }) << "data outside the flatbuffer";
        // The message gives the raw enum value of the tensor type.
        QTest::newRow("uint8 tensor") << hostile([](Base &m) { m.tensor(m.out).type = fb::TensorType::UINT8; }) << "tensor type 3 is not supported";
        // A computed tensor must be float32 even when its producer could make another type.
        QTest::newRow("int32 activation") << hostile([](Base &m) { m.tensor(m.conv).type = fb::TensorType::INT32; })
                                          << "output conv is not float32";
        QTest::newRow("int32 model input") << hostile([](Base &m) { m.tensor(m.input).type = fb::TensorType::INT32; })
                                           << "model input input must be a float32 tensor";
        // A scale and a zero point are enough to mark the tensor as quantized.
        QTest::newRow("quantized tensor") << hostile([](Base &m) {
            m.tensor(m.conv).quantization = std::make_unique<fb::QuantizationParametersT>();
            m.tensor(m.conv).quantization->scale = {0.5f};
            m.tensor(m.conv).quantization->zero_point = {3};
        }) << "quantized tensors are not supported";
        // Even an empty sparsity table is refused.
        QTest::newRow("sparse tensor") << hostile([](Base &m) { m.tensor(m.bias).sparsity = std::make_unique<fb::SparsityParametersT>(); })
                                       << "sparse tensors are not supported";
        // An empty extra subgraph fails on the subgraph count alone.
        QTest::newRow("two subgraphs") << hostile([](Base &m) { m.b.model().subgraphs.push_back(std::make_unique<fb::SubGraphT>()); })
                                       << "models with 2 subgraphs are not supported";
        QTest::newRow("unknown operator") << hostile([](Base &m) {
            m.b.model().operator_codes[m.op(2).opcode_index]->builtin_code = 5; // DEPTH_TO_SPACE
        }) << "unknown operator 5";
        QTest::newRow("custom operator") << hostile([](Base &m) {
            auto &code = *m.b.model().operator_codes[m.op(2).opcode_index];
            // Both code fields are set, and the custom_code name appears in the message.
            code.builtin_code = code.deprecated_builtin_code = int(Op::Custom);
            code.custom_code = "MyOp";
        }) << "unknown operator 32 (MyOp)";
        // With the swap, ADD comes before CONV_2D, so operators must be listed in the order they
        // run.
        QTest::newRow("operators out of order") << hostile([](Base &m) { std::swap(m.graph().operators[1], m.graph().operators[2]); })
                                                << "the input conv is used before it is computed";
        // Each tensor is written once: a model input, a constant and an operator output all count
        // as already set.
        QTest::newRow("operator writes the model input") << hostile([](Base &m) { m.op(2).outputs = {m.input}; })
                                                         << "output input is already set";
        QTest::newRow("operator writes a constant") << hostile([](Base &m) { m.op(2).outputs = {m.bias}; }) << "output bias is already set";
        QTest::newRow("two operators write one tensor") << hostile([](Base &m) { m.op(2).outputs = {m.conv}; }) << "output conv is already set";
        // Dropping the ADD leaves out with no producer.
        QTest::newRow("output never computed") << hostile([](Base &m) { m.graph().operators.pop_back(); }) << "model output out is never computed";
        // CONV_2D takes 2 or 3 inputs, with the bias optional, and exactly one output.
        QTest::newRow("conv with one input") << hostile([](Base &m) { m.op(1).inputs = {m.input}; }) << "1 inputs, expected 2..3";
        QTest::newRow("conv with two outputs") << hostile([](Base &m) { m.op(1).outputs = {m.conv, m.out}; }) << "2 outputs, expected 1..1";
        QTest::newRow("conv without options") << hostile([](Base &m) { m.op(1).builtin_options.Reset(); }) << "its options are missing";
        // Options of the wrong type count as missing.
        QTest::newRow("conv with another operator's options")
            << hostile([](Base &m) { m.op(1).builtin_options.Set(fb::AddOptionsT{}); }) << "its options are missing";
        QTest::newRow("stride 0") << hostile([](Base &m) { m.op(1).builtin_options.AsConv2DOptions()->stride_h = 0; })
                                  << "strides, dilations and window must be positive";
        // A positive but huge dilation gets the same message, so this check covers more than the
        // sign of each field.
        QTest::newRow("huge dilation") << hostile([](Base &m) { m.op(1).builtin_options.AsConv2DOptions()->dilation_w_factor = 1 << 30; })
                                       << "strides, dilations and window must be positive";
        QTest::newRow("tanh activation") << hostile([](Base &m) {
            m.op(2).builtin_options.AsAddOptions()->fused_activation_function = fb::ActivationFunctionType::TANH;
        }) << "fused activation 4 is not supported";
        // Float16 weights reach the convolution only through a DEQUANTIZE.
        QTest::newRow("float16 without dequantize") << hostile([](Base &m) { m.op(1).inputs[1] = m.filter16; })
                                                    << "the filter filter_fp16 is not float32";
        // DEQUANTIZE is given the model input instead of a constant.
        QTest::newRow("dequantize of a computed tensor") << hostile([](Base &m) { m.op(0).inputs = {m.input}; })
                                                         << "only constant float16 or float32 weights can be dequantized";
        // The model input becomes the filter, which is not constant.
        QTest::newRow("non-constant filter") << hostile([](Base &m) { m.op(1).inputs[1] = m.input; }) << "the filter must be constant";
        // -1 marks an absent input, which CONV_2D refuses for its data input.
        QTest::newRow("absent input") << hostile([](Base &m) { m.op(1).inputs[0] = -1; }) << "the input is missing";
        QTest::newRow("negative padding") << hostile([](Base &m) {
            // Paddings [4,2] give one before/after pair per dimension of conv; the -1 pads
            // dimension 1 before its start.
            const int paddings = m.b.addInt32Tensor(QStringLiteral("paddings"), {4, 2}, {0, 0, -1, 0, 0, 0, 0, 0});
            m.op(2).inputs = {m.conv, paddings};
            m.op(2).opcode_index = ModelBuilder::operatorCode(m.b.model(), Op::Pad);
            m.op(2).builtin_options.Set(fb::PadOptionsT{});
        }) << "padding out of range";
        // The PAD keeps its inputs {conv, one}, so its paddings operand is the float constant.
        QTest::newRow("float paddings") << hostile([](Base &m) {
            m.op(2).opcode_index = ModelBuilder::operatorCode(m.b.model(), Op::Pad);
            m.op(2).builtin_options.Set(fb::PadOptionsT{});
        }) << "the paddings must be a constant int32 tensor";
        QTest::newRow("reshape changes the size") << hostile([](Base &m) {
            m.op(2).inputs = {m.conv};
            m.op(2).opcode_index = ModelBuilder::operatorCode(m.b.model(), Op::Reshape);
            // conv holds 1*4*4*3 = 48 elements, but the new shape holds 47.
            m.tensor(m.out).shape = {1, 47};
        }) << "cannot reshape [1,4,4,3] to [1,47]";
        QTest::newRow("concatenation axis out of range") << hostile([](Base &m) {
            fb::ConcatenationOptionsT options;
            // For conv's rank 4, axis 4 is past the last dimension.
            options.axis = 4;
            m.op(2).inputs = {m.conv};
            m.op(2).opcode_index = ModelBuilder::operatorCode(m.b.model(), Op::Concatenation);
            m.op(2).builtin_options.Set(options);
        }) << "axis 4 out of range";
        QTest::newRow("mean axis out of range") << hostile([](Base &m) {
            // For a rank 4 input, -5 reaches past the first dimension.
            const int axes = m.b.addInt32Tensor(QStringLiteral("axes"), {1}, {-5});
            m.op(2).inputs = {m.conv, axes};
            m.op(2).opcode_index = ModelBuilder::operatorCode(m.b.model(), Op::Mean);
            m.op(2).builtin_options.Set(fb::ReducerOptionsT{});
        }) << "axis -5 out of range";
    }

    void rejected()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        try {
            // Loading without a backend argument must throw ModelError; QVERIFY2 prints the actual
            // message when the expected text is missing.
            Interpreter::fromBytes(file);
            QFAIL("the model loaded");
        } catch (const ModelError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
        }
    }
};

// QTEST_APPLESS_MAIN builds main without creating any QApplication.
QTEST_APPLESS_MAIN(TestModelLoader)
#include "tst_modelloader.moc"
