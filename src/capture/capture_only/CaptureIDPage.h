#pragma once

#include "capture/card_camera/CardCameraPage.h"

namespace ekyc {

class CaptureIDNotifier;

// The capture-only ID-card camera page of one side: dark around the card window, an accepted photo
// goes to the back-office service through the side's holder.
class CaptureIDPage : public CardCameraPage
{
    Q_OBJECT
public:
    CaptureIDPage(ValidationStep step, Texts texts, QWidget *parent = nullptr);

protected:
    // The side's holder, looked up listening: its changes rebuild the page.
    virtual CaptureIDNotifier &holder() = 0;
    // After the back arrow reset the holder and released the camera: where the page goes.
    virtual QCoro::Task<> leave(Context navigator) = 0;

    void initState() override;
    Shown shown() override;
    void beforeCheck(const CameraImage &frame) override;
    void onCardJudged(const CardVerdict &verdict) override;
    void endVisit() override;
    void onBackPressed() override;

    // The side's holder, from initState on.
    CaptureIDNotifier &side() const { return *m_side; }

private:
    static QCoro::Task<> goBack(QPointer<CaptureIDPage> page);

    CaptureIDNotifier *m_side = nullptr;
};

// "/capture_front_id": also pulls the back-office settings from the host when it opens; its back
// arrow leaves the module.
class CaptureFrontID : public CaptureIDPage
{
    Q_OBJECT
public:
    explicit CaptureFrontID(QWidget *parent = nullptr);

    // Pulls "kro_url", "kro_token_key" and "kro_xcsrf_token" on "init_channel"; a failure is printed
    // and leaves the settings as they were.
    static QCoro::Task<> getConfig();

protected:
    void initState() override;
    CaptureIDNotifier &holder() override;
    QCoro::Task<> leave(Context navigator) override;

private:
    static QCoro::Task<> leaveModule(QPointer<CaptureFrontID> page, Context navigator);
};

// The capture-only back page (no route name); its back arrow opens a new front page.
class CaptureBackID : public CaptureIDPage
{
    Q_OBJECT
public:
    explicit CaptureBackID(QWidget *parent = nullptr);

protected:
    void initState() override;
    CaptureIDNotifier &holder() override;
    void endVisit() override;
    QCoro::Task<> leave(Context navigator) override;
    QString cameraErrorPrefix() const override { return QStringLiteral("==> Camera Error "); }
};

} // namespace ekyc
