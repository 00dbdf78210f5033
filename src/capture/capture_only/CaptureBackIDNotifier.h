#pragma once

#include "capture/capture_only/CaptureIDModel.h"
#include "capture/capture_only/CaptureIDNotifier.h"

#include <QPointer>

#include <optional>

namespace ekyc {

class CaptureFrontIDNotifier;

// State of the capture-only back-ID page: the result carries the front of this run too, and an
// accepted back ends the service with "/" on top.
class CaptureBackIDNotifier : public CaptureIDNotifier
{
    Q_OBJECT
public:
    CaptureBackIDNotifier();

    bool isCaptureBackCameraError() const { return isCaptureCameraError(); }
    const QString &captureBackCameraErrorMessage() const { return captureCameraErrorMessage(); }
    void setIsCaptureBackCameraError(bool value) { setIsCaptureCameraError(value); }
    void setCaptureBackCameraErrorMessage(const QString &message) { setCaptureCameraErrorMessage(message); }
    // Writes and sends "back.jpg".
    QCoro::Task<> uploadImageBack(Context context, QImage image) { return uploadImage(std::move(context), std::move(image)); }

protected:
    void beforeSending(const Context &context) override;
    Outcome keepAnswer(const QString &path, const QString &text, const QByteArray &body) override;
    QCoro::Task<bool> moveOn(Context context, ReleaseCamera releaseCamera, NewestUpload::Ticket upload) override;

private:
    QPointer<CaptureFrontIDNotifier> m_front;
    std::optional<CaptureBackIDModel> m_captureBackIDModel;
};

} // namespace ekyc
