#pragma once

#include "api/models/request/FourPointOneRequestModel.h"
#include "api/models/request/FourPointTwoRequestModel.h"
#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/CardInfoResponseModel.h"
#include "api/models/response/DAOResponseModel.h"
#include "api/models/response/FinishResponseModel.h"
#include "api/models/response/LeadInfoResponseModel.h"
#include "api/models/response/LeadInfoResponseModel41.h"
#include "api/models/response/ProvinceResponseModel.h"
#include "api/models/response/StepOneResponseModel.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// The end of the registration: lead record, province lists, card offers, referrer lookup, the
// step 4.1 and 4.2 submissions and the final OTP.
class StepFourApi
{
public:
    explicit StepFourApi(Context context)
        : context(std::move(context))
    {
    }

    QCoro::Task<LeadInfoResponseModel41> getLeadInfo41();
    QCoro::Task<LeadInfoResponseModel> getLeadInfo42();
    QCoro::Task<ProvinceResponseModel> getProvinceNotHasBranch();
    QCoro::Task<ProvinceResponseModel> getProvinceHasBranch();
    QCoro::Task<CardInfoResponseModel> getListCards();
    // The referrer number goes into the query percent-encoded.
    QCoro::Task<DAOResponseModel> getDAO(QString daoNumber);
    QCoro::Task<BaseResponseModel> submitFourPointOne(FourPointOneRequestModel request);
    QCoro::Task<BaseResponseModel> submitFourPointTwo(FourPointTwoRequestModel request);
    QCoro::Task<StepOneResponseModel> registerOTPFinalStep(Context context);
    QCoro::Task<FinishResponseModel> stepFourConfirmOtp(Context context, QString sessionToConfirmed, QString otp);

    Context context;
};

} // namespace ekyc
