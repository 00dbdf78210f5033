// Feeds arbitrary bytes to the standard codec's decoders, as a message, a method call and a reply
// envelope: each must decode or throw CodecError (an error envelope: PlatformException), never crash
// or read past the end. What decodes must re-encode to bytes that decode to the same bytes again.
#include "platform/StandardMessageCodec.h"
#include "platform/StandardMethodCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace ekyc;

namespace {

void checkStable(const EncodableValue &value)
{
    const QByteArray once = StandardMessageCodec::encode(value);
    const QByteArray twice = StandardMessageCodec::encode(StandardMessageCodec::decode(once));
    if (once != twice)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        checkStable(StandardMessageCodec::decode(bytes));
    } catch (const CodecError &) {
    }
    try {
        const MethodCall call = StandardMethodCodec::decodeMethodCall(bytes);
        if (StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call)).method != call.method)
            std::abort();
        checkStable(call.arguments);
    } catch (const CodecError &) {
    }
    try {
        checkStable(StandardMethodCodec::decodeEnvelope(bytes));
    } catch (const CodecError &) {
    } catch (const PlatformException &e) {
        try {
            StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeErrorEnvelope(e.code, e.message, e.details));
            std::abort();
        } catch (const PlatformException &again) {
            if (again.code != e.code || again.message != e.message)
                std::abort();
        }
    }
    return 0;
}
