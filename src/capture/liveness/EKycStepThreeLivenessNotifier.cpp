#include "capture/liveness/EKycStepThreeLivenessNotifier.h"

#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "api/models/response/CaptureLivenessResponseModel.h"
#include "core/EventHelper.h"

namespace ekyc {

QCoro::Task<EKycStepThreeLivenessNotifier::UploadResult>
EKycStepThreeLivenessNotifier::uploadVideo(Context context, QString file, NewestUpload::Ticket upload)
{
    ApiHelper api;
    auto sending = api.uploadVideo(context, file);
    const HttpAnswer answer = co_await std::move(sending);
    // The customer left the page, or the module closed, while the video was on its way: no one
    // waits for the answer.
    if (!upload.isCurrent())
        co_return UploadResult{};
    const auto model = CaptureLivenessResponseModel::fromJson(JsonReader::parseObject(answer.body));
    if (model.status != QLatin1String("SUCCESS"))
        co_return UploadResult{UploadResult::refused, model.message};
    // A server error is no accepted video, whatever its envelope says.
    if (answer.statusCode != 200)
        co_return UploadResult{UploadResult::failed, {}};
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
    setSaptureButtonState(ready);
    setLivenessMessage(QStringLiteral("Thành công"));
    co_return UploadResult{UploadResult::accepted, {}};
}

} // namespace ekyc
