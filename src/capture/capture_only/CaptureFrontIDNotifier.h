#pragma once

#include "capture/capture_only/CaptureIDModel.h"
#include "capture/capture_only/CaptureIDNotifier.h"

#include <functional>
#include <optional>

namespace ekyc {

class Page;

// State of the capture-only front-ID page: the result carries the front alone, and an accepted
// front releases the camera and replaces the page by the back page.
class CaptureFrontIDNotifier : public CaptureIDNotifier
{
    Q_OBJECT
public:
    // Builds the capture-only back page.
    using BackPageFactory = std::function<Page *()>;

    explicit CaptureFrontIDNotifier(BackPageFactory backPage = {});

    // The last front sent, for the back's result.
    const QString &frontImagePath() const { return m_frontImagePath; }
    const QString &frontKROResponseData() const { return m_frontKROResponseData; }

    bool isCapturedFrontImage() const { return isCapturedImage(); }
    bool isCaptureFrontCameraError() const { return isCaptureCameraError(); }
    void setIsCapturedFrontImage(bool value) { setIsCapturedImage(value); }
    void setCapturedFrontImage(const QImage &image) { setCapturedImage(image); }
    void setIsCaptureFrontCameraError(bool value) { setIsCaptureCameraError(value); }
    void setCaptureFrontCameraErrorMessage(const QString &message) { setCaptureCameraErrorMessage(message); }
    // Writes and sends "front.jpg".
    QCoro::Task<> uploadImageFront(Context context, QImage image, ReleaseCamera releaseCamera = {})
    {
        return uploadImage(std::move(context), std::move(image), std::move(releaseCamera));
    }

protected:
    Outcome keepAnswer(const QString &path, const QString &text, const QByteArray &body) override;
    QCoro::Task<bool> moveOn(Context context, ReleaseCamera releaseCamera, NewestUpload::Ticket upload) override;

private:
    BackPageFactory m_backPage;
    QString m_frontImagePath;
    QString m_frontKROResponseData;
    std::optional<CaptureFrontIDModel> m_captureFrontIDModel;
};

} // namespace ekyc
