/*
 * Rewrites MediaPipe's short-range face detector in memory so that it takes 256 x 256 frames and
 * gives regressors in 256-pixel units. convert verifies and unpacks the flatbuffer into the object
 * API. It checks for one subgraph with a single 1x128x128x3 input and an output named
 * "regressors", then edits that graph in place. foldDequantize turns fp16 DEQUANTIZE operators
 * into float32 constants, an AVERAGE_POOL_2D is put in front of a new 256 input, and a MUL by 2 is
 * appended to the regressors. dropUnused then compacts tensors, buffers and operator codes before
 * ModelBuilder::serialize packs the model; every failure throws ModelError through fail.
 */
#include "FaceDetectorConverter.h"

#include "ModelBuilder.h"
#include "analysis/tflite/Float16.h"
#include "analysis/tflite/ModelError.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <map>

namespace ekyc::models {

using namespace ekyc::tflite;

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw ModelError(message.toStdString());
}

// Takes the larger of the int8 and int32 code fields, because one may hold only a placeholder or
// default while the other names the operator; ModelBuilder::operatorCode matches codes the same
// way.
BuiltinOperator opOf(const fb::ModelT &model, const fb::OperatorT &op)
{
    const auto &code = *model.operator_codes.at(op.opcode_index);
    return BuiltinOperator(std::max<int>(code.deprecated_builtin_code, code.builtin_code));
}

// Searches only the candidate indices (here the graph's outputs) and throws when none has the
// name, so a missing output stops the conversion instead of scaling some other tensor.
int tensorNamed(const fb::SubGraphT &graph, const std::vector<int> &candidates, const char *name)
{
    for (int i : candidates)
        if (graph.tensors.at(i)->name == name)
            return i;
    fail(QStringLiteral("face detector: no tensor \"%1\"").arg(QLatin1String(name)));
}

// Buffer 0 is the empty buffer, so a tensor added with it carries no constant data and is filled
// at run time.
int addTensor(fb::SubGraphT &graph, const std::string &name, std::vector<int> shape, uint32_t buffer)
{
    auto t = std::make_unique<fb::TensorT>();
    t->name = name;
    t->shape = std::move(shape);
    t->type = fb::TensorType::FLOAT32;
    t->buffer = buffer;
    graph.tensors.push_back(std::move(t));
    return int(graph.tensors.size() - 1);
}

// Each DEQUANTIZE is removed and its output tensor given a float32 copy of the input's fp16
// constant, so its consumers read the weights directly; all other operators keep their order. The
// fp16 source tensor stays until dropUnused removes it because nothing reads it any more.
void foldDequantize(fb::ModelT &model, fb::SubGraphT &graph)
{
    std::vector<std::unique_ptr<fb::OperatorT>> kept;
    for (auto &op : graph.operators) {
        if (opOf(model, *op) != BuiltinOperator::Dequantize) {
            kept.push_back(std::move(op));
            continue;
        }
        const fb::TensorT &in = *graph.tensors.at(op->inputs.at(0));
        fb::TensorT &out = *graph.tensors.at(op->outputs.at(0));
        const auto &half = model.buffers.at(in.buffer)->data;
        if (in.type != fb::TensorType::FLOAT16 || half.empty())
            fail(QStringLiteral("face detector: DEQUANTIZE of a non-constant or non-fp16 tensor"));
        // Two bytes per half, for example 1152 bytes give 576 floats; memcpy avoids unaligned
        // 16-bit reads from the byte vector.
        std::vector<float> values(half.size() / 2);
        for (std::size_t k = 0; k < values.size(); ++k) {
            uint16_t h;
            std::memcpy(&h, half.data() + 2 * k, 2);
            values[k] = halfToFloat(h);
        }
        // Only the output's buffer changes; its tensor type is left as the DEQUANTIZE output had
        // it.
        out.buffer = ModelBuilder::addBuffer(model, values.data(), values.size() * sizeof(float));
    }
    graph.operators = std::move(kept);
}

// Keeps only what the operators and the model's inputs and outputs use, renumbering as it goes.
void dropUnused(fb::ModelT &model, fb::SubGraphT &graph)
{
    // Maps old tensor indices to new ones in order of first use: graph inputs, then each
    // operator's inputs and outputs, then graph outputs. If tensor 7 is met first it becomes 0, a
    // repeated index keeps its first number, and -1 (an omitted optional input) is left as it is.
    std::map<int, int> tensorMap;
    auto mapTensor = [&](int &index) {
        if (index < 0)
            return;
        auto [it, added] = tensorMap.emplace(index, int(tensorMap.size()));
        index = it->second;
    };
    for (int &i : graph.inputs)
        mapTensor(i);
    for (auto &op : graph.operators) {
        for (int &i : op->inputs)
            mapTensor(i);
        for (int &i : op->outputs)
            mapTensor(i);
    }
    for (int &i : graph.outputs)
        mapTensor(i);
    // Tensors absent from the map are freed when graph.tensors is replaced below.
    std::vector<std::unique_ptr<fb::TensorT>> tensors(tensorMap.size());
    for (auto [from, to] : tensorMap)
        tensors[to] = std::move(graph.tensors[from]);

    // The new list starts with the empty buffer 0. A used tensor with no buffer or an empty one
    // points at it, and each other buffer is moved to the next index.
    std::vector<std::unique_ptr<fb::BufferT>> buffers;
    buffers.push_back(std::make_unique<fb::BufferT>());
    for (auto &t : tensors) {
        auto &buffer = model.buffers.at(t->buffer);
        if (!buffer || buffer->data.empty()) {
            t->buffer = 0;
            continue;
        }
        buffers.push_back(std::move(buffer));
        t->buffer = uint32_t(buffers.size() - 1);
    }

    // Operator codes are renumbered in order of first use by an operator, so codes that no
    // remaining operator refers to are dropped.
    std::map<uint32_t, uint32_t> codeMap;
    std::vector<std::unique_ptr<fb::OperatorCodeT>> codes;
    for (auto &op : graph.operators) {
        auto [it, added] = codeMap.emplace(op->opcode_index, uint32_t(codes.size()));
        if (added)
            codes.push_back(std::move(model.operator_codes.at(op->opcode_index)));
        op->opcode_index = it->second;
    }
    graph.tensors = std::move(tensors);
    model.buffers = std::move(buffers);
    model.operator_codes = std::move(codes);
}

} // namespace

QByteArray FaceDetectorConverter::convert(const QByteArray &original)
{
    const auto *data = reinterpret_cast<const uint8_t *>(original.constData());
    // The verifier checks offsets and bounds of the whole buffer before GetModel and UnPack read
    // it.
    flatbuffers::Verifier verifier(data, std::size_t(original.size()));
    if (!fb::VerifyModelBuffer(verifier))
        fail(QStringLiteral("face detector: not a .tflite model"));
    std::unique_ptr<fb::ModelT> model(fb::GetModel(data)->UnPack());
    if (model->subgraphs.size() != 1)
        fail(QStringLiteral("face detector: expected one subgraph"));
    fb::SubGraphT &graph = *model->subgraphs.front();
    if (graph.inputs.size() != 1)
        fail(QStringLiteral("face detector: expected one input"));
    const int input = graph.inputs.front();
    if (graph.tensors.at(input)->shape != std::vector<int>{1, 128, 128, 3})
        fail(QStringLiteral("face detector: expected a 1x128x128x3 input"));
    // Looked up now, while the output list still holds the original index that the MUL below will
    // write to.
    const int regressors = tensorNamed(graph, graph.outputs, "regressors");

    foldDequantize(*model, graph);

    // The analysis code feeds 256 x 256 frames; halve them in the model.
    graph.tensors[input]->name = "input_128";
    const int input256 = addTensor(graph, "input", {1, 256, 256, 3}, 0);
    auto pool = std::make_unique<fb::OperatorT>();
    pool->opcode_index = ModelBuilder::operatorCode(*model, BuiltinOperator::AveragePool2D);
    pool->inputs = {input256};
    pool->outputs = {input};
    fb::Pool2DOptionsT poolOptions;
    poolOptions.padding = fb::Padding::VALID;
    // A 2 x 2 window with stride 2 and VALID padding averages each pixel block: 256 / 2 = 128 per
    // side, matching the old input.
    poolOptions.stride_w = poolOptions.stride_h = 2;
    poolOptions.filter_width = poolOptions.filter_height = 2;
    pool->builtin_options.Set(std::move(poolOptions));
    // Inserted first because operators run in stored order and the pool must fill the old input
    // before anything reads it.
    graph.operators.insert(graph.operators.begin(), std::move(pool));
    graph.inputs = {input256};

    // Regressors come in 128-pixel units; the decoder works in 256-pixel units.
    const int unscaled = addTensor(graph, "regressors_128", graph.tensors[regressors]->shape, 0);
    // Every producer of the regressors now writes regressors_128 instead; the MUL appended last
    // writes the original tensor, so the graph's output index stays valid. A box offset of 10 in
    // 128-pixel units comes out as 20.
    for (auto &op : graph.operators)
        std::replace(op->outputs.begin(), op->outputs.end(), regressors, unscaled);
    const float two = 2.0f;
    // A one-element constant that MUL broadcasts over the whole regressor tensor.
    const int scale = addTensor(graph, "regressor_scale", {1}, ModelBuilder::addBuffer(*model, &two, sizeof two));
    auto mul = std::make_unique<fb::OperatorT>();
    mul->opcode_index = ModelBuilder::operatorCode(*model, BuiltinOperator::Mul);
    mul->inputs = {unscaled, scale};
    mul->outputs = {regressors};
    mul->builtin_options.Set(fb::MulOptionsT{});
    graph.operators.push_back(std::move(mul));

    // Runs after all edits, since the added tensors and buffers were appended and the folded ones
    // left behind.
    dropUnused(*model, graph);
    model->description = "face_detection_back: MediaPipe face_detection_short_range (Apache-2.0) "
                         "for 256x256 input, regressors in 256-pixel units";
    return ModelBuilder::serialize(*model);
}

} // namespace ekyc::models
