/*
 * Describes one tensor of a model by name, shape and element type; its element count is the
 * product of the shape's dimensions, so an empty shape counts one element.
 */
#pragma once

#include <QString>

#include <vector>

namespace ekyc::tflite {

// Values follow the file format's own numbering.
enum class TensorType { Float32 = 0, Float16 = 1, Int32 = 2, UInt8 = 3, Int64 = 4, String = 5, Bool = 6, Int16 = 7, Complex64 = 8, Int8 = 9 };

struct TensorInfo
{
    QString name;
    std::vector<int> shape;
    TensorType type = TensorType::Float32;

    qsizetype elementCount() const
    {
        qsizetype n = 1;
        for (int d : shape)
            n *= d;
        return n;
    }
};

} // namespace ekyc::tflite
