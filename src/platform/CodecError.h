#pragma once

#include <stdexcept>
#include <string>

namespace ekyc {

// Bytes that are not a well-formed standard codec message.
class CodecError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace ekyc
