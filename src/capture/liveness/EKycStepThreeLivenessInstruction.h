#pragma once

#include "platform/Page.h"

namespace ekyc {

class EKycBanner;
class EKycButtonAction;
class EKycStepIndicator;

// Route "/step_three_liveeness_instruction": how to record the face video, and the way to it.
class EKycStepThreeLivenessInstruction : public Page
{
    Q_OBJECT
public:
    explicit EKycStepThreeLivenessInstruction(QWidget *parent = nullptr);

    EKycButtonAction *startButton() const { return m_start; }
    EKycStepIndicator *stepIndicator() const { return m_indicator; }

protected:
    void build() override;
    bool handleSystemBack() override;

private:
    void onBackPressed();

    EKycBanner *m_banner;
    EKycStepIndicator *m_indicator;
    EKycButtonAction *m_start;
};

} // namespace ekyc
