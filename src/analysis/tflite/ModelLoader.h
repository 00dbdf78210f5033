#pragma once

#include "analysis/tflite/Graph.h"

#include <QByteArray>

#include <memory>

namespace ekyc::tflite {

// Reads a .tflite file and checks every index, shape and size an operator will touch, so that no
// file can make a run read or write out of bounds. Throws ModelError.
class ModelLoader
{
public:
    // Limits that keep a hostile file from asking for absurd amounts of memory.
    static constexpr qsizetype maxTensorElements = qsizetype(1) << 24;
    static constexpr qsizetype maxTotalElements = qsizetype(1) << 25;
    static constexpr int maxRank = 6;

    static std::unique_ptr<Graph> load(const QByteArray &bytes);
};

} // namespace ekyc::tflite
