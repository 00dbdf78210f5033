#pragma once

#include "platform/Page.h"

namespace ekyc {

class EKycBanner;
class EKycButtonAction;
class EKycRichText;
class EKycStepIndicator;

// "/step_three": the rules the customer accepts before photographing the ID card, with the link to
// the general terms, and the start of the front-side camera.
class EKycStepThree : public Page
{
    Q_OBJECT
public:
    explicit EKycStepThree(QWidget *parent = nullptr);

    // The terms link: opened when some application can open it, else a toast.
    void openUrl();
    void onBackPressed();
    void start();

    // The link's place in the last rule, as the label shows it.
    EKycRichText *lastRule() const { return m_lastRule; }

protected:
    void build() override;
    bool handleSystemBack() override;

private:
    EKycBanner *m_banner = nullptr;
    EKycStepIndicator *m_indicator = nullptr;
    EKycRichText *m_lastRule = nullptr;
    EKycButtonAction *m_start = nullptr;
};

} // namespace ekyc
