#pragma once

#include "analysis/tflite/Graph.h"

#include <memory>
#include <span>
#include <vector>

struct xnn_runtime;

namespace ekyc::tflite {

// A checked graph translated into one XNNPACK subgraph, run on the calling thread. The graph's
// constants are handed to XNNPACK as they are, so the graph must outlive the backend.
class XnnpackBackend
{
public:
    // Null when XNNPACK does not run on this CPU or an operator of the graph has no XNNPACK form.
    static std::unique_ptr<XnnpackBackend> create(const Graph &graph);

    ~XnnpackBackend();
    XnnpackBackend(const XnnpackBackend &) = delete;
    XnnpackBackend &operator=(const XnnpackBackend &) = delete;

    // Inputs in the graph's input order, each of its tensor's element count; outputs likewise.
    void run(const std::vector<std::span<const float>> &inputs, std::vector<std::vector<float>> &outputs);

private:
    XnnpackBackend(xnn_runtime *runtime, const Graph &graph);

    xnn_runtime *m_runtime;
    std::vector<std::vector<float>> m_inputs; // XNNPACK may read a little past an input's end
    std::vector<qsizetype> m_outputSizes;
};

} // namespace ekyc::tflite
