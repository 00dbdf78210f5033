/*
 * Asks the host to close the module, and only when that request completes without throwing does it
 * replace the pages with the root route. A thrown failure is printed and returns false, and the
 * page is left untouched.
 */
#include "capture/capture_only/CaptureClose.h"

#include "core/HostClose.h"
#include "core/NavigatorHelper.h"
#include "platform/Console.h"

namespace ekyc {

QCoro::Task<bool> CaptureClose::leaveModule(Context navigator, QString method)
{
    try {
        auto closing = HostClose::requestClose(std::move(method));
        co_await std::move(closing);
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Close request failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    NavigatorHelper::pushReplacementNamed(navigator, QStringLiteral("/"));
    co_return true;
}

} // namespace ekyc
