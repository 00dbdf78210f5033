/*
 * Implements ModelBuilder around a single ModelT whose first subgraph receives appended tensors
 * and operators; each add returns the index that later calls refer to. Constant data is copied
 * into new buffers, and operator codes are found or created on demand. The static helpers work on
 * any unpacked model, which FaceDetectorConverter relies on, and finish packs the object tree into
 * flatbuffer bytes.
 */
#include "ModelBuilder.h"

#include "analysis/tflite/Float16.h"

#include <cmath>
#include <cstring>

namespace ekyc::models {

using namespace ekyc::tflite;

ModelBuilder::ModelBuilder()
{
    // Version 3 of the TFLite flatbuffer schema.
    m_model.version = 3;
    m_model.subgraphs.push_back(std::make_unique<fb::SubGraphT>());
    m_model.buffers.push_back(std::make_unique<fb::BufferT>()); // buffer 0: the empty one, by convention
}

// Appends a copy of the bytes as a new buffer and returns its index. With size 0 the buffer stays
// empty and memcpy is skipped, since data may then be null.
uint32_t ModelBuilder::addBuffer(fb::ModelT &model, const void *data, std::size_t size)
{
    auto buffer = std::make_unique<fb::BufferT>();
    buffer->data.resize(size);
    if (size)
        std::memcpy(buffer->data.data(), data, size);
    model.buffers.push_back(std::move(buffer));
    return uint32_t(model.buffers.size() - 1);
}

int ModelBuilder::addRawTensor(const QString &name, std::vector<int> shape, fb::TensorType type, const void *data, std::size_t size)
{
    auto tensor = std::make_unique<fb::TensorT>();
    tensor->name = name.toStdString();
    tensor->shape = std::move(shape);
    tensor->type = type;
    // No data means buffer 0, a tensor filled at run time such as an input or an intermediate
    // result.
    tensor->buffer = size ? addBuffer(m_model, data, size) : 0;
    subgraph().tensors.push_back(std::move(tensor));
    return int(subgraph().tensors.size() - 1);
}

int ModelBuilder::addTensor(const QString &name, std::vector<int> shape, std::vector<float> constant)
{
    return addRawTensor(name, std::move(shape), fb::TensorType::FLOAT32, constant.data(), constant.size() * sizeof(float));
}

int ModelBuilder::addInt32Tensor(const QString &name, std::vector<int> shape, const std::vector<int32_t> &constant)
{
    return addRawTensor(name, std::move(shape), fb::TensorType::INT32, constant.data(), constant.size() * sizeof(int32_t));
}

// Each float is rounded to half precision on write, so readers see the fp16 value rather than the
// given float.
int ModelBuilder::addFloat16Tensor(const QString &name, std::vector<int> shape, const std::vector<float> &constant)
{
    std::vector<uint16_t> halves;
    for (float v : constant)
        halves.push_back(tflite::floatToHalf(v));
    return addRawTensor(name, std::move(shape), fb::TensorType::FLOAT16, halves.data(), halves.size() * sizeof(uint16_t));
}

// Reuses an existing code for the operator, so codes added through here are unique. Operator
// numbers above 127 do not fit the int8 field, which then holds 127 while builtin_code holds the
// real number; reading with max recovers it.
uint32_t ModelBuilder::operatorCode(fb::ModelT &model, BuiltinOperator op)
{
    for (std::size_t i = 0; i < model.operator_codes.size(); ++i) {
        const auto &code = *model.operator_codes[i];
        if (std::max<int>(code.deprecated_builtin_code, code.builtin_code) == int(op))
            return uint32_t(i);
    }
    auto code = std::make_unique<fb::OperatorCodeT>();
    code->builtin_code = int(op);
    code->deprecated_builtin_code = int8_t(std::min(int(op), 127));
    code->version = 1;
    model.operator_codes.push_back(std::move(code));
    return uint32_t(model.operator_codes.size() - 1);
}

// Returns a reference for the template addOperator to set options. It stays valid after later
// appends because operators are held by unique_ptr.
fb::OperatorT &ModelBuilder::appendOperator(BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs)
{
    auto added = std::make_unique<fb::OperatorT>();
    added->opcode_index = operatorCode(m_model, op);
    added->inputs = std::move(inputs);
    added->outputs = std::move(outputs);
    subgraph().operators.push_back(std::move(added));
    return *subgraph().operators.back();
}

void ModelBuilder::addOperator(BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs)
{
    appendOperator(op, std::move(inputs), std::move(outputs));
}

void ModelBuilder::setInputs(std::vector<int> inputs)
{
    subgraph().inputs = std::move(inputs);
}

void ModelBuilder::setOutputs(std::vector<int> outputs)
{
    subgraph().outputs = std::move(outputs);
}

QByteArray ModelBuilder::serialize(const fb::ModelT &model)
{
    flatbuffers::FlatBufferBuilder fbb;
    // FinishModelBuffer also writes the TFLite file identifier, which VerifyModelBuffer expects
    // when the bytes are read back.
    fb::FinishModelBuffer(fbb, fb::Model::Pack(fbb, &model));
    return QByteArray(reinterpret_cast<const char *>(fbb.GetBufferPointer()), qsizetype(fbb.GetSize()));
}

QByteArray ModelBuilder::finish() const
{
    return serialize(m_model);
}

} // namespace ekyc::models
