// The step-4.2 operations of EKycStepFourNotifier: account services, cards, referrer, the final OTP
// and the success event.
#include "flow/step_four/EKycStepFourNotifier.h"

#include "api/StepFourApi.h"
#include "components/EKycAlertDialog.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>

namespace ekyc {

namespace {

// Compared with the status of every submission and OTP answer in this file.
const QString successStatus = QStringLiteral("SUCCESS");

// anchoredPattern forces the whole text to match: the pattern "[a-z]{2}" does not match "abc",
// although it would match part of it without anchoring.
bool matchesWhole(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

// Maps a yes/no answer to the index the choice shows: true gives 0, false gives 1, and no answer
// gives -1, which validateFourPointTwo reports as no choice made.
int choiceOf(const std::optional<bool> &answer)
{
    if (!answer)
        return -1;
    return *answer ? 0 : 1;
}

// The request as the lead record fills it: delivery defaults to where the customer lives.
FourPointTwoRequestModel requestFromLead(const LeadInfoResponseModel::Data &lead)
{
    // When isUseCurAddress is set, the permanent address also serves as the current one, so home
    // delivery is preset from the residential fields; otherwise it is preset from the current
    // ones.
    const bool permanent = lead.isUseCurAddress;
    FourPointTwoRequestModel r;
    r.answerQuestion = lead.answerQuestion;
    r.cardRegister = lead.cardRegister;
    // For this one daoCode value the introducer is taken instead; any other value is kept as it
    // is.
    r.daoCode = lead.daoCode == u"19655" ? lead.introducer : lead.daoCode;
    r.email = lead.email;
    r.emailRegisterTavi = lead.emailRegisterTavi;
    r.isReceiveAtHome = lead.isReceiveAtHome;
    r.isRegisterCard = lead.isRegisterCard;
    r.isRegisterCardVirtual = lead.isRegisterCardVirtual;
    r.receiveAtHomeDetail = permanent ? lead.residentialAddress : lead.currentAddress;
    r.receiveAtHomeDistrict = permanent ? lead.residentialDistrict : lead.currentDistrict;
    r.receiveAtHomeDistrictCode = permanent ? lead.residentialDistrictCode : lead.currentDistrictCode;
    r.receiveAtHomeProvince = permanent ? lead.residentialProvince : lead.currentProvince;
    r.receiveAtHomeProvinceCode = permanent ? lead.residentialProvinceCode : lead.currentProvinceCode;
    r.receiveAtHomeWards = permanent ? lead.residentialWard : lead.currentWard;
    r.receiveAtHomeWardsCode = permanent ? lead.residentialWardCode : lead.currentWardCode;
    r.receiveCardBranchCode = lead.receiveCardBranchCode;
    r.receiveCardBranchAddress = lead.receiveCardBranchAddress;
    r.receiveCardBranchProvince = lead.receiveCardBranchProvince;
    r.receiveCardBranchProvinceCode = lead.receiveCardBranchProvinceCode;
    r.receiveCardBranchDistrict = lead.receiveCardBranchDistrict;
    r.receiveCardBranchDistrictCode = lead.receiveCardBranchDistrictCode;
    r.receiveCardBranchName = lead.receiveCardBranchName;
    r.secretQuestion = lead.secretQuestion;
    // An existing user name is offered only when the lead says it exists; otherwise the phone
    // number is proposed. The same flag later decides whether the name field can be edited.
    r.userNameRegisterTavi = lead.isQEXUserNamelExist ? lead.userNameRegisterTavi : lead.phone;
    return r;
}

// The dialog's single button only pops it; the page and the request stay as they were.
void showChooseCardDialog(const Context &context)
{
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {QStringLiteral("Vui lòng chọn một loại thẻ")},
                                       {{QStringLiteral("Đồng ý"), [context] { NavigatorHelper::pop(context); }}});
    EKycAlertDialog::show(context, dialog);
}

} // namespace

QCoro::Task<> EKycStepFourNotifier::loadLeadInfo42(Context context)
{
    isLoadedLeadInfo42 = false;
    isLoadFailedLeadInfo42 = false;
    // The generation works as in loadLeadInfo41: an older load in flight stops at its next check.
    const quint64 generation = ++loadLeadInfo42Generation_;
    // The module (and this holder) may be gone when an answer comes back.
    const QPointer<EKycStepFourNotifier> self(this);
    const auto stale = [&] { return !self || generation != loadLeadInfo42Generation_ || !context.mounted(); };
    try {
        StepFourApi api(context);
        auto leadCall = api.getLeadInfo42();
        LeadInfoResponseModel lead = co_await std::move(leadCall);
        if (stale())
            co_return;
        auto provincesCall = api.getProvinceNotHasBranch();
        const ProvinceResponseModel provinces = co_await std::move(provincesCall);
        if (stale())
            co_return;
        auto branchesCall = api.getProvinceHasBranch();
        const ProvinceResponseModel branches = co_await std::move(branchesCall);
        if (stale())
            co_return;
        // All three statuses are checked before anything is stored, so a refusal leaves the
        // earlier request and trees untouched.
        for (const QString &status : {lead.status, provinces.status, branches.status})
            requireAccepted(status);

        const LeadInfoResponseModel::Data &data = lead.data;
        // The trees must be stored before showPlace runs, because the calls below read them
        // through _provinceInfos and _provinceInfosHasBrannch.
        _provinceInfos = provinces.data.provinceInfos;
        _provinceInfosHasBrannch = branches.data.provinceInfos;
        // When isReceiveAtHome is missing or false, the choice becomes 1 (branch); only true gives
        // 0 (home).
        receiveCardAt = data.isReceiveAtHome.value_or(false) ? 0 : 1;
        _fourPointTwoRequestModel = requestFromLead(data);
        FourPointTwoRequestModel &r = *_fourPointTwoRequestModel;
        showPlace(*_provinceInfos, {r.receiveAtHomeProvinceCode, r.receiveAtHomeProvince, r.receiveAtHomeDistrictCode,
                                    r.receiveAtHomeDistrict, r.receiveAtHomeWardsCode, r.receiveAtHomeWards});
        // Branch mode returns the address of the branch the picker can show, and that address
        // replaces the one the lead sent.
        r.receiveCardBranchAddress = showPlace(*_provinceInfosHasBrannch,
                                               {r.receiveCardBranchProvinceCode, r.receiveCardBranchProvince,
                                                r.receiveCardBranchDistrictCode, r.receiveCardBranchDistrict,
                                                r.receiveCardBranchCode, r.receiveCardBranchName},
                                               picker::Bottom::Branch)
                                         .branchAddress;
        shouldEnableUserNameRegisterTavi = data.isQEXUserNamelExist;
        // daoNumber is seeded from the request so that the getDAO started below looks up the
        // lead's referrer code.
        daoNumber = _fourPointTwoRequestModel->daoCode;
        openPrimeCard = choiceOf(data.isRegisterCard);
        openVirtualCard = choiceOf(data.isRegisterCardVirtual);
        _leadInfoResponseModel = std::move(lead);
        // This covers cards that arrived before the lead; if they have not arrived yet,
        // getListCards makes the choice when they do.
        presetCard();
        // The lookup is not awaited; when it finishes it writes daoCode back into this request and
        // notifies on its own.
        fireAndForget(getDAO(context));
        // This runs while loading, so an empty or malformed e-mail from the lead is flagged as
        // soon as the page shows.
        validateEmail();
        isLoadedLeadInfo42 = true;
        isLoadFailedLeadInfo42 = false;
        notifyListeners();
    } catch (...) {
        // The client has shown what it could; the screen hides its overlay and offers to try again.
        if (!stale()) {
            isLoadFailedLeadInfo42 = true;
            notifyListeners();
        }
    }
}

QCoro::Task<> EKycStepFourNotifier::getListCards(Context context)
{
    // Clearing cardsArrived_ first makes presetCard wait, during a reload, until the new offers
    // are in.
    cardsArrived_ = false;
    isLoadFailedCards = false;
    const quint64 generation = ++cardsGeneration_;
    const QPointer<EKycStepFourNotifier> self(this);
    const auto stale = [&] { return !self || generation != cardsGeneration_ || !context.mounted(); };
    try {
        auto call = StepFourApi(context).getListCards();
        const CardInfoResponseModel answer = co_await std::move(call);
        if (stale())
            co_return;
        // A refusal throws into the catch, so cards keeps the previous offers and the card choice
        // is not touched.
        requireAccepted(answer.status);
        cards = answer.data.lstCard;
        cardsArrived_ = true;
        presetCard();
    } catch (...) {
        // The client has shown what it could; without this the card area would wait for ever.
        if (stale())
            co_return;
        isLoadFailedCards = true;
    }
    // Reached after storing and after a load that failed while still current; a stale answer
    // returns before this and notifies nobody.
    notifyListeners();
}

void EKycStepFourNotifier::presetCard()
{
    if (!cardsArrived_ || !_fourPointTwoRequestModel)
        return;
    // The lead's card stays while it is offered. Otherwise the first offer, or none when nothing is
    // offered: a card the page cannot show is never sent.
    QString &chosen = _fourPointTwoRequestModel->cardRegister;
    // With offers of types A and B: a chosen "B" stays, a chosen "C" becomes "A", and with no
    // offers the choice is emptied.
    const bool offered = std::any_of(cards.cbegin(), cards.cend(), [&chosen](const EKycCard &card) { return card.cardType == chosen; });
    if (chosen.isEmpty() || !offered)
        chosen = cards.isEmpty() ? QString() : cards.first().cardType;
}

QCoro::Task<> EKycStepFourNotifier::getDAO(Context context)
{
    // The generation is bumped before the await, so a lookup already in flight drops its answer
    // even when this call sends no request.
    const quint64 generation = ++daoGeneration_;
    daoError.clear();
    daoName.clear();
    // The old name and error are cleared and shown at once, so a name never stays next to a code
    // that has been changed.
    notifyListeners();
    const QString code = daoNumber;
    // A code outside 4 to 6 characters is not looked up and gets no error; for "123", daoName and
    // daoError stay empty and the code is still copied below.
    if (code.size() >= 4 && code.size() <= 6) {
        const QPointer<EKycStepFourNotifier> self(this);
        auto lookup = StepFourApi(context).getDAO(code);
        const DAOResponseModel answer = co_await std::move(lookup);
        // Unlike the loads, this check does not ask whether the page is still mounted.
        if (!self || generation != daoGeneration_)
            co_return;
        daoName = answer.data.name;
        // An empty name in the answer counts as an unknown code.
        if (daoName.isEmpty())
            daoError = QStringLiteral("Mã DAO Không chính xác");
    }
    // The request may not exist yet, for example when a lookup ends before loadLeadInfo42 has
    // stored it.
    if (_fourPointTwoRequestModel)
        _fourPointTwoRequestModel->daoCode = daoNumber;
    notifyListeners();
}

void EKycStepFourNotifier::validateEmail()
{
    // Throws LateInitializationError when the 4.2 request has not been loaded.
    const QString email = fourPointTwoRequestModel().email;
    if (email.isEmpty())
        errorEmail = QStringLiteral("Vui lòng nhập địa chỉ email");
    else if (!isEmailValid(email))
        errorEmail = QStringLiteral("Địa chỉ email không hợp lệ");
    else
        errorEmail.clear();
    notifyListeners();
}

bool EKycStepFourNotifier::isEmailValid(const QString &email)
{
    return matchesWhole(QStringLiteral("[a-z0-9_.-]{5,32}@[a-z0-9]{2,}(\\.[a-z0-9]{2,4}){1,2}"), email);
}

bool EKycStepFourNotifier::validateUsernameTAVI()
{
    const QString userName = fourPointTwoRequestModel().userNameRegisterTavi;
    bool valid = false;
    // Letters, digits and @ _ . - are allowed, 6 to 50 characters in total.
    if (userName.isEmpty())
        errorUserName = QStringLiteral("Vui lòng nhập tên đăng nhập");
    else if (userName.size() < 6 || !matchesWhole(QStringLiteral("[a-zA-Z0-9@_.-]{6,50}"), userName))
        errorUserName = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
    else {
        errorUserName.clear();
        valid = true;
    }
    notifyListeners();
    return valid;
}

bool EKycStepFourNotifier::validateFourPointTwo(Context context)
{
    FourPointTwoRequestModel &r = fourPointTwoRequestModel();
    validateEmail();
    bool valid = errorEmail.isEmpty();
    // The dialog appears only when the card is wanted and more than one offer exists; a missing
    // isRegisterCard does not compare equal to true.
    if (r.isRegisterCard == true && cards.size() > 1 && r.cardRegister.isEmpty()) {
        showChooseCardDialog(context);
        valid = false;
    }
    if (!validateUsernameTAVI())
        valid = false;
    // -1 means neither yes nor no was chosen.
    if (openPrimeCard == -1) {
        errCardRegister = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
        valid = false;
    }
    // The virtual card, the secret answer and the delivery address are required only when a
    // physical card is wanted.
    if (openPrimeCard == 0) {
        if (openVirtualCard == -1) {
            errorVirtualCard = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
            valid = false;
        } else {
            errCardRegister.clear();
        }
        if (r.answerQuestion.isEmpty()) {
            errorAnswer = QStringLiteral("Vui lòng nhập câu trả lời");
            valid = false;
        } else {
            errorAnswer.clear();
        }
        // Receipt at home (index 0) needs all four parts. The flags are only set here and never
        // cleared, so the errors under the boxes stay until something else clears them.
        if (receiveCardAt == 0) {
            const auto require = [&valid](const QString &part, bool &flag) {
                if (part.isEmpty()) {
                    flag = true;
                    valid = false;
                }
            };
            require(r.receiveAtHomeProvinceCode, isReceiveAtCurrentAddressProvinceError);
            require(r.receiveAtHomeDistrictCode, isReceiveAtCurrentAddressDistrictError);
            require(r.receiveAtHomeWardsCode, isReceiveAtCurrentAddressWardError);
            require(r.receiveAtHomeDetail, isReceiveAtCurrentAddressAddressError);
        }
    }
    // The branch code is required whatever was chosen for card receipt.
    errorReceiveCardBrannchCode = r.receiveCardBranchCode.isEmpty();
    if (errorReceiveCardBrannchCode)
        valid = false;
    // A single notification after all checks shows every error at once.
    notifyListeners();
    if (!valid)
        ToastHelper::show(context, QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
    return valid;
}

FourPointTwoRequestModel EKycStepFourNotifier::fourPointTwoBody()
{
    // A copy, so sending never changes what the page is editing.
    FourPointTwoRequestModel body = fourPointTwoRequestModel();
    body.daoCode = daoNumber;
    // The e-mail is sent as the digital-banking e-mail only; the plain email field is sent empty.
    body.emailRegisterTavi = body.email;
    body.email.clear();
    // Only an explicit false drops the card details; when isRegisterCard is missing they are sent
    // as they stand.
    if (body.isRegisterCard == false) {
        body.isRegisterCardVirtual = false;
        body.cardRegister.clear();
        body.answerQuestion.clear();
        body.isReceiveAtHome = false;
        for (QString *part : {&body.receiveAtHomeDetail, &body.receiveAtHomeDistrict, &body.receiveAtHomeDistrictCode,
                              &body.receiveAtHomeProvince, &body.receiveAtHomeProvinceCode, &body.receiveAtHomeWards,
                              &body.receiveAtHomeWardsCode})
            part->clear();
    }
    return body;
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointTwo(Context context)
{
    // Because isLoading is checked first, a second tap does not validate again, so no dialog or
    // toast appears.
    if (isLoading || !validateFourPointTwo(context))
        co_return;
    const FourPointTwoRequestModel body = fourPointTwoBody();
    // Anything but an explicit false counts as "Yes"; both events are logged before sending, so
    // they are logged even when the submission fails.
    const QString yesNo = body.isRegisterCard == false ? QStringLiteral("No") : QStringLiteral("Yes");
    EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"), yesNo);
    EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"), QStringLiteral("IDC_issue"), yesNo);

    setIsLoading(true);
    const auto done = clearWhenDone(context, [this] { setIsLoading(false); });
    auto call = StepFourApi(context).submitFourPointTwo(body);
    const BaseResponseModel answer = co_await std::move(call);
    if (answer.status == successStatus && context.mounted())
        context.navigator().push(new EKycStepFourConfirm);
}

QCoro::Task<> EKycStepFourNotifier::registerOTPFinalStep(Context context)
{
    if (isRegisteringOtp)
        co_return;
    // The flag is set and notified directly, so the button shows busy before the request goes out.
    isRegisteringOtp = true;
    notifyListeners();
    const auto done = clearWhenDone(context, [this] {
        isRegisteringOtp = false;
        notifyListeners();
    });
    auto call = StepFourApi(context).registerOTPFinalStep(context);
    const StepOneResponseModel answer = co_await std::move(call);
    // Once the terms page is left, a newer one asks for its own code: this answer's confirmation
    // value would have that code refused.
    if (answer.status == successStatus && context.mounted()) {
        // The confirmation value is handed to the step-one holder before the OTP page opens, since
        // that page confirms the code with it.
        context.read<EKycStepOneNotifier>().setSessionToConfirmed(answer.data.sessionToConfirmed);
        NavigatorHelper::pushNamed(context, QStringLiteral("/otp_step_four"),
                                   QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}});
    }
}

QCoro::Task<> EKycStepFourNotifier::logEventEkycSuccess(Context context, QString accountNumber, QString transactionId)
{
    try {
        auto call = StepFourApi(context).getLeadInfo41();
        const LeadInfoResponseModel41 lead = co_await std::move(call);
        // The text is compared without regard to case, so "TRUE" and "true" both give "no"; any
        // other value gives "yes".
        const QString cusType = lead.data.isEtb.toLower() == u"true" ? QStringLiteral("no") : QStringLiteral("yes");
        QString accountType = QStringLiteral("vadivi");
        // An empty number gives "esothuong", a 10-character number starting with 0 (such as
        // "0123456789") gives "phonenumber", and any other number keeps "vadivi".
        if (accountNumber.isEmpty())
            accountType = QStringLiteral("esothuong");
        else if (accountNumber.size() == 10 && accountNumber.startsWith(u'0'))
            accountType = QStringLiteral("phonenumber");
        EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS"),
                                    {{QStringLiteral("cus_type"), cusType},
                                     {QStringLiteral("account_type"), accountType},
                                     {QStringLiteral("transactionid"), transactionId}});
    } catch (const std::exception &error) {
        // No lead, no event; the success page goes on.
        Console::print(QStringLiteral("REGISTER_eKYC_SUCCESS not sent: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        // Catches exceptions that are not std::exception, so that none of them reaches the success
        // page.
        Console::print(QStringLiteral("REGISTER_eKYC_SUCCESS not sent"));
    }
}

} // namespace ekyc
