#pragma once

#include <QWidget>

class QLabel;

namespace ekyc {

class EKycCheckedButtons;
class EKycDropDownButton;
class EKycEditText;
class EKycStepFourNotifier;

// The virtual-card question with the card's security question and answer. What it collects goes
// straight into the step-4.2 request and the holder's virtual-card choice. The question shown is
// always the one the request will send.
class EKycOpenVirtualCard : public QWidget
{
    Q_OBJECT
public:
    explicit EKycOpenVirtualCard(QWidget *parent = nullptr);

    // Shows the holder's state; the owner calls it on every rebuild.
    void configure(EKycStepFourNotifier &holder);

    int selectedQuestionIndex() const { return selectedQuestionIndex_; }
    EKycCheckedButtons *choice() const { return choice_; }
    EKycDropDownButton *question() const { return question_; }
    // Null before the step-4.2 data are loaded.
    EKycEditText *answer() const { return answer_; }

private:
    void onQuestion(int id);

    EKycStepFourNotifier *holder_ = nullptr;
    int selectedQuestionIndex_ = 0;
    EKycCheckedButtons *choice_;
    QLabel *choiceError_;
    EKycDropDownButton *question_;
    QWidget *answerSlot_;
    EKycEditText *answer_ = nullptr;
    QLabel *answerError_;
};

} // namespace ekyc
