#include "capture/liveness/EKycStepThreeLivenessNotifier.h"

#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "api/models/response/CaptureLivenessResponseModel.h"
#include "core/EventHelper.h"

namespace ekyc {

QCoro::Task<EKycStepThreeLivenessNotifier::UploadResult> EKycStepThreeLivenessNotifier::uploadVideo(Context context,
                                                                                                   QString file)
{
    ApiHelper api;
    auto sending = api.uploadVideo(context, file);
    const HttpAnswer answer = co_await std::move(sending);
    const auto model = CaptureLivenessResponseModel::fromJson(JsonReader::parseObject(answer.body));
    if (model.status != QLatin1String("SUCCESS"))
        co_return UploadResult{false, model.message};
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
    setSaptureButtonState(ready);
    setLivenessMessage(QStringLiteral("Thành công"));
    co_return UploadResult{true, {}};
}

} // namespace ekyc
