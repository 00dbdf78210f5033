#include "components/WidgetKey.h"

#include <atomic>

namespace ekyc {

WidgetKey uniqueKey()
{
    // An atomic counter numbers keys from "#unique-1" upward, even across threads.
    static std::atomic<quint64> next{0};
    return QStringLiteral("#unique-%1").arg(++next);
}

} // namespace ekyc
