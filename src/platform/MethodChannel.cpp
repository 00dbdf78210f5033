/*
 * Encodes calls with StandardMethodCodec, sends them on the messenger and decodes the reply
 * envelope. On the receiving side, it wraps a handler so that each message is decoded, handled and
 * turned into a success or error envelope. An empty reply means "no handler" in both directions:
 * the caller turns it into MissingPluginException, and a handler throwing one produces it.
 */
#include "platform/MethodChannel.h"

#include "platform/MissingPluginException.h"
#include "platform/StandardMethodCodec.h"

namespace ekyc {

namespace {

// The channel and method are taken as copies, so the coroutine keeps no references into the
// caller's frame after it first suspends.
QCoro::Task<EncodableValue> awaitReply(QCoro::Task<QByteArray> pending, QString channel, QString method)
{
    const QByteArray reply = co_await pending;
    if (reply.isEmpty())
        throw MissingPluginException(method, channel);
    co_return StandardMethodCodec::decodeEnvelope(reply);
}

// Takes the handler by value so it (and what it captures) lives until the reply is built.
QCoro::Task<QByteArray> answer(MethodChannel::MethodCallHandler handler, QByteArray message)
{
    MethodCall call;
    try {
        call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const CodecError &e) {
        // A malformed call still gets an error reply with code "error", instead of the exception
        // leaving the coroutine.
        co_return StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("error"), QString::fromUtf8(e.what()), {});
    }
    try {
        const EncodableValue result = co_await handler(call);
        co_return StandardMethodCodec::encodeSuccessEnvelope(result);
    } catch (const PlatformException &e) {
        co_return StandardMethodCodec::encodeErrorEnvelope(e.code, e.message, e.details);
    } catch (const MissingPluginException &) {
        co_return QByteArray();
    } catch (const std::exception &e) {
        co_return StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("error"), QString::fromUtf8(e.what()), {});
    } catch (...) {
        co_return StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("error"), QStringLiteral("unknown error"), {});
    }
}

} // namespace

MethodChannel::MethodChannel(QString name, BinaryMessenger &messenger)
    : m_name(std::move(name))
    , m_messenger(&messenger)
{
}

QCoro::Task<EncodableValue> MethodChannel::invokeMethod(const QString &method, EncodableValue arguments) const
{
    QCoro::Task<QByteArray> pending =
        m_messenger->send(m_name, StandardMethodCodec::encodeMethodCall({method, std::move(arguments)}));
    return awaitReply(std::move(pending), m_name, method);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(m_name, [handler = std::move(handler)](QByteArray message) {
        return answer(handler, std::move(message));
    });
}

} // namespace ekyc
