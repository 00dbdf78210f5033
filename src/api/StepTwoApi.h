/*
 * Declares the client for choosing a special account number; each call takes its Context from the
 * member set at construction.
 */
#pragma once

#include "api/models/request/SearchSpecialAccountRequestModel.h"
#include "api/models/response/SearchSpecialAccountResponseModel.h"
#include "api/models/response/SelectAccountResponseModel.h"
#include "api/models/response/StepTwoUnSelectSpecialAccountResponseModal.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

namespace ekyc {

// The special account number: search offers, select one, release the selection.
class StepTwoApi
{
public:
    explicit StepTwoApi(Context context)
        : context(std::move(context))
    {
    }

    QCoro::Task<SearchSpecialAccountResponseModel> searchSpecialAccount(SearchSpecialAccountRequestModel request);
    QCoro::Task<SelectAccountResponseModel> selectSpecialAccount(QString accountNumber, bool isPhone);
    QCoro::Task<StepTwoUnSelectSpecialAccountResponseModal> uselectedSpecialAccount();

    // This member is public, so a caller can replace the context between calls.
    Context context;
};

} // namespace ekyc
