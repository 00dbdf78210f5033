#include "api/StepApiCall.h"

#include "core/ToastHelper.h"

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

} // namespace ekyc
