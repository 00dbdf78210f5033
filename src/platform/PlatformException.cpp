/*
 * Builds the text that what() returns once, at construction, from the four parts.
 */
#include "platform/PlatformException.h"

namespace ekyc {

PlatformException::PlatformException(QString code_, std::optional<QString> message_, EncodableValue details_,
                                     std::optional<QString> stacktrace_)
    : code(std::move(code_))
    , message(std::move(message_))
    , details(std::move(details_))
    , stacktrace(std::move(stacktrace_))
{
    // An absent message or stack trace prints as null, e.g. PlatformException(E42, null,
    // <details>, null).
    const QString null = QStringLiteral("null");
    m_text = QStringLiteral("PlatformException(%1, %2, %3, %4)")
                 .arg(code, message.value_or(null), details.toDisplayString(), stacktrace.value_or(null))
                 .toStdString();
}

} // namespace ekyc
