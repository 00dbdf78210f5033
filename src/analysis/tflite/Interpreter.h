#pragma once

#include "analysis/tflite/ModelError.h"
#include "analysis/tflite/TensorInfo.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace ekyc::tflite {

struct Graph;
class XnnpackBackend;

// What runs a model's operators: XNNPACK, or this runtime's own kernels.
enum class Backend { Own, Xnnpack };

// A loaded, validated .tflite model with float32 inputs and outputs. One instance may be shared
// between threads: runs are serialised.
class Interpreter
{
public:
    // Both throw ModelError for a file that is unreadable, malformed or uses what is not supported.
    // XNNPACK runs the model when it is wanted, the build has it, the CPU runs it and every operator
    // maps onto it; otherwise the own kernels do.
    static std::shared_ptr<Interpreter> fromFile(const QString &path, Backend wanted = Backend::Xnnpack);
    static std::shared_ptr<Interpreter> fromBytes(QByteArray bytes, Backend wanted = Backend::Xnnpack);

    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    const std::vector<TensorInfo> &inputs() const { return m_inputs; }
    const std::vector<TensorInfo> &outputs() const { return m_outputs; }
    Backend backend() const;
    // Rough multiply-adds of one run.
    double multiplyAdds() const;
    // Memory the own kernels keep for activations (none when XNNPACK runs the model).
    qsizetype activationBytes() const;

    // One span per model input, each exactly of that input's element count (else ModelError).
    // Returns one vector per model output, in the model's output order.
    std::vector<std::vector<float>> run(const std::vector<std::span<const float>> &inputs) const;
    std::vector<std::vector<float>> run(std::span<const float> input) const;

private:
    Interpreter(std::unique_ptr<Graph> graph, Backend wanted);

    std::unique_ptr<Graph> m_graph;
    // After m_graph: it uses the graph's constants. Shared, so builds without XNNPACK need no destructor.
    std::shared_ptr<XnnpackBackend> m_xnnpack;
    std::vector<TensorInfo> m_inputs;
    std::vector<TensorInfo> m_outputs;
    mutable std::mutex m_runMutex;
};

} // namespace ekyc::tflite
