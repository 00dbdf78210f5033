/*
 * Calls the step-four endpoints of the account-opening backend, each through StepApiCall, which
 * decodes a 200 answer into the named model and otherwise toasts and throws. Most calls use the
 * object's stored context; registerOTPFinalStep and stepFourConfirmOtp take theirs as a parameter.
 * The lead, province, card and DAO lookups are GETs; the two submissions and the OTP confirmation
 * post a request model's JSON, and the OTP registration posts no body.
 */
#include "api/StepFourApi.h"

#include "api/StepApiCall.h"
#include "api/models/request/StepFourOTPConfirmRequestModel.h"
#include "core/SecretMask.h"
#include "platform/Console.h"

#include <QUrl>

namespace ekyc {

QCoro::Task<LeadInfoResponseModel41> StepFourApi::getLeadInfo41()
{
    return StepApiCall::get<LeadInfoResponseModel41>(context, QStringLiteral("user-api/lead-auth/private/api/get-lead"));
}

QCoro::Task<LeadInfoResponseModel> StepFourApi::getLeadInfo42()
{
    return StepApiCall::get<LeadInfoResponseModel>(context, QStringLiteral("user-api/lead-auth/private/api/leadInfo"));
}

QCoro::Task<ProvinceResponseModel> StepFourApi::getProvinceNotHasBranch()
{
    // The province lists go through getNoLog, so their console line carries only the HTTP status,
    // not the long list.
    return StepApiCall::getNoLog<ProvinceResponseModel>(context,
                                                        QStringLiteral("user-api/static/province/find-all?hasBranch=false"));
}

QCoro::Task<ProvinceResponseModel> StepFourApi::getProvinceHasBranch()
{
    return StepApiCall::getNoLog<ProvinceResponseModel>(context,
                                                        QStringLiteral("user-api/static/province/find-all?hasBranch=true"));
}

QCoro::Task<CardInfoResponseModel> StepFourApi::getListCards()
{
    return StepApiCall::get<CardInfoResponseModel>(context, QStringLiteral("user-api/lead-auth/private/api/cardInfo"));
}

QCoro::Task<DAOResponseModel> StepFourApi::getDAO(QString daoNumber)
{
    // The context is copied before the coroutine first suspends; after that the body no longer
    // reads through `this`.
    const Context context = this->context;
    // Typed by the customer: encoded so that it cannot add parameters or cut the URL.
    const QString path = QStringLiteral("user-api/lead-auth/private/api/daoInfo?daoNumber=")
        + QString::fromLatin1(QUrl::toPercentEncoding(daoNumber));
    auto lookup = StepApiCall::get<DAOResponseModel>(context, path);
    const DAOResponseModel answer = co_await std::move(lookup);
    // Only the masked form of the looked-up name reaches the console.
    Console::print(QStringLiteral("AAAA: ") + SecretMask::value(answer.data.name));
    co_return answer;
}

QCoro::Task<BaseResponseModel> StepFourApi::submitFourPointOne(FourPointOneRequestModel request)
{
    return StepApiCall::post<BaseResponseModel>(
        context, QStringLiteral("user-api/lead-auth/private/api/additional/information"), request.toJson());
}

QCoro::Task<BaseResponseModel> StepFourApi::submitFourPointTwo(FourPointTwoRequestModel request)
{
    return StepApiCall::post<BaseResponseModel>(context, QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit"),
                                                request.toJson());
}

QCoro::Task<StepOneResponseModel> StepFourApi::registerOTPFinalStep(Context context)
{
    return StepApiCall::post<StepOneResponseModel>(context, QStringLiteral("user-api/lead-auth/private/api/registerOTP"),
                                                   std::nullopt);
}

QCoro::Task<FinishResponseModel> StepFourApi::stepFourConfirmOtp(Context context, QString sessionToConfirmed, QString otp)
{
    // The leading slash is part of the path: the URL carries "//" after the base URL.
    return StepApiCall::post<FinishResponseModel>(context, QStringLiteral("/user-api/lead-auth/private/api/confirmOTP"),
                                                  StepFourOTPConfirmRequestModel{sessionToConfirmed, otp}.toJson());
}

} // namespace ekyc
