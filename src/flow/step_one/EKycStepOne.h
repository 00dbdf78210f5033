#pragma once

#include "platform/Page.h"
#include "platform/camera/CameraDescription.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace ekyc {

class EKycBanner;
class EKycButtonAction;
class EKycEditText;
class EKycEditTextPhoneNumber;
class EKycStepIndicator;

// Route "/step_one": phone and ID number, "Tiếp tục". Pulls the host configuration each time it opens;
// its back arrow asks the host to close the module and puts a new splash screen on top.
class EKycStepOne : public Page
{
    Q_OBJECT
public:
    explicit EKycStepOne(QList<CameraDescription> cameras, QWidget *parent = nullptr);

    const QList<CameraDescription> cameras;

    EKycEditTextPhoneNumber *phoneField() const { return m_phone; }
    EKycEditText *idField() const { return m_id; }
    EKycButtonAction *continueButton() const { return m_continue; }
    EKycStepIndicator *stepIndicator() const { return m_indicator; }

    static QCoro::Task<> getConfig(QPointer<EKycStepOne> page);
    static QCoro::Task<> onStepOneBackPressed(QPointer<EKycStepOne> page);

protected:
    void initState() override;
    void build() override;
    bool handleSystemBack() override;

private:
    void onBackPressed();

    EKycBanner *m_banner = nullptr;
    EKycStepIndicator *m_indicator = nullptr;
    EKycEditTextPhoneNumber *m_phone = nullptr;
    EKycEditText *m_id = nullptr;
    EKycButtonAction *m_continue = nullptr;
};

} // namespace ekyc
