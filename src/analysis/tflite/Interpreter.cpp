/*
 * Loads a model into a validated Graph and wraps it for running. fromFile reads the bytes,
 * fromBytes hands them to ModelLoader, and the constructor builds an XNNPACK backend or, when none
 * results, prepares the graph for the own kernels. The input and output descriptions are taken
 * once at construction from the graph's tensor lists. run checks the number and sizes of the
 * inputs before taking the mutex, so a malformed call fails without waiting, then passes the work
 * to whichever backend was chosen.
 */
#include "analysis/tflite/Interpreter.h"

#include "analysis/tflite/Graph.h"
#include "analysis/tflite/ModelLoader.h"
#if EKYC_WITH_XNNPACK
#include "analysis/tflite/XnnpackBackend.h"
#endif

#include <QFile>

#include <algorithm>

namespace ekyc::tflite {

namespace {

// Copies the name and shape; the stored type code is cast to TensorType unchanged.
TensorInfo info(const Tensor &t)
{
    return TensorInfo{t.name, t.shape, TensorType(t.typeCode)};
}

} // namespace

std::shared_ptr<Interpreter> Interpreter::fromFile(const QString &path, Backend wanted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ModelError(QStringLiteral("cannot open model file %1: %2").arg(path, file.errorString()).toStdString());
    // The bytes go to fromBytes, so both entry points share one loading path and its ModelError
    // reports.
    return fromBytes(file.readAll(), wanted);
}

std::shared_ptr<Interpreter> Interpreter::fromBytes(QByteArray bytes, Backend wanted)
{
    // Plain new rather than make_shared, because the constructor is private.
    return std::shared_ptr<Interpreter>(new Interpreter(ModelLoader::load(bytes), wanted));
}

// Only a graph the loader has checked reaches XNNPACK.
Interpreter::Interpreter(std::unique_ptr<Graph> graph, [[maybe_unused]] Backend wanted)
    : m_graph(std::move(graph))
{
#if EKYC_WITH_XNNPACK
    if (wanted == Backend::Xnnpack)
        m_xnnpack = XnnpackBackend::create(*m_graph);
#endif
    // When XNNPACK is not built, not wanted, or create yields null, the own kernels are planned;
    // with XNNPACK this is skipped, so the arena stays empty and activationBytes reports zero.
    if (!m_xnnpack)
        m_graph->prepareOwnRun();
    for (int i : m_graph->inputs)
        m_inputs.push_back(info(m_graph->tensors[i]));
    for (int i : m_graph->outputs)
        m_outputs.push_back(info(m_graph->tensors[i]));
}

Interpreter::~Interpreter() = default;

Backend Interpreter::backend() const
{
    return m_xnnpack ? Backend::Xnnpack : Backend::Own;
}

double Interpreter::multiplyAdds() const
{
    return m_graph->multiplyAdds;
}

qsizetype Interpreter::activationBytes() const
{
    return m_graph->activationBytes();
}

std::vector<std::vector<float>> Interpreter::run(const std::vector<std::span<const float>> &inputs) const
{
    if (inputs.size() != m_inputs.size())
        throw ModelError(QStringLiteral("the model takes %1 inputs, %2 given").arg(m_inputs.size()).arg(inputs.size()).toStdString());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (qsizetype(inputs[i].size()) != m_inputs[i].elementCount())
            throw ModelError(QStringLiteral("input %1 needs %2 values, %3 given")
                                 .arg(i).arg(m_inputs[i].elementCount()).arg(inputs[i].size()).toStdString());
    }
    // Taken after validation: the own kernels rewrite the graph's tensor pointers and share one
    // arena, so two runs at once would overwrite each other's activations.
    std::lock_guard lock(m_runMutex);
#if EKYC_WITH_XNNPACK
    if (m_xnnpack) {
        std::vector<std::vector<float>> outputs;
        m_xnnpack->run(inputs, outputs);
        return outputs;
    }
#endif
    std::vector<std::vector<float>> outputs;
    m_graph->invoke(inputs, outputs);
    return outputs;
}

std::vector<std::vector<float>> Interpreter::run(std::span<const float> input) const
{
    // Wraps a single input; for a model with several inputs the count check in the other overload
    // rejects it.
    return run(std::vector<std::span<const float>>{input});
}

} // namespace ekyc::tflite
