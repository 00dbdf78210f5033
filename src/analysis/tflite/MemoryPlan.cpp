// Where each tensor lives when the own kernels run a graph: constants in place, inputs read from the
// caller's buffers, outputs written into the vectors handed back, a RESHAPE's output on its input,
// and every other activation in one arena where tensors whose lives do not overlap share memory.
#include "analysis/tflite/MemoryPlan.h"

#include <algorithm>
#include <numeric>

namespace ekyc::tflite {

namespace {

// Slots start on 64-byte boundaries, so whole-register loads of a row never straddle two tensors' lines.
constexpr qsizetype slotAlignment = 16;

struct Life
{
    int first = -1;
    int last = -1;
    qsizetype size = 0;
    qsizetype offset = 0;

    bool overlaps(const Life &o) const { return !(last < o.first || o.last < first); }
};

} // namespace

void planMemory(Graph &graph)
{
    const std::size_t count = graph.tensors.size();
    std::vector<Storage> &storage = graph.storage;
    storage.assign(count, Storage{});
    std::vector<bool> placed(count, false);
    for (std::size_t k = 0; k < graph.inputs.size(); ++k) {
        storage[graph.inputs[k]] = {Storage::Input, qsizetype(k)};
        placed[graph.inputs[k]] = true;
    }
    // An output that is also an input, a constant or an earlier output is copied out after the run.
    for (std::size_t k = 0; k < graph.outputs.size(); ++k) {
        const int t = graph.outputs[k];
        if (!placed[t] && !graph.tensors[t].constant) {
            storage[t] = {Storage::Output, qsizetype(k)};
            placed[t] = true;
        }
    }

    graph.skipped.assign(graph.ops.size(), false);
    std::vector<int> root(count);
    std::iota(root.begin(), root.end(), 0);
    for (std::size_t k = 0; k < graph.ops.size(); ++k) {
        const Op &op = graph.ops[k];
        if (op.type == OpType::Reshape && !placed[op.output]) {
            graph.skipped[k] = true;
            storage[op.output] = {Storage::SameAs, op.inputs[0]};
            root[op.output] = root[op.inputs[0]];
            placed[op.output] = true;
        }
    }

    // Lives in operator positions, counted on the tensor that owns the memory.
    std::vector<Life> lives(count);
    for (std::size_t k = 0; k < graph.ops.size(); ++k) {
        if (graph.skipped[k])
            continue;
        const Op &op = graph.ops[k];
        Life &made = lives[root[op.output]];
        if (made.first < 0)
            made.first = made.last = int(k);
        for (int i : op.inputs)
            if (i >= 0)
                lives[root[i]].last = std::max(lives[root[i]].last, int(k));
    }
    std::vector<int> arenaTensors;
    for (std::size_t t = 0; t < count; ++t) {
        if (placed[t] || graph.tensors[t].constant || lives[t].first < 0)
            continue;
        lives[t].size = (graph.tensors[t].elements + slotAlignment - 1) / slotAlignment * slotAlignment;
        arenaTensors.push_back(int(t));
    }

    // Largest first, each at the lowest offset clear of the tensors already placed that live at the
    // same time.
    std::sort(arenaTensors.begin(), arenaTensors.end(), [&](int a, int b) {
        return lives[a].size != lives[b].size ? lives[a].size > lives[b].size : a < b;
    });
    std::vector<int> done;
    qsizetype total = 0;
    for (int t : arenaTensors) {
        Life &life = lives[t];
        std::vector<const Life *> busy;
        for (int d : done)
            if (lives[d].overlaps(life))
                busy.push_back(&lives[d]);
        std::sort(busy.begin(), busy.end(), [](const Life *a, const Life *b) { return a->offset < b->offset; });
        qsizetype offset = 0;
        for (const Life *b : busy) {
            if (offset + life.size <= b->offset)
                break;
            offset = std::max(offset, b->offset + b->size);
        }
        life.offset = offset;
        total = std::max(total, offset + life.size);
        storage[t] = {Storage::Arena, offset};
        done.push_back(t);
    }
    graph.arena.assign(std::size_t(total), 0.0f);
}

} // namespace ekyc::tflite
