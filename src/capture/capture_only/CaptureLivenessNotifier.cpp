#include "capture/capture_only/CaptureLivenessNotifier.h"

#include "api/ApiKROHelper.h"
#include "capture/CaptureOutput.h"
#include "capture/UploadFile.h"
#include "capture/capture_only/CaptureResult.h"
#include "core/HostClose.h"
#include "platform/Console.h"


namespace ekyc {

void CaptureLivenessNotifier::setCaptureLivenessImage(const QImage &image)
{
    m_captureLivenessImage = image;
    notifyListeners();
}

QCoro::Task<> CaptureLivenessNotifier::sendResult(Context context, QString videoPath, NewestUpload::Ticket upload)
{
    // Kept only once the host has been handed its path.
    const auto video = std::make_shared<UploadFile>(videoPath);
    const RequestAbort request;
    endWhenAbandoned(upload, request, video);
    ApiKROHelper api;
    auto sending = api.uploadVideo(videoPath, request);
    const HttpAnswer answer = co_await std::move(sending);
    // The page or the module closed meanwhile: no one to tell.
    if (!upload.isCurrent())
        co_return;
    CaptureOutput::answerText(answer.body);
    // Read before the face is written: an answer the host cannot be handed leaves no picture.
    const CaptureResult::Json livenessAnswer = CaptureResult::parseAnswer(answer.body);

    const QString imagePath = m_captureLivenessImage.isNull()
        ? QString()
        : CaptureOutput::writeJpeg(m_captureLivenessImage, QStringLiteral("liveness.jpg"));
    const QString result = CaptureResult::liveness(videoPath, imagePath, livenessAnswer);
    Console::print(QStringLiteral("===> Response JSON String"));
    Console::print(CaptureResult::printable(result));
    context.unfocus();
    video->handOver();
    HostClose::sendCaptureResult(result);
}

} // namespace ekyc
