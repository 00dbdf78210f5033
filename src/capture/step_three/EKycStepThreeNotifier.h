#pragma once

#include "api/models/response/CaptureBackResponseModel.h"
#include "api/models/response/CaptureFrontResponseModel.h"
#include "capture/NewestUpload.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"
#include "platform/camera/CameraImage.h"

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ekyc {

// What the flow's ID-card camera pages and their reviews share: the photo being uploaded, the error
// text under each camera frame, the busy flag and the two answers of the server. The uploads send an
// accepted card photo and either show the server's message under the frame or release the camera
// and put the side's review in place of the camera page.
class EKycStepThreeNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    // The calling page's camera release; done before the review replaces the page.
    using ReleaseCamera = std::function<QCoro::Task<>()>;

    static inline const QString frontReviewRoute = QStringLiteral("/step_three_front_camera_review");
    static inline const QString backReviewRoute = QStringLiteral("/step_three_back_camera_review");

    bool isCapturedFrontImage() const { return m_isCapturedFrontImage; }
    const QImage &capturedFrontImage() const { return m_capturedFrontImage; }
    const QImage &reviewFrontImage() const { return m_reviewFrontImage; }
    bool isCapturedBackImage() const { return m_isCapturedBackImage; }
    const QImage &capturedBackImage() const { return m_capturedBackImage; }
    const QImage &reviewBackImage() const { return m_reviewBackImage; }
    const QString &captureFrontCameraErrorMessage() const { return m_captureFrontCameraErrorMessage; }
    bool isCaptureFrontCameraError() const { return m_isCaptureFrontCameraError; }
    const QString &captureBackCameraErrorMessage() const { return m_captureBackCameraErrorMessage; }
    bool isCaptureBackCameraError() const { return m_isCaptureBackCameraError; }
    bool isLoading() const { return m_isLoading; }

    // Nothing until the first answer of that side has been read.
    const std::optional<CaptureFrontResponseModel> &captureFrontResponseModel() const { return m_captureFrontResponseModel; }
    const std::optional<CaptureBackResponseModel> &captureBackResponseModel() const { return m_captureBackResponseModel; }

    // Each setter stores and notifies. The photo setters also keep the photo for the review, which
    // the clear operations leave in place.
    void setCapturedFrontImage(const QImage &image);
    void clearCapturedFrontImage();
    void setIsCapturedFrontImage(bool value);
    void setCapturedBackImage(const QImage &image);
    void clearCapturedBackImage();
    void setIsCapturedBackImage(bool value);
    void setCaptureFrontCameraErrorMessage(const QString &message);
    void setIsCaptureFrontCameraError(bool value);
    void setCaptureBackCameraErrorMessage(const QString &message);
    void setIsCaptureBackCameraError(bool value);
    void setIsLoading(bool value);
    // Keeps nothing: the camera pages announce the frame they are about to have checked.
    void setZeMRACameraImage(const CameraImage &image);

    // Upload an accepted photo. Only one upload runs at a time: a call while one runs does nothing.
    // Every failure ends with the busy flag cleared, the photo gone and a message under the frame.
    // Only the newest upload's answer touches the pages.
    QCoro::Task<> uploadImageFront(Context context, QImage image, ReleaseCamera releaseCamera);
    QCoro::Task<> uploadImageBack(Context context, QImage image, ReleaseCamera releaseCamera);
    // The customer left the camera page: the running upload ends at once (its request is aborted, its
    // photo deleted) and changes nothing.
    void cancelUpload();

private:
    enum class Side { Front, Back };

    QCoro::Task<> upload(Side side, Context context, QImage image, ReleaseCamera releaseCamera);
    // The answer's status and message once decoded and kept; the status as the side compares it.
    std::pair<QString, QString> keepAnswer(Side side, const QByteArray &body);
    void clearCapturedImage(Side side);
    void showError(Side side, const QString &message);

    bool m_isCapturedFrontImage = false;
    QImage m_capturedFrontImage;
    QImage m_reviewFrontImage;
    bool m_isCapturedBackImage = false;
    QImage m_capturedBackImage;
    QImage m_reviewBackImage;
    QString m_captureFrontCameraErrorMessage;
    bool m_isCaptureFrontCameraError = false;
    QString m_captureBackCameraErrorMessage;
    bool m_isCaptureBackCameraError = false;
    bool m_isLoading = false;
    std::optional<CaptureFrontResponseModel> m_captureFrontResponseModel;
    std::optional<CaptureBackResponseModel> m_captureBackResponseModel;
    NewestUpload m_uploads;
};

} // namespace ekyc
