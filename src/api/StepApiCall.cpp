/*
 * Ends every failed step call the same way: a general toast unless the customer was told already
 * or the context is gone, then ApiException.
 */
#include "api/StepApiCall.h"

#include "core/FailureText.h"
#include "core/ToastHelper.h"
#include "platform/Console.h"

namespace ekyc {

void StepApiCall::fail(const Context &context, bool told)
{
    if (!told && context.mounted())
        ToastHelper::show(context, generalFailureText());
    throw ApiException(generalFailureText());
}

void StepApiCall::failBroken(const Context &context, const std::exception &cause, bool told)
{
    Console::print(QStringLiteral("API_ERROR: ") + QString::fromUtf8(cause.what()));
    fail(context, told);
}

} // namespace ekyc
