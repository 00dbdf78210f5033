/*
 * Frames method calls and their replies on top of the message codec. A call is two values, the
 * method name and then the arguments. A reply envelope is a leading byte 0 followed by the result,
 * or 1 followed by code, message, details and an optional stack trace. decodeEnvelope returns a
 * success value and throws an error reply as PlatformException.
 */
#include "platform/StandardMethodCodec.h"

#include "platform/StandardMessageCodec.h"

namespace ekyc {

namespace {

constexpr char kSuccess = 0;
constexpr char kError = 1;

// Null reads as absent; any other non-string value fails with `what`.
std::optional<QString> readOptionalString(StandardMessageCodec::Reader &in, const char *what)
{
    const EncodableValue value = StandardMessageCodec::readValue(in);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        in.fail(what);
    return value.toString();
}

} // namespace

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall &call)
{
    QByteArray out;
    StandardMessageCodec::writeValue(out, call.method);
    StandardMessageCodec::writeValue(out, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray &message)
{
    StandardMessageCodec::Reader in(message);
    const EncodableValue method = StandardMessageCodec::readValue(in);
    if (!method.isString())
        in.fail("method name is not a string");
    // Brace initialization is evaluated left to right, so the arguments are read after the name.
    MethodCall call{method.toString(), StandardMessageCodec::readValue(in)};
    in.expectEnd();
    return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue &result)
{
    // The kind byte goes in before any value, so the alignment of later values is counted with it
    // included.
    QByteArray out(1, kSuccess);
    StandardMessageCodec::writeValue(out, result);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString &code, const std::optional<QString> &message,
                                                    const EncodableValue &details)
{
    QByteArray out(1, kError);
    StandardMessageCodec::writeValue(out, code);
    // An absent message is written as Null, which readOptionalString turns back into nullopt.
    StandardMessageCodec::writeValue(out, message ? EncodableValue(*message) : EncodableValue());
    StandardMessageCodec::writeValue(out, details);
    return out;
}

EncodableValue StandardMethodCodec::decodeEnvelope(const QByteArray &envelope)
{
    StandardMessageCodec::Reader in(envelope);
    const uint8_t kind = in.readByte();
    if (kind == kSuccess) {
        EncodableValue result = StandardMessageCodec::readValue(in);
        in.expectEnd();
        return result;
    }
    if (kind != kError)
        in.fail("unknown envelope kind");
    const EncodableValue code = StandardMessageCodec::readValue(in);
    if (!code.isString())
        in.fail("error code is not a string");
    std::optional<QString> message = readOptionalString(in, "error message is not a string");
    EncodableValue details = StandardMessageCodec::readValue(in);
    std::optional<QString> stacktrace;
    // The stack trace is optional on the wire: an envelope that ends after the details has none.
    if (!in.atEnd())
        stacktrace = readOptionalString(in, "error stack trace is not a string");
    in.expectEnd();
    // An error envelope never returns normally; callers receive the failure as an exception.
    throw PlatformException(code.toString(), std::move(message), std::move(details), std::move(stacktrace));
}

} // namespace ekyc
