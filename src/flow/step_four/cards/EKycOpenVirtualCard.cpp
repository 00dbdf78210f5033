/*
 * Builds the virtual-card block: a yes/no row, the card-activation title, a security-question
 * drop-down and an answer field, each with an error line. configure() is called on each rebuild
 * with the step-four holder. It writes taps and typing straight into the holder and its step-4.2
 * request. It shows the answer field only once the lead info is loaded and a request exists. The
 * answer field is made on the first such call and only reconfigured afterwards.
 */
#include "flow/step_four/cards/EKycOpenVirtualCard.h"

#include "components/EKycColors.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycEditText.h"
#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/components/EKycStepFourIconTitle.h"
#include "platform/Announce.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// These are the drop-down's options; `value` is the code kept in the request's secretQuestion.
// Position 1 is the only one configure() matches by code.
const QList<EKycDropDownButtonModel> questions{
    {0, QStringLiteral("Họ và tên mẹ chủ thẻ"), QStringLiteral("SQM")},
    {1, QStringLiteral("Tên trường tiểu học của chủ thẻ"), QStringLiteral("SQS")},
};

QList<EKycCheckedButtonModel> yesNo()
{
    // Position 0 means yes; the choice callback turns index 0 into isRegisterCardVirtual.
    return {{0, QStringLiteral("Có"), QStringLiteral("true")}, {1, QStringLiteral("Không"), QStringLiteral("false")}};
}

// Wraps a widget in a row with side margins, 16 on each side unless others are given.
QHBoxLayout *margins(QWidget *child, int left = 16, int right = 16)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(left, 0, right, 0);
    row->addWidget(child);
    return row;
}

QLabel *errorLine(QWidget *parent)
{
    // An error-coloured note with 8 pixels of space above its text.
    QLabel *label = EKycTextInput::makeNote(EKycColors::error, parent);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

} // namespace

EKycOpenVirtualCard::EKycOpenVirtualCard(QWidget *parent)
    : QWidget(parent)
    , choice_(new EKycCheckedButtons(this))
    , choiceError_(errorLine(this))
    , question_(new EKycDropDownButton(this))
    , answerSlot_(new QWidget(this))
    , answerError_(errorLine(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(margins(new EKycMediumText(QStringLiteral("Tôi muốn nhận thêm thẻ phi vật lý (Thẻ ảo) không?"), 14, 400,
                                                 QFont::StyleNormal, Qt::AlignLeft, this),
                              16, 0));
    column->addSpacing(16);
    column->addLayout(margins(choice_));
    column->addLayout(margins(choiceError_, 16, 0));
    column->addSpacing(16);
    column->addLayout(margins(new EKycStepFourTitleWithCard(QStringLiteral("Thông tin kích hoạt thẻ"), this)));
    column->addSpacing(16);
    const QString questionTitle = QStringLiteral("Lựa chọn câu hỏi bảo mật");
    question_->setTitle(questionTitle);
    column->addLayout(margins(new EKycMediumText(questionTitle, 14, 400, QFont::StyleNormal, Qt::AlignLeft, this)));
    column->addSpacing(16);
    column->addLayout(margins(question_));
    column->addSpacing(16);
    auto *answerLayout = new QVBoxLayout(answerSlot_);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(margins(answerSlot_));
    column->addLayout(margins(answerError_, 16, 0));
}

void EKycOpenVirtualCard::configure(EKycStepFourNotifier &holder)
{
    holder_ = &holder;
    // Both conditions are needed: the question is matched and the answer field is built only from
    // a request that exists and whose lead info has arrived.
    const bool loaded = holder.isLoadedLeadInfo42 && holder.hasFourPointTwoRequestModel();
    choice_->configure(yesNo(),
                       [this](const EKycCheckedButtonModel &model) {
                           // The request may be absent at the time of a tap, so it is checked
                           // again here; the holder's own choice is set either way.
                           if (holder_->hasFourPointTwoRequestModel())
                               holder_->fourPointTwoRequestModel().isRegisterCardVirtual = model.index == 0;
                           holder_->setOpenVirtualCard(model.index);
                           holder_->setErrorVirtualCard();
                       },
                       holder.openVirtualCard);
    choiceError_->setText(holder.errorVirtualCard);
    choiceError_->setVisible(!holder.errorVirtualCard.isEmpty());
    // The page's toast says something is missing; the options, which.
    choice_->setError(holder.errorVirtualCard);

    if (loaded) {
        // The drop-down shows the request's question; a code it does not know becomes the first one.
        FourPointTwoRequestModel &request = holder.fourPointTwoRequestModel();
        // For example, a request holding SQS gives 1 and keeps SQS; any other code gives 0 and is
        // overwritten with SQM.
        selectedQuestionIndex_ = request.secretQuestion == questions.at(1).value ? 1 : 0;
        request.secretQuestion = questions.at(selectedQuestionIndex_).value;
    }
    // Without loaded data the drop-down keeps the last chosen index, which is 0 at first.
    question_->configure(questions, selectedQuestionIndex_, [this](int id) { onQuestion(id); });

    if (loaded) {
        const QString text = holder.fourPointTwoRequestModel().answerQuestion;
        EKycEditText::Params params;
        params.title = QStringLiteral("Nhập câu trả lời");
        params.hintText = QStringLiteral("Nhập thông tin");
        params.maxLength = 35;
        params.callback = [this](const QString &value) {
            if (holder_->hasFourPointTwoRequestModel())
                holder_->fourPointTwoRequestModel().answerQuestion = value;
        };
        // The field keeps its key while the user is typing in it, or when its text already equals
        // the request's answer. Otherwise it takes a fresh uniqueKey(), for example when the
        // request's answer was changed elsewhere.
        const bool editing = answer_ && answer_->input()->hasFocus();
        params.key = answer_ && (editing || answer_->text() == text) ? answer_->key() : uniqueKey();
        params.text = text;
        // The field is made once and reused, so later rebuilds do not replace it.
        if (!answer_) {
            answer_ = new EKycEditText(params, answerSlot_);
            answer_->setObjectName(QStringLiteral("answerField"));
            answerSlot_->layout()->addWidget(answer_);
        } else {
            answer_->configure(params);
        }
    }
    answerSlot_->setVisible(loaded);
    // Shown first: a reader passes over what is hidden. Read out as a text field's error is; the
    // field's outline stays as it is.
    answerError_->setVisible(!holder.errorAnswer.isEmpty());
    showAnnounced(answerError_, holder.errorAnswer);
    if (answer_)
        describe(answer_->input()->lineEdit(), holder.errorAnswer);
}

void EKycOpenVirtualCard::onQuestion(int id)
{
    // Ids outside the two questions are dropped without touching the request.
    if (id < 0 || id >= questions.size())
        return;
    selectedQuestionIndex_ = id;
    if (holder_->hasFourPointTwoRequestModel())
        holder_->fourPointTwoRequestModel().secretQuestion = questions.at(id).value;
    // Reconfigures the drop-down with the new index so that it shows the chosen question.
    question_->configure(questions, selectedQuestionIndex_, [this](int next) { onQuestion(next); });
}

} // namespace ekyc
