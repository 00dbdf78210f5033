/*
 * Builds a JSON string literal from a QString one UTF-16 unit at a time. It escapes the characters
 * JSON forbids raw and any surrogate without its partner, so the output stays valid JSON and valid
 * UTF-16.
 */
#include "core/JsonText.h"

namespace ekyc {

namespace {

void appendUnicodeEscape(QString &out, char16_t unit)
{
    out += QStringLiteral("\\u");
    out += QString::number(unit, 16).rightJustified(4, u'0');
}

} // namespace

QString JsonText::quote(const QString &text)
{
    QString out;
    // Reserves room for the common case with no escapes; each escape just grows the string.
    out.reserve(text.size() + 2);
    out += u'"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'"': out += QStringLiteral("\\\""); continue;
        case u'\\': out += QStringLiteral("\\\\"); continue;
        case u'\b': out += QStringLiteral("\\b"); continue;
        case u'\t': out += QStringLiteral("\\t"); continue;
        case u'\n': out += QStringLiteral("\\n"); continue;
        case u'\f': out += QStringLiteral("\\f"); continue;
        case u'\r': out += QStringLiteral("\\r"); continue;
        default: break;
        }
        if (unit < 0x20) {
            appendUnicodeEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(unit)) {
            // Reached only by a high surrogate at the end or before a unit that is not a low
            // surrogate, or by a low surrogate with no high one before it.
            appendUnicodeEscape(out, unit);
        } else {
            out += text.at(i);
        }
    }
    out += u'"';
    return out;
}

} // namespace ekyc
