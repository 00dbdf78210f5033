#pragma once

#include "platform/HostBridge.h"
#include "platform/PlatformException.h"

#include <QHash>
#include <QList>

#include <optional>

namespace ekyc {

// Stands in for the host application: records every call the module makes, decoded, per channel,
// and answers them as scripted. Unscripted calls get a null success reply.
class FakeHost : public QObject
{
    Q_OBJECT
public:
    // Channels listened to from the start: all the module uses.
    static inline const QStringList kModuleChannels{QStringLiteral("config"), QStringLiteral("init_channel"),
                                                    QStringLiteral("event"), QStringLiteral("success"),
                                                    QStringLiteral("close")};

    explicit FakeHost(BinaryMessenger &module = BinaryMessenger::instance(), QObject *parent = nullptr);

    // An empty method scripts every method of the channel that has no answer of its own.
    void answer(const QString &channel, const QString &method, EncodableValue result);
    void answerError(const QString &channel, const QString &method, PlatformException error);
    // Replies as a host without a handler would: the module sees MissingPluginException.
    void answerNoHandler(const QString &channel, const QString &method);
    // Anything else (a late answer, no answer at all): the handler decides.
    void answerWith(const QString &channel, const QString &method, MethodChannel::MethodCallHandler handler);

    QList<MethodCall> calls(const QString &channel) const { return m_calls.value(channel); }
    // The names of the methods called on the channel, in order.
    QStringList methods(const QString &channel) const;
    void clearCalls() { m_calls.clear(); }
    int dismissRequests() const { return m_dismissRequests; }

    // To push calls to the module, as the host does.
    HostBridge &bridge() { return m_bridge; }

private:
    struct Answer
    {
        EncodableValue result;
        std::optional<PlatformException> error;
        bool noHandler = false;
        MethodChannel::MethodCallHandler handler;
    };

    static QCoro::Task<EncodableValue> respond(Answer answer, MethodCall call, QString channel);
    void listen(const QString &channel);
    void script(const QString &channel, const QString &method, Answer answer);
    Answer answerFor(const QString &channel, const QString &method) const;

    HostBridge m_bridge;
    QHash<QString, QList<MethodCall>> m_calls;
    QHash<QString, QHash<QString, Answer>> m_answers;
    int m_dismissRequests = 0;
};

} // namespace ekyc
