#include "capture/capture_only/CaptureFrontIDNotifier.h"

#include "api/ApiKROHelper.h"
#include "api/models/JsonReader.h"
#include "capture/CaptureOutput.h"
#include "capture/capture_only/CaptureResult.h"
#include "core/HostClose.h"
#include "platform/Console.h"
#include "platform/Navigator.h"

namespace ekyc {

CaptureFrontIDNotifier::CaptureFrontIDNotifier(BackPageFactory backPage)
    : m_backPage(std::move(backPage))
{
}

void CaptureFrontIDNotifier::setIsCapturedFrontImage(bool value)
{
    m_isCapturedFrontImage = value;
    notifyListeners();
}

void CaptureFrontIDNotifier::setCapturedFrontImage(const QImage &image)
{
    m_capturedFrontImage = image;
    m_isCapturedFrontImage = true;
    notifyListeners();
}

void CaptureFrontIDNotifier::setIsLoading(bool value)
{
    m_isLoading = value;
    notifyListeners();
}

void CaptureFrontIDNotifier::setIsCaptureFrontCameraError(bool value)
{
    m_isCaptureFrontCameraError = value;
    notifyListeners();
}

void CaptureFrontIDNotifier::setCaptureFrontCameraErrorMessage(const QString &message)
{
    m_captureFrontCameraErrorMessage = message;
    notifyListeners();
}

QCoro::Task<> CaptureFrontIDNotifier::uploadImageFront(Context context, QImage image, ReleaseCamera releaseCamera)
{
    if (m_isLoading)
        co_return;
    try {
        auto uploading = upload(context, std::move(image), std::move(releaseCamera));
        co_await std::move(uploading);
    } catch (const std::exception &error) {
        m_isCapturedFrontImage = false;
        setIsLoading(false);
        CaptureOutput::reportFailure(context, "Front ID upload", error);
    }
}

QCoro::Task<> CaptureFrontIDNotifier::upload(Context context, QImage image, ReleaseCamera releaseCamera)
{
    setIsLoading(true);
    setCapturedFrontImage(image);
    const QString path = CaptureOutput::writeJpeg(image, QStringLiteral("front.jpg"));

    ApiKROHelper api;
    auto sending = api.upload(QStringLiteral("rest/v1/services/parse?type=LegalIdFront"), path,
                              QStringLiteral("front"));
    const HttpAnswer answer = co_await std::move(sending);

    m_isCapturedFrontImage = false;
    notifyListeners();
    const QString body = CaptureOutput::answerText(answer.body);
    Console::print(QStringLiteral("--API RESPONSE--"));
    Console::print(body);

    const QString result = CaptureResult::front(path, CaptureResult::parseAnswer(answer.body));
    m_frontImagePath = path;
    m_frontKROResponseData = body;
    m_captureFrontIDModel = CaptureFrontIDModel::fromJson(JsonReader::parseObject(answer.body));

    context.unfocus();
    HostClose::sendCaptureResult(result);

    if (m_captureFrontIDModel->statusCode == 0) {
        setIsCaptureFrontCameraError(false);
        setCaptureFrontCameraErrorMessage(QString());
        if (releaseCamera) {
            auto releasing = releaseCamera();
            co_await std::move(releasing);
        }
        // Unnamed: the routing history stays as it is.
        if (context.mounted() && m_backPage)
            context.navigator().pushReplacement(m_backPage());
    }
    setIsLoading(false);
}

} // namespace ekyc
