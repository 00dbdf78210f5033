/*
 * Runs one side's ID upload. uploadImage() numbers the upload with a NewestUpload ticket and
 * catches every failure, while upload() writes the photo, sends it, then hands the answer to the
 * side's keepAnswer() and moveOn() overrides. After each await the ticket is checked, so an answer
 * from a cancelled or replaced upload changes nothing. The Side flag orders telling the host
 * against moving on. An UploadPicture shared with the abandon action deletes the photo unless it
 * was handed to the host.
 */
#include "capture/capture_only/CaptureIDNotifier.h"

#include "api/ApiKROHelper.h"
#include "capture/CaptureOutput.h"
#include "capture/UploadPicture.h"
#include "core/HostClose.h"
#include "platform/Console.h"

namespace ekyc {

CaptureIDNotifier::CaptureIDNotifier(Side side)
    : m_side(std::move(side))
{
}

void CaptureIDNotifier::setIsCapturedImage(bool value)
{
    m_isCapturedImage = value;
    notifyListeners();
}

void CaptureIDNotifier::setCapturedImage(const QImage &image)
{
    m_capturedImage = image;
    m_isCapturedImage = true;
    notifyListeners();
}

void CaptureIDNotifier::setIsLoading(bool value)
{
    m_isLoading = value;
    notifyListeners();
}

void CaptureIDNotifier::setIsCaptureCameraError(bool value)
{
    m_isCaptureCameraError = value;
    notifyListeners();
}

void CaptureIDNotifier::setCaptureCameraErrorMessage(const QString &message)
{
    m_captureCameraErrorMessage = message;
    notifyListeners();
}

QCoro::Task<> CaptureIDNotifier::uploadImage(Context context, QImage image, ReleaseCamera releaseCamera)
{
    // upload() sets the busy flag before its first await, which is what makes a repeated tap
    // return here.
    if (m_isLoading)
        co_return;
    // Starting runs the abandon actions of any earlier upload and makes this ticket the only
    // current one.
    const NewestUpload::Ticket ticket = m_uploads.start(this);
    try {
        auto uploading = upload(context, std::move(image), std::move(releaseCamera), ticket);
        co_await std::move(uploading);
    } catch (const std::exception &error) {
        // A failure of an upload that was cancelled or replaced shows nothing.
        if (!ticket.isCurrent())
            co_return;
        // The photo flag is cleared directly, because setIsLoading notifies the listeners right
        // after.
        m_isCapturedImage = false;
        setIsLoading(false);
        CaptureOutput::reportFailure(context, m_side.operation, error);
    }
}

QCoro::Task<> CaptureIDNotifier::upload(Context context, QImage image, ReleaseCamera releaseCamera,
                                        NewestUpload::Ticket ticket)
{
    setIsLoading(true);
    setCapturedImage(image);
    // Kept only once the host has been handed its path.
    const auto picture = std::make_shared<UploadPicture>(image, m_side.name + QStringLiteral(".jpg"));
    // The request handle and the photo are registered before sending, so a cancel during the send
    // aborts the request and deletes the file at once.
    const RequestAbort request;
    endWhenAbandoned(ticket, request, picture);
    // This runs before the first await, while the page is still mounted and the other holders are
    // reachable.
    beforeSending(context);

    ApiKROHelper api;
    auto sending =
        api.upload(QStringLiteral("rest/v1/services/parse?type=") + m_side.type, picture->path(), m_side.name, request);
    const HttpAnswer answer = co_await std::move(sending);
    // On this return the picture's last owner goes out of scope and the file is removed.
    if (!ticket.isCurrent())
        co_return;

    // The shown photo is cleared as soon as any answer arrives, so a later decode failure leaves
    // none either.
    m_isCapturedImage = false;
    notifyListeners();
    // answerText and keepAnswer may throw, and uploadImage then resets the busy flag and shows the
    // toast.
    const QString text = CaptureOutput::answerText(answer.body);
    Console::print(m_side.answerHeading);
    Console::print(ApiKROHelper::printable(text));
    const Outcome outcome = keepAnswer(picture->path(), text, answer.body);

    // The front tells the host here, before moving on; the back waits until after.
    if (!m_side.movesBeforeTellingHost)
        tellHost(context, outcome.result, *picture);
    if (outcome.accepted) {
        setIsCaptureCameraError(false);
        setCaptureCameraErrorMessage(QString());
        // Leaving the page abandons this upload, but the host is told of its picture all the same.
        picture->handOver();
        auto moving = moveOn(context, std::move(releaseCamera), ticket);
        const bool movedOn = co_await std::move(moving);
        // Only the front's moveOn returns false; by then the host already has the front's result.
        if (!movedOn)
            co_return;
    }
    if (m_side.movesBeforeTellingHost)
        tellHost(context, outcome.result, *picture);
    setIsLoading(false);
}

void CaptureIDNotifier::tellHost(const Context &context, const QString &result, UploadPicture &picture)
{
    // The picture is handed over first, so neither its destructor nor an abandon action deletes
    // the file the host is told about.
    picture.handOver();
    context.unfocus();
    HostClose::sendCaptureResult(result);
}

} // namespace ekyc
