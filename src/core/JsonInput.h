#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

namespace ekyc {

// JSON text from outside (backend answers, the host configuration) that no reader should take.
class JsonInputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Checks on JSON text from outside before it is parsed. The readers copy and convert values
// recursively, so nesting is bounded; arrays and objects each count one level.
class JsonInput
{
public:
    static constexpr int maxDepth = 64;

    // Throws JsonInputError when the text nests deeper than maxDepth.
    static void checkDepth(std::string_view text);

    // Rewrites each escape of a lone UTF-16 surrogate inside a string ("\ud800" without its pair)
    // as "\ufffd", in place: the parser refuses such escapes, and one odd character must not fail a
    // whole answer.
    static void replaceLoneSurrogates(std::span<char> text);
};

} // namespace ekyc
