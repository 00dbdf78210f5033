#pragma once

#include "platform/BinaryMessenger.h"
#include "platform/MethodCall.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {

// A named channel of method calls in the standard method codec. Cheap to copy; a call in flight does
// not need the channel object to stay alive.
class MethodChannel
{
public:
    // The handler's result is the success reply. A PlatformException becomes that error reply, a
    // MissingPluginException the empty "not implemented" reply, anything else an error reply with
    // code "error" and the exception's text.
    using MethodCallHandler = std::function<QCoro::Task<EncodableValue>(const MethodCall &call)>;

    explicit MethodChannel(QString name, BinaryMessenger &messenger = BinaryMessenger::instance());

    const QString &name() const { return m_name; }

    // The other side's result; throws PlatformException for an error reply, MissingPluginException
    // when the other side has no handler, CodecError for a malformed reply.
    QCoro::Task<EncodableValue> invokeMethod(const QString &method, EncodableValue arguments = {}) const;

    // Replaces any handler on this channel name; an empty handler removes it.
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    QString m_name;
    BinaryMessenger *m_messenger;
};

} // namespace ekyc
