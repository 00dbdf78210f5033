/*
 * Scans raw JSON bytes without parsing them and tracks only whether the scan is inside a string
 * literal, so brackets and quotes within strings are skipped. checkDepth counts open brackets
 * against maxDepth. replaceLoneSurrogates rewrites the four hex digits of each unpaired surrogate
 * escape in place, so the text keeps its length.
 */
#include "core/JsonInput.h"

#include <algorithm>
#include <string>

namespace ekyc {

namespace {

// The value of the four hex digits at `at`, or -1.
int hexValue(std::span<const char> text, std::size_t at)
{
    // Too few characters left gives -1, which both surrogate tests reject.
    if (at + 4 > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        // E.g. "d83d" gives 13*4096 + 8*256 + 3*16 + 13 = 55357, which is 0xD83D.
        value = value * 16 + digit;
    }
    return value;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void JsonInput::checkDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                throw JsonInputError("the JSON text nests deeper than " + std::to_string(maxDepth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

void JsonInput::replaceLoneSurrogates(std::span<char> text)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
            continue;
        }
        if (c != '\\')
            continue;
        // Any other escape, such as \n or \", skips its one letter, and a backslash at the very
        // end ends the scan.
        if (i + 1 >= text.size() || text[i + 1] != 'u') {
            ++i; // a one-letter escape
            continue;
        }
        const int unit = hexValue(text, i + 2);
        if (isHighSurrogate(unit) && i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u'
            && isLowSurrogate(hexValue(text, i + 8))) {
            i += 11; // a whole pair
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            const std::string_view replacement = "fffd";
            std::copy(replacement.begin(), replacement.end(), text.begin() + std::ptrdiff_t(i + 2));
        }
        // Past the escape; a malformed one only past its "u", for the parser to refuse.
        i += unit >= 0 ? 5 : 1;
    }
}

} // namespace ekyc
