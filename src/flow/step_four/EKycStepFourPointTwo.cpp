/*
 * Builds and refreshes the 4.2 service-confirmation form: the account and fee rows, the username
 * and email fields, the card question with its offers, where the card is received, the branch, and
 * the referrer code. The constructor lays out the fixed widgets and empty slot boxes. build()
 * reads EKycStepFourNotifier through watch(), fills the slots with newly made rows, reconfigures
 * the fields and choosers, and shows or hides sections by openPrimeCard and receiveCardAt. load()
 * starts the lead-info and card-list fetches together, and retry() repeats only the one that
 * failed. Edits go back into the notifier's FourPointTwoRequestModel, and most callbacks first
 * check that the model exists.
 */
#include "flow/step_four/EKycStepFourPointTwo.h"

#include "api/ApiHelper.h"
#include "components/AssetImage.h"
#include "components/CircularSpinner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycColors.h"
#include "components/EKycEditText.h"
#include "components/EKycMediumText.h"
#include "components/EKycPageBody.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "components/NumberFormat.h"
#include "core/Debouncer.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/cards/DetailHalvernTAVI.h"
#include "flow/step_four/cards/EKycCardModel.h"
#include "flow/step_four/cards/EKycMultipleCards.h"
#include "flow/step_four/cards/EKycOpenVirtualCard.h"
#include "flow/step_four/cards/EKycSingleCard.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/components/EKycDetailButton.h"
#include "flow/step_four/components/EKycStepFourIconTitle.h"
#include "flow/step_four/components/EKycStepFourLoadFailure.h"
#include "flow/step_four/components/EKycStepFourTitleContentWithDot.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"
#include "flow/step_four/pickers/EKycChooseBranch.h"
#include "platform/Announce.h"
#include "platform/FireAndForget.h"
#include "platform/LoadingOverlay.h"
#include "platform/OverlayLayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace ekyc {

namespace {

// Horizontal inset for the rows this file lays out by hand rather than through addWithMargins.
constexpr int side = 16;

EKycMediumText *text(const QString &content, QWidget *parent)
{
    return new EKycMediumText(content, 14, 400, QFont::StyleNormal, Qt::AlignLeft, parent);
}

// A box whose one child is replaced at each build.
QWidget *slot(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

void fill(QWidget *box, QWidget *child)
{
    // Every item is taken out of the layout. Its widget is deleted on a later event-loop pass and
    // the layout item at once. A null child leaves the box empty; fill(feeSlot_, nullptr) does
    // this before the lead data arrive.
    while (QLayoutItem *item = box->layout()->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (child)
        box->layout()->addWidget(child);
}

QLabel *errorText(QWidget *parent)
{
    QLabel *label = EKycTextInput::makeNote(EKycColors::error, parent);
    // The margins give the inset that addWithMargins would, because this label is added straight
    // to the column.
    label->setContentsMargins(side, 8, side, 0);
    return label;
}

QList<EKycCheckedButtonModel> debitChoices()
{
    // Index 0 means yes, 1 means no. build() passes openPrimeCard as the selected index and treats
    // any value of 0 or below as "not declined".
    return {{0, QStringLiteral("Có"), QStringLiteral("true")}, {1, QStringLiteral("Không"), QStringLiteral("false")}};
}

QList<EKycCheckedButtonModel> receiveChoices()
{
    // Index 0 is receiveCardAt 0, which buildReceiving treats as delivery to the current address;
    // index 1 is collection at a branch.
    return {{0, QStringLiteral("Tại địa chỉ hiện tại"), QStringLiteral("current_address")},
            {1, QStringLiteral("Tại chi nhánh"), QStringLiteral("branch")}};
}

// What a field shows while empty and how long its text may grow, the same at every build; the
// dotted title above it, if any.
struct FieldLook
{
    QString hint;
    int maxLength;
    QString title = {};
    // When true, the dotted title and the accessible title are built with the required flag.
    bool required = false;
};

const FieldLook userNameLook{QStringLiteral("Vui lòng nhập tên đăng nhập Halvern TAVI"), 50,
                             QStringLiteral("Tên đăng nhập Halvern TAVI")};
const FieldLook emailLook{QStringLiteral("Vui lòng nhập email để nhận thông tin giao dịch"), 35,
                          QStringLiteral("Email đăng ký dịch vụ"), true};
// No title here: the referrer field has its own heading row in the constructor.
const FieldLook referrerLook{QStringLiteral("Nhập mã người giới thiệu"), 10};

EKycEditText::Params fieldParams(const FieldLook &look)
{
    EKycEditText::Params params;
    params.hintText = look.hint;
    params.maxLength = look.maxLength;
    // The accessible title uses the same text the dotted title row shows, including the required
    // flag.
    params.accessibleTitle = EKycStepFourTitleContentWithDot::shownTitle(look.title, look.required);
    return params;
}

EKycEditText *makeField(const QString &name, const FieldLook &look, QWidget *parent)
{
    auto *field = new EKycEditText(fieldParams(look), parent);
    field->setObjectName(name);
    return field;
}

// A field under its dotted title.
EKycEditText *addTitledField(EKycPageBody *body, const QString &name, const FieldLook &look)
{
    // The dotted title row carries no content text; the field below supplies it.
    body->addWithMargins(new EKycStepFourTitleContentWithDot(look.title, QString(), look.required, false, body));
    body->addGap(8);
    EKycEditText *field = makeField(name, look, body);
    body->addWithMargins(field);
    return field;
}

// Restarts a field from the holder's values unless the customer is typing in it. The focused field
// keeps the key it had when she tapped it: any other would restart it under her fingers.
WidgetKey keyFor(EKycEditText *field)
{
    // An unfocused field gets a new key at each build, so it restarts from the holder's values.
    return field->input()->hasFocus() ? field->key() : uniqueKey();
}

} // namespace

EKycStepFourPointTwo::EKycStepFourPointTwo(QWidget *parent)
    : EKycStepFourPage(parent)
    , debouncer_(std::make_unique<Debouncer>(700))
{
    setObjectName(QStringLiteral("EKycStepFourPointTwo"));
    EKycPageBody *body = pageBody();

    auto *appBar = new QHBoxLayout;
    appBar->setContentsMargins(4, 8, 4, 8);
    // A bare arrow with the touch ink, as the step indicator's.
    auto *back = new InkWell(body);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(QStringLiteral("Quay lại"));
    back->setFixedSize(40, 40);
    auto *arrow = new QLabel(back);
    arrow->setGeometry(8, 8, 24, 24);
    arrow->setPixmap(AssetImage::load(QStringLiteral("./assets/images/ic_back.png"), {24, 24}, devicePixelRatioF()));
    connect(back, &QAbstractButton::clicked, this, guardedHandler(this, [this] { onBackPressed(); }));
    appBar->addWidget(back);
    appBar->addWidget(new EKycMediumText(QStringLiteral("4.2   Xác nhận dịch vụ"), 16, 400, QFont::StyleNormal, Qt::AlignHCenter, body), 1);
    // A spacer as wide as the arrow keeps the title centred between equal ends.
    appBar->addSpacing(back->width());
    body->addHeader(appBar);

    // The failure row sits right under the app bar.
    body->column()->addWidget(loadFailure());

    body->addGap(24);
    body->addWithMargins(new EKycStepFourTitleWithPointer(QStringLiteral("TÀI KHOẢN THANH TOÁN"), body));
    body->addGap(16);
    // Filled at each build: empty before the data load, then with the account number row.
    accountSlot_ = slot(body);
    body->addWithMargins(accountSlot_);
    body->addGap(16);
    feeSlot_ = slot(body);
    body->addWithMargins(feeSlot_);
    body->addGap(16);
    body->addWithMargins(new EKycStepFourTitleContentWithDot(QStringLiteral("Phí duy trì tài khoản:"),
                                                             QStringLiteral("Miễn phí trong năm đầu tiên"), false, false, body));
    body->addGap(24);

    auto *serviceRow = new QHBoxLayout;
    serviceRow->setContentsMargins(side, 0, side, 0);
    serviceRow->addWidget(new EKycStepFourTitleWithPointer(QStringLiteral("NGÂN HÀNG SỐ HALVERN TAVI"), body), 1);
    auto *detail = new EKycDetailButton(QStringLiteral("Chi tiết"), [this] { onDetailPressed(); }, body);
    detail->setFixedSize(63, 29);
    detailButton_ = detail;
    serviceRow->addWidget(detail, 0, Qt::AlignRight | Qt::AlignVCenter);
    body->column()->addLayout(serviceRow);
    // Stays hidden until the detail button flips isShowServiceDetail_; build() applies the flag.
    detailPanel_ = new QWidget(body);
    auto *detailColumn = new QVBoxLayout(detailPanel_);
    detailColumn->setContentsMargins(side, 16, side, 0);
    detailColumn->addWidget(new DetailHalvernTAVI(detailPanel_));
    detailPanel_->hide();
    body->column()->addWidget(detailPanel_);
    body->addGap(16);

    userName_ = addTitledField(body, QStringLiteral("userNameField"), userNameLook);
    body->addGap(16);
    body->addWithMargins(new EKycStepFourTitleContentWithDot(QStringLiteral("Phương thức nhập OTP"), QStringLiteral("Smart OTP"), false, false, body));
    body->addGap(16);
    body->addWithMargins(new EKycStepFourTitleContentWithDot(QStringLiteral("Gói dịch vụ"), QStringLiteral("eKYC"), false, false, body));
    body->addGap(16);
    email_ = addTitledField(body, QStringLiteral("emailField"), emailLook);
    body->addGap(24);

    body->addWithMargins(new EKycStepFourTitleWithPointer(QStringLiteral("THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ"), body));
    body->addGap(16);
    body->addWithMargins(text(QStringLiteral("Tôi muốn mở thẻ rút tiền và thanh toán"), body));
    body->addGap(16);
    debitButtons_ = new EKycCheckedButtons(body);
    body->addWithMargins(debitButtons_);
    // Its text is set from errCardRegister at each build; an empty text leaves only its margins.
    debitError_ = errorText(body);
    body->column()->addWidget(debitError_);
    nameInCardSlot_ = slot(body);
    // The top margin is the gap above the name row. It counts only while build() keeps the slot
    // visible, which is when the card is chosen.
    nameInCardSlot_->setContentsMargins(0, 16, 0, 0);
    body->addWithMargins(nameInCardSlot_);
    cardSlot_ = slot(body);
    cardSlot_->setContentsMargins(0, 16, 0, 16);
    body->column()->addWidget(cardSlot_);
    // Shown and configured by build() while the card question is not declined.
    virtualCard_ = new EKycOpenVirtualCard(body);
    body->column()->addWidget(virtualCard_);
    body->addGap(16);

    // Receiving: with a card, where it is received (and the delivery address); then the branch.
    cardReceiving_ = new QWidget(body);
    auto *receiving = new QVBoxLayout(cardReceiving_);
    receiving->setContentsMargins(0, 0, 0, 0);
    receiving->setSpacing(0);
    receiving->addLayout(EKycPageBody::withMargins(new EKycStepFourTitleWithHouse(
        QStringLiteral("Lựa chọn địa chỉ nhận thẻ"), QStringLiteral(" (Miễn phí vận chuyển)"), cardReceiving_)));
    receiving->addSpacing(16);
    receiving->addLayout(EKycPageBody::withMargins(text(QStringLiteral("Tôi muốn nhận thẻ tại"), cardReceiving_)));
    receiving->addSpacing(16);
    receiveButtons_ = new EKycCheckedButtons(cardReceiving_);
    receiving->addLayout(EKycPageBody::withMargins(receiveButtons_));
    receiving->addSpacing(16);
    // The bottom margin gives a gap under the delivery picker only while this section is visible.
    addressSection_ = new QWidget(cardReceiving_);
    auto *address = new QVBoxLayout(addressSection_);
    address->setContentsMargins(0, 0, 0, 16);
    addressSlot_ = slot(addressSection_);
    address->addLayout(EKycPageBody::withMargins(addressSlot_));
    receiving->addWidget(addressSection_);
    body->column()->addWidget(cardReceiving_);

    // Placed right after the receiving block, so when the card is collected at a branch this
    // picker follows the receive choices with its own title hidden.
    branchSection_ = new QWidget(body);
    auto *branch = new QVBoxLayout(branchSection_);
    branch->setContentsMargins(0, 0, 0, 0);
    branch->setSpacing(0);
    branchTitle_ = new QWidget(branchSection_);
    auto *branchTitle = new QVBoxLayout(branchTitle_);
    branchTitle->setContentsMargins(0, 0, 0, 16);
    branchTitle->addLayout(EKycPageBody::withMargins(
        new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"), QString(), branchTitle_)));
    branch->addWidget(branchTitle_);
    branchSlot_ = slot(branchSection_);
    branch->addLayout(EKycPageBody::withMargins(branchSlot_));
    body->column()->addWidget(branchSection_);
    body->addGap(16);

    body->addWithMargins(new EKycStepFourTitleWithPerson(QStringLiteral("NGƯỜI GIỚI THIỆU"), body));
    body->addGap(8);
    referrer_ = makeField(QStringLiteral("referrerField"), referrerLook, body);
    body->addWithMargins(referrer_);
    body->addGap(8);
    auto *daoRow = new QHBoxLayout;
    daoRow->setContentsMargins(side, 0, side, 0);
    daoRow->setSpacing(0);
    // The found name and the not-found error share one row; the error takes the remaining width.
    daoName_ = text(QString(), body);
    daoName_->setObjectName(QStringLiteral("daoName"));
    daoRow->addWidget(daoName_);
    daoError_ = EKycTextInput::makeNote(EKycColors::error, body);
    daoError_->setObjectName(QStringLiteral("daoError"));
    daoRow->addWidget(daoError_, 1);
    body->column()->addLayout(daoRow);
    body->addGap(24);
    // Starts disabled; build() enables it once the 4.2 lead data have loaded.
    continue_ = new EKycButtonAction(QStringLiteral("Tiếp tục"), false, false, [this] { onContinue(); }, body);
    continue_->setObjectName(QStringLiteral("continueButton"));
    body->addWithMargins(continue_);
    body->addGap(24);
    body->column()->addStretch(1);
}

// Defined here, where Debouncer is a complete type, as the unique_ptr member needs.
EKycStepFourPointTwo::~EKycStepFourPointTwo() = default;

QString EKycStepFourPointTwo::feeText(const QString &amount, const QString &currency)
{
    // Empty or exactly "0" shows the free-of-charge text. "0.0" is not caught here: it parses as a
    // number and goes through oCcy.
    if (amount.isEmpty() || amount == u"0")
        return QStringLiteral("Miễn phí");
    bool number = false;
    const double value = amount.toDouble(&number);
    // Text that doesn't parse, or parses to inf or nan, is shown as it came, followed by the
    // currency.
    if (!number || !std::isfinite(value))
        return amount + QLatin1Char(' ') + currency;
    QString shown = oCcy(value);
    // Commas and dots become spaces. If oCcy gave "50,000", the result is "50 000" followed by the
    // currency.
    shown.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char(' '));
    return shown + QLatin1Char(' ') + currency;
}

void EKycStepFourPointTwo::load()
{
    // Only the lead info uses the overlay. The card offers have their own spinner in the card
    // area.
    context().overlay().loading().show();
    EKycStepFourNotifier &h = holder();
    fireAndForget(h.loadLeadInfo42(context()));
    // The two fetches run side by side; neither waits for the other.
    fireAndForget(h.getListCards(context()));
    markNeedsBuild();
}

void EKycStepFourPointTwo::retry()
{
    EKycStepFourNotifier &h = holder();
    // Only the failed fetches run again, so offers already received are not fetched a second time.
    if (h.isLoadFailedLeadInfo42) {
        context().overlay().loading().show();
        fireAndForget(h.loadLeadInfo42(context()));
    }
    if (h.isLoadFailedCards)
        fireAndForget(h.getListCards(context()));
    markNeedsBuild();
}

void EKycStepFourPointTwo::build()
{
    EKycStepFourNotifier &h = watch<EKycStepFourNotifier>();
    // Loaded needs both the flag and an existing request model, because the fields below
    // dereference that model.
    const bool loaded = h.isLoadedLeadInfo42 && h.hasFourPointTwoRequestModel();
    const bool failed = h.isLoadFailedLeadInfo42;
    const bool cardsFailed = h.isLoadFailedCards;
    loadFailure()->follow(context().overlay().loading(), loaded, failed, cardsFailed);

    // Rebuilt at each build. buildCardView compares it with the offers already shown to decide
    // whether the chooser can stay.
    cardModels_ = EKycCardModel::fromCards(h.cards);
    const LeadInfoResponseModel::Data *lead = loaded ? &h.leadInfoResponseModel().data : nullptr;
    // A SPECIAL lead shows its account number; other types show a notice; before loading the row
    // is empty.
    const QString account = !lead ? QString()
        : lead->type == u"SPECIAL" ? lead->accountNumber
                                   : QStringLiteral("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký");
    fill(accountSlot_, new EKycStepFourTitleContentWithDot(QStringLiteral("Số tài khoản:"), account, false, false, accountSlot_));
    fill(feeSlot_, lead ? new EKycStepFourTitleContentWithDot(QStringLiteral("Phí mở tài khoản số đẹp:\n(đã bao gồm VAT)"),
                                                              feeText(lead->onlineFeeAmount, lead->feeCurrency), false, false, feeSlot_)
                        : nullptr);
    detailPanel_->setVisible(isShowServiceDetail_);
    buildFields(h, loaded);

    // openPrimeCard doubles as the selected index: 0 is yes, 1 is no, and any other value selects
    // neither.
    debitButtons_->configure(debitChoices(), [this](const EKycCheckedButtonModel &m) { onDebitCardChosen(m.index); },
                             h.openPrimeCard);
    debitError_->setText(h.errCardRegister);
    // The page's toast says something is missing; the options, which.
    debitButtons_->setError(h.errCardRegister);
    // The name row needs both the chosen card and the lead data. Its slot is shown whenever the
    // card is chosen, so before the data arrive it stands empty.
    fill(nameInCardSlot_, h.openPrimeCard == 0 && lead ? new EKycStepFourTitleContentWithDot(QStringLiteral("Tên in trên thẻ:"),
                                                                                            lead->nameInCard, false, true, nameInCardSlot_)
                                                       : nullptr);
    nameInCardSlot_->setVisible(h.openPrimeCard == 0);
    buildCardView(h);
    // Any value of 0 or below, not only a yes, shows the virtual-card offer.
    virtualCard_->setVisible(h.openPrimeCard <= 0);
    if (h.openPrimeCard <= 0)
        virtualCard_->configure(h);
    buildReceiving(h, loaded);

    daoName_->setText(h.daoName);
    // Nothing else tells of a code not found: read out, and the referrer field's description.
    showAnnounced(daoError_, h.daoError);
    describe(referrer_->input()->lineEdit(), h.daoError);
    // Enabled by isLoadedLeadInfo42 alone. onContinue checks that flag again when tapped.
    continue_->configure(QStringLiteral("Tiếp tục"), h.isLoadedLeadInfo42, h.isLoading, [this] { onContinue(); });
}

EKycEditText::Params EKycStepFourPointTwo::requestField(EKycEditText::Params params, EKycEditText *field,
                                                        bool loaded, QString FourPointTwoRequestModel::*member,
                                                        std::function<void(EKycStepFourNotifier &)> check)
{
    params.key = keyFor(field);
    params.text = loaded ? holder().fourPointTwoRequestModel().*member : QString();
    params.callback = [this, member](const QString &value) {
        // Stores the trimmed value: typing " abc " keeps "abc" in the model, and an unfocused
        // field shows "abc" after its next restart.
        if (holder().hasFourPointTwoRequestModel())
            holder().fourPointTwoRequestModel().*member = value.trimmed();
    };
    // The check runs only on loss of focus, and only while the request model exists.
    params.onEditTextLostFocus = [this, check = std::move(check)] {
        if (holder().hasFourPointTwoRequestModel())
            check(holder());
    };
    return params;
}

void EKycStepFourPointTwo::buildFields(EKycStepFourNotifier &h, bool loaded)
{
    EKycEditText::Params userName = requestField(fieldParams(userNameLook), userName_, loaded,
                                                 &FourPointTwoRequestModel::userNameRegisterTavi,
                                                 [](EKycStepFourNotifier &n) { n.validateUsernameTAVI(); });
    userName.errorText = h.errorUserName;
    // Whether the username may be edited is decided by the notifier, not by this page.
    userName.enabled = h.shouldEnableUserNameRegisterTavi;
    userName_->configure(userName);

    EKycEditText::Params email = requestField(fieldParams(emailLook), email_, loaded,
                                              &FourPointTwoRequestModel::email, [](EKycStepFourNotifier &n) { n.validateEmail(); });
    email.errorText = h.errorEmail;
    email_->configure(email);

    EKycEditText::Params referrer = fieldParams(referrerLook);
    referrer.key = keyFor(referrer_);
    // The referrer text comes from daoNumber, outside the request model, so this field has a value
    // even before the 4.2 data load.
    referrer.text = h.daoNumber;
    referrer.callback = [this](const QString &value) { holder().setDaoNumber(value); };
    referrer.onEditTextLostFocus = [this] { onReferrerLostFocus(); };
    referrer_->configure(referrer);
}

void EKycStepFourPointTwo::buildCardView(EKycStepFourNotifier &h)
{
    QWidget *view = nullptr;
    // Four cases follow: the same offers keep their chooser, several offers get a new
    // multiple-card chooser, no offers show a spinner only while they are still on their way, and
    // one offer shows a single card. A declined card (openPrimeCard 1) leaves view null.
    if (h.openPrimeCard <= 0) {
        const QString chosen = h.hasFourPointTwoRequestModel() ? h.fourPointTwoRequestModel().cardRegister : QString();
        auto *shown = qobject_cast<EKycMultipleCards *>(cardView_);
        // The chooser is reused only when it holds exactly the offers just rebuilt. Otherwise a
        // new one is made.
        if (shown && shown->cards() == cardModels_) {
            shown->choose(chosen);
            view = shown;
        } else if (cardModels_.size() > 1) {
            view = new EKycMultipleCards(
                cardModels_,
                [this](const EKycCardModel &model, int) {
                    if (holder().hasFourPointTwoRequestModel())
                        holder().fourPointTwoRequestModel().cardRegister = model.cardType;
                },
                chosen, cardSlot_);
        } else if (cardModels_.isEmpty()) {
            // Only while the offers are on their way: after a failed load the retry above stands in
            // for them, and without any offer there is no card to choose.
            if (!h.cardsArrived() && !h.isLoadFailedCards) {
                view = new CircularSpinner(QColor::fromRgba(EKycColors::spinnerArc), Qt::white, 2, cardSlot_);
                view->setFixedSize(24, 24);
            }
        } else {
            const EKycCardModel &only = cardModels_.first();
            // The single card gets the whole model list as well as its own name and image URL.
            view = new EKycSingleCard(only.cardName, ApiHelper().cardImageUrl(only.cardImage), cardModels_, cardSlot_);
        }
    }
    // The chooser's highlight comes back from the request's card type at each build; the same offers
    // keep their rows, so that a screen reader's node stays.
    if (view != cardView_)
        fill(cardSlot_, view);
    cardView_ = view;
    // The spinner is centred; the card views fill the slot's width.
    if (qobject_cast<CircularSpinner *>(view))
        cardSlot_->layout()->setAlignment(view, Qt::AlignHCenter);
    // The gaps around the card area stay while the card question is not declined, also when it is empty.
    cardSlot_->setVisible(h.openPrimeCard <= 0);
}

void EKycStepFourPointTwo::buildReceiving(EKycStepFourNotifier &h, bool loaded)
{
    // Example: openPrimeCard 0 and receiveCardAt 1 show the receiving block, hide the delivery
    // address, and pass atBranch true, so the branch picker follows the choices with its title
    // hidden.
    const bool card = h.openPrimeCard == 0;
    const bool atHome = h.receiveCardAt == 0;
    cardReceiving_->setVisible(card);
    receiveButtons_->configure(receiveChoices(), [this](const EKycCheckedButtonModel &m) { onReceiveChosen(m.index); },
                               h.receiveCardAt);
    addressSection_->setVisible(card && atHome);
    if (card && atHome)
        buildDelivery(h, loaded);
    // Called even without a card, because the branch picker also stands under its own title once
    // the data have loaded.
    buildBranch(h, loaded, card && !atHome);
}

void EKycStepFourPointTwo::buildDelivery(EKycStepFourNotifier &h, bool loaded)
{
    if (!loaded) {
        // The placeholder goes in only when a picker stood there or the slot is empty, so repeated
        // builds before loading keep one placeholder. Clearing addressPicker_ makes the picker be
        // rebuilt after the load.
        if (addressPicker_ || addressSlot_->layout()->count() == 0) {
            addressPicker_ = nullptr;
            fill(addressSlot_, new EKycChooseAddressLoading(addressSlot_));
        }
    } else {
        EKycChooseAddress::Params params = addressPickerParams(h, EKycStepFourNotifier::Address::Delivery);
        if (addressPicker_) {
            // After loading, the same delivery picker is reconfigured at each build instead of
            // replaced.
            addressPicker_->configure(std::move(params));
        } else {
            addressPicker_ = new EKycChooseAddress(std::move(params), addressSlot_);
            fill(addressSlot_, addressPicker_);
        }
    }
}

void EKycStepFourPointTwo::buildBranch(EKycStepFourNotifier &h, bool loaded, bool atBranch)
{
    // One branch picker: after the receive choices when the card is collected at a branch, else
    // under its own title; without data only in the first case.
    branchTitle_->setVisible(!atBranch && loaded);
    // Example: before the data load with a card taken at home, showBranch is false and the section
    // hides. Loaded with a branch pickup, it shows without its title.
    const bool showBranch = loaded || atBranch;
    branchSection_->setVisible(showBranch);
    if (!showBranch)
        return;
    EKycChooseBranch::Params params;
    params.onProvinceChanged = [this](const EKycSearchableListModel &entry) {
        holder().chooseBranchPlace(EKycStepFourNotifier::PlaceLevel::Province, entry.code, entry.name);
    };
    params.onDistrictChanged = [this](const EKycSearchableListModel &entry) {
        holder().chooseBranchPlace(EKycStepFourNotifier::PlaceLevel::District, entry.code, entry.name);
    };
    params.onBranchChanged = [this](const EKycSearchableListModel &entry, const QString &address, const QString &name) {
        EKycStepFourNotifier &n = holder();
        FourPointTwoRequestModel &req = n.fourPointTwoRequestModel();
        req.receiveCardBranchCode = entry.code;
        req.receiveCardBranchAddress = address;
        req.receiveCardBranchName = name;
        n.setErrorReceiveCardBrannchCode();
    };
    // Before loading, the picker gets no provinces or codes, only the callbacks and the error
    // flag.
    if (loaded) {
        const FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
        params.provinces = h.provinceInfosHasBrannch();
        params.provinceCode = r.receiveCardBranchProvinceCode;
        params.districtCode = r.receiveCardBranchDistrictCode;
        params.branchCode = r.receiveCardBranchCode;
    }
    params.isBranchError = h.errorReceiveCardBrannchCode;
    // The picker presets itself once: it is made when the tree is there.
    if (branchPicker_ && branchPicker_->property("loaded").toBool() == loaded) {
        branchPicker_->configure(std::move(params));
    } else {
        branchPicker_ = new EKycChooseBranch(std::move(params), branchSlot_);
        branchPicker_->setProperty("loaded", loaded);
        fill(branchSlot_, branchPicker_);
    }
}

void EKycStepFourPointTwo::onBackPressed()
{
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VAS_BACK"));
    // receiveCardAt goes back to 0 (the current address) before returning to 4.1.
    holder().setReceiveCardAt(0);
    NavigatorHelper::backTo(context(), QStringLiteral("/step_four_point_one"));
}

void EKycStepFourPointTwo::onDetailPressed()
{
    // Only this page holds the flag; markNeedsBuild makes build() show or hide the panel.
    isShowServiceDetail_ = !isShowServiceDetail_;
    markNeedsBuild();
}

void EKycStepFourPointTwo::onDebitCardChosen(int index)
{
    EKycStepFourNotifier &h = holder();
    // Nothing changes before the request model exists, so a tap then leaves the selection as the
    // notifier has it.
    if (!h.hasFourPointTwoRequestModel())
        return;
    FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
    r.isRegisterCard = index == 0;
    // Choosing yes resets receiving to the current address, so the delivery picker is what shows
    // next.
    if (index == 0) {
        h.setReceiveCardAt(0);
        r.isReceiveAtHome = true;
    }
    h.setOpenPrimeCard(index);
    h.setErrCardRegister();
    // With exactly one offer it is chosen on yes and cleared on no. With several, cardRegister
    // keeps what the chooser last set.
    if (cardModels_.size() == 1)
        r.cardRegister = index == 0 ? cardModels_.first().cardType : QString();
}

void EKycStepFourPointTwo::onReceiveChosen(int index)
{
    EKycStepFourNotifier &h = holder();
    // receiveCardAt is set even without a request model; only isReceiveAtHome needs the model.
    h.setReceiveCardAt(index);
    if (h.hasFourPointTwoRequestModel())
        h.fourPointTwoRequestModel().isReceiveAtHome = index == 0;
}

void EKycStepFourPointTwo::onReferrerLostFocus()
{
    // One lookup 700 ms after the last loss of focus; leaving the page cancels a pending one.
    debouncer_->run(guardedHandler(this, [this] { fireAndForget(holder().getDAO(context())); }));
}

void EKycStepFourPointTwo::onContinue()
{
    EKycStepFourNotifier &h = holder();
    // A tap before the 4.2 data have loaded does nothing.
    if (h.isLoadedLeadInfo42)
        fireAndForget(h.submitFourPointTwo(context()));
}

} // namespace ekyc
