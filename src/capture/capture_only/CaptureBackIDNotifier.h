#pragma once

#include "capture/capture_only/CaptureIDModel.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QImage>

#include <QCoro/QCoroTask>

#include <optional>

namespace ekyc {

// State of the capture-only back-ID page, and its upload. The result carries the front of this run
// too; an accepted back ends the service with "/" on top.
class CaptureBackIDNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    bool isCapturedBackImage() const { return m_isCapturedBackImage; }
    const QImage &capturedBackImage() const { return m_capturedBackImage; }
    bool isLoading() const { return m_isLoading; }
    bool isCaptureBackCameraError() const { return m_isCaptureBackCameraError; }
    const QString &captureBackCameraErrorMessage() const { return m_captureBackCameraErrorMessage; }

    void setIsCapturedBackImage(bool value);
    // Also raises the photo flag.
    void setCapturedBackImage(const QImage &image);
    void setIsLoading(bool value);
    void setIsCaptureBackCameraError(bool value);
    void setCaptureBackCameraErrorMessage(const QString &message);
    void setZeMRACameraImage() { notifyListeners(); }

    // Writes "back.jpg", sends it, on an accepted back replaces the page by "/", then hands the
    // result to the host. A tap while an upload runs is ignored; a failure on the way shows an error
    // toast and leaves the page ready for another picture.
    QCoro::Task<> uploadImageBack(Context context, QImage image);

private:
    QCoro::Task<> upload(Context context, QImage image);

    bool m_isCapturedBackImage = false;
    QImage m_capturedBackImage;
    bool m_isLoading = false;
    bool m_isCaptureBackCameraError = false;
    QString m_captureBackCameraErrorMessage;
    std::optional<CaptureBackIDModel> m_captureBackIDModel;
};

} // namespace ekyc
