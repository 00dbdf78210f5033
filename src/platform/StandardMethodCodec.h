#pragma once

#include "platform/CodecError.h"
#include "platform/MethodCall.h"
#include "platform/PlatformException.h"

#include <optional>

namespace ekyc {

// Method calls and reply envelopes on top of the standard message codec.
class StandardMethodCodec
{
public:
    static QByteArray encodeMethodCall(const MethodCall &call);
    // Throws CodecError unless the bytes are a method name string followed by one value.
    static MethodCall decodeMethodCall(const QByteArray &message);

    static QByteArray encodeSuccessEnvelope(const EncodableValue &result);
    static QByteArray encodeErrorEnvelope(const QString &code, const std::optional<QString> &message,
                                          const EncodableValue &details);
    // Returns the result of a success envelope; throws PlatformException for an error envelope and
    // CodecError for anything malformed (an empty reply included: callers treat that as "no handler").
    static EncodableValue decodeEnvelope(const QByteArray &envelope);
};

} // namespace ekyc
