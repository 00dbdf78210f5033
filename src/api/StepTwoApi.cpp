/*
 * Posts the special account number requests to private lead-auth paths, each with the object's
 * context. Search sends the caller's model as built, select wraps the number and the isPhone flag
 * in a SelectSpecialAccountRequestModel, and release passes std::nullopt.
 */
#include "api/StepTwoApi.h"

#include "api/StepApiCall.h"
#include "api/models/request/SelectSpecialAccountRequestModel.h"

namespace ekyc {

QCoro::Task<SearchSpecialAccountResponseModel> StepTwoApi::searchSpecialAccount(SearchSpecialAccountRequestModel request)
{
    return StepApiCall::post<SearchSpecialAccountResponseModel>(
        context, QStringLiteral("user-api/lead-auth/private/api/search/special-account"), request.toJson());
}

QCoro::Task<SelectAccountResponseModel> StepTwoApi::selectSpecialAccount(QString accountNumber, bool isPhone)
{
    return StepApiCall::post<SelectAccountResponseModel>(
        context, QStringLiteral("user-api/lead-auth/private/api/select/special-account"),
        SelectSpecialAccountRequestModel{accountNumber, isPhone}.toJson());
}

// Passes std::nullopt in place of a body text, so the call names no account.
QCoro::Task<StepTwoUnSelectSpecialAccountResponseModal> StepTwoApi::uselectedSpecialAccount()
{
    return StepApiCall::post<StepTwoUnSelectSpecialAccountResponseModal>(
        context, QStringLiteral("user-api/lead-auth/private/api/un-selected/special-account"), std::nullopt);
}

} // namespace ekyc
