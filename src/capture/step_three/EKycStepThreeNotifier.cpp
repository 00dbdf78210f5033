/*
 * Holds the shared state of the ID-card camera pages and runs their uploads. Each setter stores
 * one value and notifies listeners. The photo setters also fill the review copy and raise the
 * captured flag; the clear calls reset only the live photo and the flag. upload() drives one photo
 * through the server: it checks the busy flag, takes a ticket, posts the image as a temporary file
 * and keeps the decoded answer. It then either sets the side's error, or clears it, awaits the
 * camera release and replaces the camera page with the review.
 */
#include "capture/step_three/EKycStepThreeNotifier.h"

#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "capture/UploadPicture.h"
#include "core/FailureText.h"
#include "core/NavigatorHelper.h"
#include "platform/Console.h"


namespace ekyc {

void EKycStepThreeNotifier::setCapturedFrontImage(const QImage &image)
{
    m_capturedFrontImage = image;
    // The review copy is kept apart from the live photo, so the review page still has a picture
    // after the upload clears the live one.
    m_reviewFrontImage = image;
    m_isCapturedFrontImage = true;
    notifyListeners();
}

void EKycStepThreeNotifier::clearCapturedFrontImage()
{
    m_capturedFrontImage = QImage();
    m_isCapturedFrontImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCapturedFrontImage(bool value)
{
    m_isCapturedFrontImage = value;
    notifyListeners();
}

void EKycStepThreeNotifier::setCapturedBackImage(const QImage &image)
{
    m_capturedBackImage = image;
    m_reviewBackImage = image;
    m_isCapturedBackImage = true;
    notifyListeners();
}

void EKycStepThreeNotifier::clearCapturedBackImage()
{
    m_capturedBackImage = QImage();
    m_isCapturedBackImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCapturedBackImage(bool value)
{
    m_isCapturedBackImage = value;
    notifyListeners();
}

void EKycStepThreeNotifier::setCaptureFrontCameraErrorMessage(const QString &message)
{
    m_captureFrontCameraErrorMessage = message;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCaptureFrontCameraError(bool value)
{
    m_isCaptureFrontCameraError = value;
    notifyListeners();
}

void EKycStepThreeNotifier::setCaptureBackCameraErrorMessage(const QString &message)
{
    m_captureBackCameraErrorMessage = message;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCaptureBackCameraError(bool value)
{
    m_isCaptureBackCameraError = value;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsLoading(bool value)
{
    m_isLoading = value;
    notifyListeners();
}

void EKycStepThreeNotifier::setZeMRACameraImage(const CameraImage &)
{
    notifyListeners();
}

QCoro::Task<> EKycStepThreeNotifier::uploadImageFront(Context context, QImage image, ReleaseCamera releaseCamera)
{
    // Both entry points forward to upload() with their side; the work differs only in the names,
    // routes and fields it touches.
    return upload(Side::Front, std::move(context), std::move(image), std::move(releaseCamera));
}

QCoro::Task<> EKycStepThreeNotifier::uploadImageBack(Context context, QImage image, ReleaseCamera releaseCamera)
{
    return upload(Side::Back, std::move(context), std::move(image), std::move(releaseCamera));
}

void EKycStepThreeNotifier::cancelUpload()
{
    m_uploads.cancel();
}

QCoro::Task<> EKycStepThreeNotifier::upload(Side side, Context context, QImage image, ReleaseCamera releaseCamera)
{
    // A second tap while a photo is on its way sends nothing.
    if (m_isLoading)
        co_return;
    const bool front = side == Side::Front;
    const QString name = front ? QStringLiteral("front") : QStringLiteral("back");
    // Taking a ticket marks this upload as the newest; once cancelUpload or a newer upload
    // supersedes it, isCurrent() reports it stale.
    const NewestUpload::Ticket ticket = m_uploads.start(this);
    setIsLoading(true);
    try {
        // The photo and its review copy are stored before anything is sent.
        front ? setCapturedFrontImage(image) : setCapturedBackImage(image);
        // Not needed once sent: the review shows the photo from memory.
        const auto picture = std::make_shared<UploadPicture>(image, name + QStringLiteral(".jpg"));
        const RequestAbort request;
        endWhenAbandoned(ticket, request, picture);
        // The path ends with the side's name, for example …/pid/front, and the file is sent under
        // that same name.
        auto sending = ApiHelper().upload(context, QStringLiteral("user-api/lead-auth/private/api/pid/") + name,
                                          picture->path(), name, request);
        const HttpAnswer answer = co_await std::move(sending);
        // The temporary file is removed as soon as an answer arrives, even for an upload that has
        // gone stale.
        picture->remove();
        // A stale upload returns here without reading the answer or touching any page state.
        if (!ticket.isCurrent())
            co_return;
        const std::pair<QString, QString> kept = keepAnswer(side, answer.body);
        const QString &status = kept.first;
        const QString &message = kept.second;
        // The live photo is cleared whatever the outcome; the review copy stays for the review
        // page.
        clearCapturedImage(side);
        // FAIL is checked before the HTTP status, so a FAIL envelope shows the server's message
        // even on a 500. A front status of "fail" is upper-cased to FAIL by keepAnswer; a back
        // "fail" is not, so with a 200 it goes on to the review.
        if (status == QLatin1String("FAIL")) {
            showError(side, message);
        } else if (answer.statusCode != 200) {
            // A server error is no recognised card, whatever its envelope says.
            showError(side, message.isEmpty() ? generalFailureText() : message);
        } else {
            // Success clears the side's earlier error before the camera is released.
            front ? setCaptureFrontCameraErrorMessage({}) : setCaptureBackCameraErrorMessage({});
            front ? setIsCaptureFrontCameraError(false) : setIsCaptureBackCameraError(false);
            // The release is awaited so the camera is let go before the review replaces the page;
            // the ticket is checked again because a cancel may arrive meanwhile.
            auto releasing = releaseCamera();
            co_await std::move(releasing);
            if (!ticket.isCurrent())
                co_return;
            // The customer may have left the camera page meanwhile; then there is nothing to replace.
            if (context.mounted())
                NavigatorHelper::pushReplacementNamed(context, front ? frontReviewRoute : backReviewRoute);
        }
    } catch (const std::exception &error) {
        // An exception thrown while sending or decoding lands here and is logged with the side's
        // name.
        Console::print(QStringLiteral("Upload %1 failed: %2").arg(name, QString::fromUtf8(error.what())));
        if (!ticket.isCurrent())
            co_return;
        clearCapturedImage(side);
        // An upload that broke off without a usable answer.
        showError(side, generalFailureText());
    }
    // The busy flag is cleared only on paths where the ticket was still current.
    setIsLoading(false);
}

std::pair<QString, QString> EKycStepThreeNotifier::keepAnswer(Side side, const QByteArray &body)
{
    const JsonReader::Json json = JsonReader::parseObject(body);
    if (side == Side::Front) {
        m_captureFrontResponseModel = CaptureFrontResponseModel::fromJson(json);
        // The decoded model replaces any earlier answer of that side in its optional; the status
        // is upper-cased before the caller compares it with FAIL.
        return {m_captureFrontResponseModel->status.toUpper(), m_captureFrontResponseModel->message};
    }
    // The back side compares the status as the server sent it.
    m_captureBackResponseModel = CaptureBackResponseModel::fromJson(json);
    return {m_captureBackResponseModel->status, m_captureBackResponseModel->message};
}

void EKycStepThreeNotifier::clearCapturedImage(Side side)
{
    side == Side::Front ? clearCapturedFrontImage() : clearCapturedBackImage();
}

// The message is set first, then the flag, so listeners woken by the flag already find the new
// text.
void EKycStepThreeNotifier::showError(Side side, const QString &message)
{
    if (side == Side::Front) {
        setCaptureFrontCameraErrorMessage(message);
        setIsCaptureFrontCameraError(true);
    } else {
        setCaptureBackCameraErrorMessage(message);
        setIsCaptureBackCameraError(true);
    }
}

} // namespace ekyc
