#include "capture/liveness/EKycStepThreeLivenessNotifier.h"

#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/CaptureLivenessResponseModel.h"
#include "core/EventHelper.h"

namespace ekyc {

namespace {

// A failed answer's own message, when its body is an envelope that has one.
QString failureMessage(const HttpAnswer &answer)
{
    try {
        return BaseResponseModel::fromJson(JsonReader::parseObject(answer.body)).message;
    } catch (const DecodeError &) {
        return {};
    }
}

} // namespace

QCoro::Task<EKycStepThreeLivenessNotifier::UploadResult>
EKycStepThreeLivenessNotifier::uploadVideo(Context context, QString file, NewestUpload::Ticket upload)
{
    // The video itself goes with the page that recorded it.
    const RequestAbort request;
    upload.onAbandon([request] { request.abort(); });
    ApiHelper api;
    auto sending = api.uploadVideo(context, file, request);
    const HttpAnswer answer = co_await std::move(sending);
    // The customer left the page, or the module closed, while the video was on its way: no one
    // waits for the answer.
    if (!upload.isCurrent())
        co_return UploadResult{};
    if (answer.statusCode != 200)
        co_return UploadResult{UploadResult::failed, failureMessage(answer)};
    const auto model = CaptureLivenessResponseModel::fromJson(JsonReader::parseObject(answer.body));
    if (model.status != QLatin1String("SUCCESS"))
        co_return UploadResult{UploadResult::refused, model.message};
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
    setSaptureButtonState(ready);
    setLivenessMessage(QStringLiteral("Thành công"));
    co_return UploadResult{UploadResult::accepted, {}};
}

} // namespace ekyc
