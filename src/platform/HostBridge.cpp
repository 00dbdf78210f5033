/*
 * Gives the host its own messenger, joined to the module's by BinaryMessenger::link. Each channel
 * is reached through a temporary MethodChannel, which neither the installed handler nor the
 * pending reply needs to be kept alive.
 */
#include "platform/HostBridge.h"

namespace ekyc {

HostBridge::HostBridge(BinaryMessenger &module, QObject *parent)
    : QObject(parent)
{
    BinaryMessenger::link(m_messenger, module);
    connect(&m_messenger, &BinaryMessenger::dismissRequested, this, &HostBridge::dismissRequested);
}

void HostBridge::setMethodCallHandler(const QString &channel, MethodChannel::MethodCallHandler handler)
{
    MethodChannel(channel, m_messenger).setMethodCallHandler(std::move(handler));
}

QCoro::Task<EncodableValue> HostBridge::invokeMethod(const QString &channel, const QString &method,
                                                     EncodableValue arguments)
{
    return MethodChannel(channel, m_messenger).invokeMethod(method, std::move(arguments));
}

void HostBridge::requestDismiss(BinaryMessenger &module)
{
    module.requestDismiss();
}

} // namespace ekyc
