#pragma once

#include "capture/capture_only/CaptureIDModel.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QImage>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ekyc {

class Page;

// State of the capture-only front-ID page, and its upload to the back-office parse service. The
// result goes to the host whatever the service said; an accepted front opens the back page.
class CaptureFrontIDNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    // Builds the capture-only back page.
    using BackPageFactory = std::function<Page *()>;
    // Releases the page's camera; awaited before the next page opens its own.
    using ReleaseCamera = std::function<QCoro::Task<>()>;

    explicit CaptureFrontIDNotifier(BackPageFactory backPage = {});

    bool isCapturedFrontImage() const { return m_isCapturedFrontImage; }
    const QImage &capturedFrontImage() const { return m_capturedFrontImage; }
    const QString &frontImagePath() const { return m_frontImagePath; }
    const QString &frontKROResponseData() const { return m_frontKROResponseData; }
    bool isLoading() const { return m_isLoading; }
    bool isCaptureFrontCameraError() const { return m_isCaptureFrontCameraError; }
    const QString &captureFrontCameraErrorMessage() const { return m_captureFrontCameraErrorMessage; }

    void setIsCapturedFrontImage(bool value);
    // Also raises the photo flag.
    void setCapturedFrontImage(const QImage &image);
    void setIsLoading(bool value);
    void setIsCaptureFrontCameraError(bool value);
    void setCaptureFrontCameraErrorMessage(const QString &message);
    // Keeps nothing; tells the listeners a capture began.
    void setZeMRACameraImage() { notifyListeners(); }

    // Writes "front.jpg", sends it, hands the result to the host, and on an accepted front releases
    // the camera and replaces the page by the back page. A tap while an upload runs is ignored. A
    // failure on the way shows an error toast and leaves the page ready for another picture.
    QCoro::Task<> uploadImageFront(Context context, QImage image, ReleaseCamera releaseCamera = {});

private:
    QCoro::Task<> upload(Context context, QImage image, ReleaseCamera releaseCamera);

    BackPageFactory m_backPage;
    bool m_isCapturedFrontImage = false;
    QImage m_capturedFrontImage;
    QString m_frontImagePath;
    QString m_frontKROResponseData;
    bool m_isLoading = false;
    bool m_isCaptureFrontCameraError = false;
    QString m_captureFrontCameraErrorMessage;
    std::optional<CaptureFrontIDModel> m_captureFrontIDModel;
};

} // namespace ekyc
