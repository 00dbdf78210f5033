#pragma once

#include <QString>

namespace ekyc {

// Writes JSON text by hand where the key order and the escaping are part of what a peer reads.
class JsonText
{
public:
    // The text as a JSON string literal, quotes included. Escapes quotation mark, backslash and
    // control characters (\b \t \n \f \r, others as \u00xx) and lone surrogates (\uxxxx);
    // everything else, "/" and non-ASCII letters included, is written as it is.
    static QString quote(const QString &text);
};

} // namespace ekyc
