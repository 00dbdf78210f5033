#pragma once

#include "api/models/request/FourPointTwoRequestModel.h"
#include "components/EKycEditText.h"
#include "flow/step_four/EKycStepFourPage.h"

#include <QList>

#include <functional>

class QLabel;

namespace ekyc {

class Debouncer;
class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycCheckedButtons;
class EKycChooseAddress;
class EKycChooseBranch;
class EKycOpenVirtualCard;
struct EKycCardModel;
struct EKycSearchableListModel;

// Route "/step_four_point_two": the account's services. The digital-banking user name and e-mail,
// the debit card (which product, and a virtual one), where the card is received, the branch and a
// referrer. Everything shown and edited lives in EKycStepFourNotifier; "Tiếp tục" hands it to the
// holder's submission.
class EKycStepFourPointTwo : public EKycStepFourPage
{
    Q_OBJECT
public:
    explicit EKycStepFourPointTwo(QWidget *parent = nullptr);
    ~EKycStepFourPointTwo() override;

    // The opening fee as shown: "Miễn phí" for "0" or nothing, else grouped by blanks and followed by
    // the currency.
    static QString feeText(const QString &amount, const QString &currency);

    bool isShowServiceDetail() const { return isShowServiceDetail_; }

    // The controls, for tests and pictures.
    QWidget *detailButton() const { return detailButton_; }
    QWidget *detailPanel() const { return detailPanel_; }
    EKycEditText *userNameField() const { return userName_; }
    EKycEditText *emailField() const { return email_; }
    EKycCheckedButtons *debitButtons() const { return debitButtons_; }
    // The card chooser, the single card or the progress indicator; null when none is shown.
    QWidget *cardView() const { return cardView_; }
    EKycOpenVirtualCard *virtualCard() const { return virtualCard_; }
    EKycCheckedButtons *receiveButtons() const { return receiveButtons_; }
    // Null until the data are loaded.
    EKycChooseAddress *addressPicker() const { return addressPicker_; }
    EKycChooseBranch *branchPicker() const { return branchPicker_; }
    QWidget *addressSection() const { return addressSection_; }
    QWidget *branchSection() const { return branchSection_; }
    EKycEditText *referrerField() const { return referrer_; }
    EKycButtonAction *continueButton() const { return continue_; }

    // Handlers of the controls.
    void onBackPressed() override;
    void onDetailPressed();
    void onDebitCardChosen(int index);
    void onReceiveChosen(int index);
    void onReferrerLostFocus();
    void onContinue();

protected:
    void build() override;
    void load() override;
    // Loads again only what failed, so that nothing the customer typed is lost.
    void retry() override;

private:
    void buildFields(EKycStepFourNotifier &h, bool loaded);
    // `params` for a field typing into `member` of the 4.2 request (trimmed), which `check`
    // validates when the field is left.
    EKycEditText::Params requestField(EKycEditText::Params params, EKycEditText *field, bool loaded,
                                      QString FourPointTwoRequestModel::*member,
                                      std::function<void(EKycStepFourNotifier &)> check);
    void buildCardView(EKycStepFourNotifier &h);
    void buildReceiving(EKycStepFourNotifier &h, bool loaded);
    // The delivery address picker, or its placeholder until the data are loaded.
    void buildDelivery(EKycStepFourNotifier &h, bool loaded);
    // The branch picker; `atBranch` when the card is collected there.
    void buildBranch(EKycStepFourNotifier &h, bool loaded, bool atBranch);

    std::unique_ptr<Debouncer> debouncer_;
    bool isShowServiceDetail_ = false;
    // The offers as this build shows them.
    QList<EKycCardModel> cardModels_;

    QWidget *accountSlot_;
    QWidget *feeSlot_;
    QWidget *detailButton_;
    QWidget *detailPanel_;
    EKycEditText *userName_;
    EKycEditText *email_;
    EKycCheckedButtons *debitButtons_;
    QLabel *debitError_;
    QWidget *nameInCardSlot_;
    QWidget *cardSlot_;
    QWidget *cardView_ = nullptr;
    EKycOpenVirtualCard *virtualCard_;
    QWidget *cardReceiving_;
    EKycCheckedButtons *receiveButtons_;
    QWidget *addressSection_;
    QWidget *addressSlot_;
    EKycChooseAddress *addressPicker_ = nullptr;
    QWidget *branchSection_;
    QWidget *branchTitle_;
    QWidget *branchSlot_;
    EKycChooseBranch *branchPicker_ = nullptr;
    EKycEditText *referrer_;
    QLabel *daoName_;
    QLabel *daoError_;
    EKycButtonAction *continue_;
};

} // namespace ekyc
