#include "api/StepApiCall.h"

#include "core/ToastHelper.h"
#include "platform/Console.h"

namespace ekyc {

const QString &StepApiCall::failureText()
{
    static const QString text = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
    return text;
}

void StepApiCall::fail(const Context &context)
{
    if (context.mounted())
        ToastHelper::show(context, failureText());
    throw ApiException(failureText());
}

void StepApiCall::failBroken(const Context &context, const std::exception &cause)
{
    Console::print(QStringLiteral("API_ERROR: ") + QString::fromUtf8(cause.what()));
    fail(context);
}

} // namespace ekyc
