#pragma once

#include "capture/card_camera/CardCameraPage.h"

namespace ekyc {

// The capture-only ID-card camera page of one side: dark around the card window, an accepted photo
// goes to the back-office service through the side's holder.
class CaptureIDPage : public CardCameraPage
{
    Q_OBJECT
public:
    enum class Side { Front, Back };

    explicit CaptureIDPage(Side side, QWidget *parent = nullptr);

protected:
    Shown shown() override;
    void beforeCheck(const CameraImage &frame) override;
    void onCardJudged(const CardVerdict &verdict) override;
    void onBackPressed() override;
    QString cameraErrorPrefix() const override;

private:
    static QCoro::Task<> leave(QPointer<CaptureIDPage> page);

    Side m_side;
};

// "/capture_front_id": also pulls the back-office settings from the host when it opens; its back
// arrow leaves the module.
class CaptureFrontID : public CaptureIDPage
{
    Q_OBJECT
public:
    explicit CaptureFrontID(QWidget *parent = nullptr)
        : CaptureIDPage(Side::Front, parent)
    {
    }

    // Pulls "kro_url", "kro_token_key" and "kro_xcsrf_token" on "init_channel"; a failure is printed
    // and leaves the settings as they were.
    static QCoro::Task<> getConfig();

protected:
    void initState() override;
};

// The capture-only back page (no route name); its back arrow opens a new front page.
class CaptureBackID : public CaptureIDPage
{
    Q_OBJECT
public:
    explicit CaptureBackID(QWidget *parent = nullptr)
        : CaptureIDPage(Side::Back, parent)
    {
    }

protected:
    void initState() override;
};

} // namespace ekyc
