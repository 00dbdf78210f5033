/*
 * Sends close requests to the host on the "close" channel and dismisses the module's view only
 * when the host answers with the text "true". On platforms other than iOS, requestClose dismisses
 * at once without asking the host.
 */
#include "core/HostClose.h"

#include "platform/BinaryMessenger.h"
#include "platform/FireAndForget.h"
#include "platform/MethodChannel.h"
#include "platform/Platform.h"

namespace ekyc {

namespace {

const QString closeChannel = QStringLiteral("close");

void dismissWhenTrue(const EncodableValue &answer)
{
    // Any other answer, a non-string value or another text such as "True", leaves the view in
    // place.
    if (answer.isString() && answer.toString() == QLatin1String("true"))
        BinaryMessenger::instance().requestDismiss();
}

QCoro::Task<> invokeAndDismiss(QString method, EncodableValue arguments)
{
    MethodChannel channel(closeChannel);
    auto call = channel.invokeMethod(method, std::move(arguments));
    // A failed call throws here, before any dismiss, and the exception reaches whoever awaits this
    // task.
    const EncodableValue answer = co_await std::move(call);
    dismissWhenTrue(answer);
}

} // namespace

QCoro::Task<> HostClose::requestClose(QString method)
{
    if (!Platform::isIOS()) {
        BinaryMessenger::instance().requestDismiss();
        co_return;
    }
    auto closing = invokeAndDismiss(std::move(method), EncodableMap{{"data", "EKyc Closing"}});
    co_await std::move(closing);
}

void HostClose::sendCaptureResult(const QString &json)
{
    // The JSON text itself is the argument; the view is still dismissed only when the host answers
    // "true".
    fireAndForget(invokeAndDismiss(QStringLiteral("close_capture"), json));
}

} // namespace ekyc
