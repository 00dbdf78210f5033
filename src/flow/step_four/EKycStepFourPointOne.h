#pragma once

#include "flow/step_four/EKycStepFourPage.h"

class QBoxLayout;
class QLabel;

namespace ekyc {

class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycCheckedButtons;
class EKycChooseAddress;
class EKycDropDownButton;
class EKycStepIndicator;
class InkWell;

// Route "/step_four_point_one": gender, the US-person question, the permanent address (prefilled
// from the lead record), the current address or the choice to use the permanent one, and the
// purpose of the account. Everything shown and edited lives in EKycStepFourNotifier.
class EKycStepFourPointOne : public EKycStepFourPage
{
    Q_OBJECT
public:
    explicit EKycStepFourPointOne(QWidget *parent = nullptr);

    EKycStepIndicator *stepIndicator() const { return stepIndicator_; }
    EKycCheckedButtons *genderButtons() const { return genderButtons_; }
    QWidget *genderError() const { return genderError_; }
    EKycCheckedButtons *usButtons() const { return usButtons_; }
    // The permanent-address picker once the data are loaded, else null (the placeholder stands there).
    EKycChooseAddress *permanentPicker() const;
    QWidget *permanentSlot() const { return permanent_.shown; }
    InkWell *sameAddressRow() const { return sameAddressRow_; }
    // The current-address picker while shown and loaded, else null.
    EKycChooseAddress *currentPicker() const;
    QWidget *currentSlot() const { return current_.shown; }
    EKycDropDownButton *purpose() const { return purpose_; }
    EKycButtonAction *continueButton() const { return continue_; }
    EKycButtonActionNoBg *retryButton() const { return loadFailure()->retryButton(); }

protected:
    void build() override;
    void load() override;

private:
    void onBackPressed() override;
    // Where an address picker stands, and what stands there now.
    struct PickerSlot
    {
        QBoxLayout *layout = nullptr;
        QWidget *shown = nullptr;
    };
    // The placeholder until the data are loaded, then the picker of `address`.
    void buildAddressPicker(EKycStepFourNotifier &holder, EKycStepFourNotifier::Address address, PickerSlot &slot);
    // Puts `widget` in the slot's place, replacing what stood there.
    void replaceIn(PickerSlot &slot, QWidget *widget);

    EKycStepIndicator *stepIndicator_;
    EKycCheckedButtons *genderButtons_;
    QWidget *genderError_;
    EKycCheckedButtons *usButtons_;
    PickerSlot permanent_;
    InkWell *sameAddressRow_;
    QLabel *sameAddressIcon_;
    QWidget *currentArea_;
    PickerSlot current_;
    EKycDropDownButton *purpose_;
    EKycButtonAction *continue_;
};

} // namespace ekyc
