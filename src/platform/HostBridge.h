#pragma once

#include "platform/BinaryMessenger.h"
#include "platform/MethodChannel.h"

#include <QObject>

namespace ekyc {

// The host application's side of the module's channels: what a phone app embedding the module does
// with its platform channels. Creating a bridge joins it to the module's messenger.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    explicit HostBridge(BinaryMessenger &module = BinaryMessenger::instance(), QObject *parent = nullptr);

    // Answers the calls the module makes on that channel; an empty handler removes it.
    void setMethodCallHandler(const QString &channel, MethodChannel::MethodCallHandler handler);
    // Calls the module.
    QCoro::Task<EncodableValue> invokeMethod(const QString &channel, const QString &method,
                                             EncodableValue arguments = {});

    // The module's request to dismiss its view; the host hears dismissRequested() on a later turn.
    static void requestDismiss(BinaryMessenger &module = BinaryMessenger::instance());

signals:
    void dismissRequested();

private:
    BinaryMessenger m_messenger;
};

} // namespace ekyc
