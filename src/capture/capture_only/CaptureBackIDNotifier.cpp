#include "capture/capture_only/CaptureBackIDNotifier.h"

#include "api/ApiKROHelper.h"
#include "api/models/JsonReader.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/CaptureOutput.h"
#include "capture/capture_only/CaptureResult.h"
#include "core/HostClose.h"
#include "core/NavigatorHelper.h"
#include "platform/Console.h"

namespace ekyc {

void CaptureBackIDNotifier::setIsCapturedBackImage(bool value)
{
    m_isCapturedBackImage = value;
    notifyListeners();
}

void CaptureBackIDNotifier::setCapturedBackImage(const QImage &image)
{
    m_capturedBackImage = image;
    m_isCapturedBackImage = true;
    notifyListeners();
}

void CaptureBackIDNotifier::setIsLoading(bool value)
{
    m_isLoading = value;
    notifyListeners();
}

void CaptureBackIDNotifier::setIsCaptureBackCameraError(bool value)
{
    m_isCaptureBackCameraError = value;
    notifyListeners();
}

void CaptureBackIDNotifier::setCaptureBackCameraErrorMessage(const QString &message)
{
    m_captureBackCameraErrorMessage = message;
    notifyListeners();
}

QCoro::Task<> CaptureBackIDNotifier::uploadImageBack(Context context, QImage image)
{
    if (m_isLoading)
        co_return;
    try {
        auto uploading = upload(context, std::move(image));
        co_await std::move(uploading);
    } catch (const std::exception &error) {
        m_isCapturedBackImage = false;
        setIsLoading(false);
        CaptureOutput::reportFailure(context, "Back ID upload", error);
    }
}

QCoro::Task<> CaptureBackIDNotifier::upload(Context context, QImage image)
{
    setIsLoading(true);
    setCapturedBackImage(image);
    const QString path = CaptureOutput::writeJpeg(image, QStringLiteral("back.jpg"));
    // Read now: the page, and with it the way to the root holders, may be gone when the answer comes.
    CaptureFrontIDNotifier &front = context.read<CaptureFrontIDNotifier>();

    ApiKROHelper api;
    auto sending = api.upload(QStringLiteral("rest/v1/services/parse?type=LegalIdBack"), path,
                              QStringLiteral("back"));
    const HttpAnswer answer = co_await std::move(sending);

    const QString body = CaptureOutput::answerText(answer.body);
    Console::print(QStringLiteral("--RESPONSE UPLOAD--"));
    Console::print(body);
    m_isCapturedBackImage = false;
    notifyListeners();

    // A run without a front (the host opened the back page on its own) has none to report.
    const CaptureResult::Json frontAnswer =
        front.frontKROResponseData().isEmpty() ? CaptureResult::Json()
                                               : CaptureResult::parseAnswer(front.frontKROResponseData().toUtf8());
    const QString result =
        CaptureResult::back(front.frontImagePath(), path, frontAnswer, CaptureResult::parseAnswer(answer.body));
    m_captureBackIDModel = CaptureBackIDModel::fromJson(JsonReader::parseObject(answer.body));

    if (m_captureBackIDModel->statusCode == 0) {
        setIsCaptureBackCameraError(false);
        setCaptureBackCameraErrorMessage(QString());
        if (context.mounted())
            NavigatorHelper::pushReplacementNamed(context, QStringLiteral("/"));
    }
    context.unfocus();
    HostClose::sendCaptureResult(result);
    setIsLoading(false);
}

} // namespace ekyc
