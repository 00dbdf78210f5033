/*
 * Declares ModelBuilder. Tensors and operators are referred to by the indices the add calls
 * return; setInputs and setOutputs name the graph's ends before finish serializes the model.
 */
#pragma once

#include "analysis/tflite/BuiltinOperator.h"
#include "schema_generated.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ekyc::models {

// Writes .tflite files with one subgraph. It checks nothing, so tests can also write broken files.
class ModelBuilder
{
public:
    ModelBuilder();

    // An empty constant leaves the tensor without data (buffer 0), as for inputs and intermediate
    // results.
    int addTensor(const QString &name, std::vector<int> shape, std::vector<float> constant = {});
    int addInt32Tensor(const QString &name, std::vector<int> shape, const std::vector<int32_t> &constant);
    int addFloat16Tensor(const QString &name, std::vector<int> shape, const std::vector<float> &constant);

    // Options is one of the generated OptionsT types, stored in the operator's builtin-options
    // union by Set.
    template<typename Options>
    void addOperator(tflite::BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs, Options options)
    {
        auto &added = appendOperator(op, std::move(inputs), std::move(outputs));
        added.builtin_options.Set(std::move(options));
    }
    void addOperator(tflite::BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs);

    void setInputs(std::vector<int> inputs);
    void setOutputs(std::vector<int> outputs);

    // The model being built, for edits the methods above do not offer.
    tflite::fb::ModelT &model() { return m_model; }
    // Always valid, because the constructor adds the single subgraph.
    tflite::fb::SubGraphT &subgraph() { return *m_model.subgraphs.front(); }

    QByteArray finish() const;
    static QByteArray serialize(const tflite::fb::ModelT &model);

    // Static so that models unpacked elsewhere can reuse the same code lookup and buffer
    // appending.
    static uint32_t operatorCode(tflite::fb::ModelT &model, tflite::BuiltinOperator op);
    static uint32_t addBuffer(tflite::fb::ModelT &model, const void *data, std::size_t size);

private:
    tflite::fb::OperatorT &appendOperator(tflite::BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs);
    int addRawTensor(const QString &name, std::vector<int> shape, tflite::fb::TensorType type, const void *data, std::size_t size);

    tflite::fb::ModelT m_model;
};

} // namespace ekyc::models
