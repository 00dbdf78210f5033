/*
 * Plays the host end of the module's channels for tests. Each channel gets a handler that records
 * the call, finds the answer scripted for that method (or the channel's catch-all), and turns it
 * into a result, an error, a missing-plugin error or a delegated handler's result. Dismiss
 * requests are counted from the bridge's signal.
 */
#include "FakeHost.h"

#include "platform/MissingPluginException.h"

namespace ekyc {

FakeHost::FakeHost(BinaryMessenger &module, QObject *parent)
    : QObject(parent)
    , m_bridge(module)
{
    // Listening to every module channel from the start means unscripted calls are still recorded.
    for (const QString &channel : kModuleChannels)
        listen(channel);
    connect(&m_bridge, &HostBridge::dismissRequested, this, [this] { ++m_dismissRequests; });
}

QStringList FakeHost::methods(const QString &channel) const
{
    QStringList names;
    for (const MethodCall &call : m_calls.value(channel))
        names << call.method;
    return names;
}

void FakeHost::answer(const QString &channel, const QString &method, EncodableValue result)
{
    script(channel, method, Answer{std::move(result), {}, false, {}});
}

void FakeHost::answerError(const QString &channel, const QString &method, PlatformException error)
{
    script(channel, method, Answer{{}, std::move(error), false, {}});
}

void FakeHost::answerNoHandler(const QString &channel, const QString &method)
{
    script(channel, method, Answer{{}, {}, true, {}});
}

void FakeHost::answerWith(const QString &channel, const QString &method, MethodChannel::MethodCallHandler handler)
{
    script(channel, method, Answer{{}, {}, false, std::move(handler)});
}

void FakeHost::script(const QString &channel, const QString &method, Answer answer)
{
    // Scripting also starts listening, which covers channels outside kModuleChannels.
    listen(channel);
    m_answers[channel].insert(method, std::move(answer));
}

void FakeHost::listen(const QString &channel)
{
    m_bridge.setMethodCallHandler(channel, [this, channel](const MethodCall &call) {
        m_calls[channel].append(call);
        return respond(answerFor(channel, call.method), call, channel);
    });
}

FakeHost::Answer FakeHost::answerFor(const QString &channel, const QString &method) const
{
    // An empty method name scripts a catch-all for the channel. With nothing scripted at all,
    // value() gives a default Answer, and respond returns its empty result.
    const auto answers = m_answers.value(channel);
    if (const auto it = answers.constFind(method); it != answers.constEnd())
        return *it;
    return answers.value(QString());
}

// Takes its arguments by value because the coroutine can outlive the caller's call. A handler wins
// over an error, and an error wins over noHandler.
QCoro::Task<EncodableValue> FakeHost::respond(Answer answer, MethodCall call, QString channel)
{
    if (answer.handler)
        co_return co_await answer.handler(call);
    if (answer.error)
        throw *answer.error;
    if (answer.noHandler)
        throw MissingPluginException(call.method, channel);
    co_return answer.result;
}

} // namespace ekyc
