#pragma once

#include <stdexcept>

namespace ekyc::tflite {

// A model file that cannot be run, or a run with inputs that do not fit the model.
class ModelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace ekyc::tflite
