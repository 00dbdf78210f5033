#pragma once

#include <QString>

namespace ekyc {

// The module's own word for a failure the server did not explain: a time-out, a failed call or
// upload, a broken answer, a tap whose handler failed. Shown as a toast, under a camera frame or on
// a failed load's row.
inline const QString &generalFailureText()
{
    static const QString text = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
    return text;
}

// The message of the answer the module makes up itself when the server does not answer in time.
inline const QString &timeoutMessageText()
{
    static const QString text = QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau");
    return text;
}

} // namespace ekyc
