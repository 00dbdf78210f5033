#pragma once

#include "capture/card_camera/CardCameraStyle.h"
#include "capture/card_camera/CardCheck.h"
#include "analysis/ValidationStep.h"
#include "platform/Page.h"
#include "platform/camera/CameraImage.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ekyc {

class CameraController;
class CameraPreview;
class CaptureCamera;
class CardCameraOverlay;
class CircularSpinner;
class InkWell;

// The ID-card camera page: the live picture behind a card window, the card check on a tap, and the
// camera (CaptureCamera). What a page does with a verdict, which holder it shows
// and where its back arrow leads are its own (the flow's and the capture-only pages).
//
// The camera is released before the page navigates away (releaseCamera) and when the page goes.
class CardCameraPage : public Page
{
    Q_OBJECT
public:
    // What the page shows of its holder.
    struct Shown
    {
        bool isCapturedImage = false;
        QImage capturedImage;
        bool isError = false;
        QString errorMessage;
        bool isLoading = false;
    };

    struct Texts
    {
        QString title;
        QString instruction;
    };

    CardCameraPage(ValidationStep step, Texts texts, CardCameraStyle style, QWidget *parent = nullptr);
    ~CardCameraPage() override;

    // Releases the camera and waits until the device is free; safe to call when none is open.
    QCoro::Task<> releaseCamera();
    // A release the holders can run after an upload; does nothing once the page is gone.
    std::function<QCoro::Task<>()> cameraRelease();

    // The tap on the capture button: has the newest frame (on iOS a still photo) judged.
    QCoro::Task<> takePicture();
    // The tap on the switch icon.
    void switchCamera();

    bool isCameraReady() const;
    int cameraIndex() const;
    CameraController *controller() const;
    // The newest frame of the stream; nothing before the first.
    const std::optional<CameraImage> &zeMRACameraImage() const { return m_zeMRACameraImage; }
    const CardCheck *cardCheck() const { return m_cardCheck.get(); }

    // The window the check judges: the drawn window, 10 lower.
    MaskView maskView() const;

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool handleSystemBack() override;

    virtual Shown shown() = 0;
    // Before the check: the holder hears of the frame about to be judged.
    virtual void beforeCheck(const CameraImage &) {}
    virtual void onCardJudged(const CardVerdict &verdict) = 0;
    // The customer leaves the page, by its arrow or any other way (the system back, the module
    // closing): the holder drops the running upload's answer and shows nothing busy.
    virtual void endVisit() = 0;
    // Runs for the back arrow and the system back, after endVisit(), while the page is not already
    // leaving; allowLeavingAgain() ends that.
    virtual void onBackPressed() = 0;
    void allowLeavingAgain() { m_isLeaving = false; }
    // Start of the console line of a camera that fails to open.
    virtual QString cameraErrorPrefix() const { return QStringLiteral("Camera Error "); }

    void setNotReadyColor(const QColor &color);

private:
    // The back arrow, also the system back.
    void backArrowPressed();
    void initZEMRASDK();
    void layoutChildren();
    // The live picture while the camera is ready; otherwise the page's not-ready colour shows.
    void showPreview();
    static QCoro::Task<> releaseIfAlive(QPointer<CardCameraPage> page);

    ValidationStep m_step;
    Texts m_texts;
    CardCameraStyle m_style;

    // Made when the page is mounted, with the module's cameras.
    std::unique_ptr<CaptureCamera> m_camera;
    std::unique_ptr<CardCheck> m_cardCheck;
    std::optional<CameraImage> m_zeMRACameraImage;
    bool m_isSdkInitialized = false;
    bool m_isChecking = false;
    bool m_isLeaving = false;
    // The error area tells that the camera cannot be had; the shutter is off.
    bool m_showsNoCamera = false;
    // Where the card window is drawn: 200 down, less on a short screen.
    int m_windowTop = 0;

    QColor m_notReadyColor;
    CameraPreview *m_preview = nullptr;
    CardCameraOverlay *m_overlay = nullptr;
    QLabel *m_title = nullptr;
    InkWell *m_back = nullptr;
    QLabel *m_instruction = nullptr;
    QLabel *m_error = nullptr;
    InkWell *m_capture = nullptr;
    QLabel *m_captureIcon = nullptr;
    CircularSpinner *m_spinner = nullptr;
    InkWell *m_switch = nullptr;
};

} // namespace ekyc
