/*
 * Declares the step-two page. Its accessors hand out the widgets the page holds, and it overrides
 * Page's hooks for setup, building and teardown, an event filter and the system back action. The
 * widget members start as null, so the accessors return null until the page creates them.
 */
#pragma once

#include "platform/Page.h"

// Forward declarations are enough here, because the header holds these widgets only by pointer.
class QLabel;
class QPushButton;

namespace ekyc {

class CircularSpinner;
class EKycAccountList;
class EKycBanner;
class EKycButtonAction;
class EKycDropDownButton;
class EKycEditText;
class EKycMediumText;
class EKycRadio;
class EKycStepIndicator;
class EKycStepTwoSelectButtons;
class EKycTextInput;
class InkWell;

// Route "/step_two": the special account number. The customer takes the phone number as account
// number, or searches numbers ending in chosen digits and picks one, or declines; the fee table opens
// over the page.
class EKycStepTwo : public Page
{
    Q_OBJECT
public:
    // Every member widget starts as null, so an accessor called before the page creates that
    // widget returns null.
    explicit EKycStepTwo(QWidget *parent = nullptr);

    EKycStepIndicator *stepIndicator() const { return m_indicator; }
    QPushButton *feeLink() const { return m_feeLink; }
    EKycRadio *phoneRadio() const { return m_phoneRadio; }
    EKycRadio *tailRadio() const { return m_tailRadio; }
    EKycEditText *phoneField() const { return m_phone; }
    EKycTextInput *tailField() const { return m_tail; }
    QWidget *rangeBlock() const { return m_rangeBlock; }
    EKycDropDownButton *rangeDropDown() const { return m_range; }
    EKycButtonAction *mainButton() const { return m_main; }
    EKycStepTwoSelectButtons *tabs() const { return m_tabs; }
    EKycAccountList *accountList() const { return m_accounts; }
    InkWell *declineLink() const { return m_decline; }
    CircularSpinner *declineSpinner() const { return m_declineSpinner; }

    // This is public, unlike the other handlers, so code outside the page can pass it the
    // tail-number text.
    void onTailNumberChanged(const QString &text);

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Returns a bool so the page can tell its caller whether it handled the back press itself.
    bool handleSystemBack() override;

private:
    void onBackPressed();
    void _onFocusChange();
    void openFeeTable();

    // Each of these pointers is null until the page creates its widget, and each accessor above
    // returns one of them unchanged.
    EKycBanner *m_banner = nullptr;
    EKycStepIndicator *m_indicator = nullptr;
    EKycMediumText *m_intro = nullptr;
    QPushButton *m_feeLink = nullptr;
    EKycRadio *m_phoneRadio = nullptr;
    EKycEditText *m_phone = nullptr;
    EKycRadio *m_tailRadio = nullptr;
    EKycTextInput *m_tail = nullptr;
    QWidget *m_rangeBlock = nullptr;
    EKycDropDownButton *m_range = nullptr;
    EKycButtonAction *m_main = nullptr;
    EKycStepTwoSelectButtons *m_tabs = nullptr;
    EKycAccountList *m_accounts = nullptr;
    InkWell *m_decline = nullptr;
    CircularSpinner *m_declineSpinner = nullptr;
};

} // namespace ekyc
