#pragma once

#include "platform/Page.h"

class QLabel;

namespace ekyc {

class EKycButtonAction;

// The terms page between step 4.2 and the final OTP: the customer's declarations, the terms
// documents and the contract. Opened unnamed, so the routing history does not record it.
class EKycStepFourConfirm : public Page
{
    Q_OBJECT
public:
    explicit EKycStepFourConfirm(QWidget *parent = nullptr);

    // Opens a terms document; a toast when no handler takes it.
    void openUrl(const QString &url);

protected:
    void build() override;
    void dispose() override;
    void resizeEvent(QResizeEvent *event) override;
    bool handleSystemBack() override;

private:
    void confirm();
    void cancel();

    QWidget *card_;
    EKycButtonAction *confirmButton_;
};

} // namespace ekyc
