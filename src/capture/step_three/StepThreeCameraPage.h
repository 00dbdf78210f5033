#pragma once

#include "capture/card_camera/CardCameraPage.h"

namespace ekyc {

// The flow's ID-card camera page of one side: it shows EKycStepThreeNotifier, hands an accepted
// photo to the side's upload and shows the reason of a refused one under the window.
class StepThreeCameraPage : public CardCameraPage
{
    Q_OBJECT
public:
    enum class Side { Front, Back };

    explicit StepThreeCameraPage(Side side, QWidget *parent = nullptr);

protected:
    Shown shown() override;
    void beforeCheck(const CameraImage &frame) override;
    void onCardJudged(const CardVerdict &verdict) override;
    void endVisit() override;
    void onBackPressed() override;

private:
    QCoro::Task<> leave();

    Side m_side;
};

// "/step_three_front_camera"
class EKycStepThreeFrontCamera : public StepThreeCameraPage
{
    Q_OBJECT
public:
    explicit EKycStepThreeFrontCamera(QWidget *parent = nullptr)
        : StepThreeCameraPage(Side::Front, parent)
    {
    }
};

// "/step_three_back_camera"
class EKycStepThreeBackCamera : public StepThreeCameraPage
{
    Q_OBJECT
public:
    explicit EKycStepThreeBackCamera(QWidget *parent = nullptr)
        : StepThreeCameraPage(Side::Back, parent)
    {
    }
};

} // namespace ekyc
