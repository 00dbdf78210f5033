#pragma once

#include "api/models/request/FourPointOneRequestModel.h"
#include "api/models/request/FourPointTwoRequestModel.h"
#include "api/models/response/CardInfoResponseModel.h"
#include "api/models/response/LeadInfoResponseModel.h"
#include "api/models/response/LeadInfoResponseModel41.h"
#include "api/models/response/ProvinceResponseModel.h"
#include "flow/step_four/pickers/ShownPlace.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

#include <array>
#include <optional>
#include <stdexcept>

namespace ekyc {

// Reading a late field of the holder before its operation has written it.
class LateInitializationError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Root state holder of step four: the lead record and province trees of the personal-details (4.1)
// and account-services (4.2) screens, the request objects those screens edit in place, the error
// flags and texts under their fields, and their submissions. Lives as long as the module, so what
// it holds survives leaving and re-entering the step-four screens.
//
// The 4.1 operations are in EKycStepFourNotifier41.cpp; the 4.2 ones, the final OTP and the success
// event have their own source file.
class EKycStepFourNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    // The account purpose codes, by the index the 4.1 drop-down shows them at.
    static const QStringList usesCodes;
    // The index of a purpose code; 0 ("OTHER") for any code not in the list.
    static int usesIndex(const QString &uses);
    // The gender codes, by the index the 4.1 choice shows them at: "0" man, "1" woman.
    static const QStringList genderCodes;

    // Fields the screens read directly.
    bool errorGender = false;
    int receiveCardAt = 0;
    bool isReceiveAtCurrentAddressProvinceError = false;
    bool isReceiveAtCurrentAddressDistrictError = false;
    bool isReceiveAtCurrentAddressWardError = false;
    bool isReceiveAtCurrentAddressAddressError = false;
    bool residentalFourPointOneAddressError = false;
    bool currentFourPointOneCityError = false;
    bool currentFourPointOneDistrictError = false;
    bool currentFourPointOneWardError = false;
    bool currentFourPointOneAddressError = false;
    bool isLoading = false;
    bool usePermantAddressAsCurrentAddress = true;
    int selectedUsesIndex = 0;
    bool isLoadedLeadInfo42 = false;
    bool isLoadedLeadInfo41 = false;
    // The last 4.1 load ended without data; the screen offers to load again.
    bool isLoadFailedLeadInfo41 = false;
    bool shouldEnableUserNameRegisterTavi = true;
    QString errorEmail;
    QString errorUserName;
    QString errCardRegister;
    int openVirtualCard = -1;
    QString errorVirtualCard;
    QString errorAnswer;
    bool errorReceiveCardBrannchCode = false;
    int openPrimeCard = -1;
    QList<EKycCard> cards;
    QString daoName;
    QString daoNumber;
    QString daoError;
    bool isRegisteringOtp = false;

    // Late objects: each getter throws LateInitializationError until its operation has run. The
    // screens edit the returned objects in place, without notification.
    FourPointOneRequestModel &fourPointOneRequestModel() { return late(_fourPointOneRequestModel, "fourPointOneRequestModel"); }
    FourPointTwoRequestModel &fourPointTwoRequestModel() { return late(_fourPointTwoRequestModel, "fourPointTwoRequestModel"); }
    LeadInfoResponseModel &leadInfoResponseModel() { return late(_leadInfoResponseModel, "leadInfoResponseModel"); }
    QList<ProvinceInfos> &provinceInfos() { return late(_provinceInfos, "provinceInfos"); }
    LeadInfoResponseModel41 &leadInfoResponseModel41() { return late(_leadInfoResponseModel41, "leadInfoResponseModel41"); }
    QList<ProvinceInfos> &provinceInfosHasBrannch() { return late(_provinceInfosHasBrannch, "provinceInfosHasBrannch"); }

    // Setters: each stores and notifies, except setDaoNumber.
    void setErrorGender();
    void setReceiveCardAt(int value);
    void setIsReceiveAtCurrentAddressAddressError(bool value);
    void setResidentalFourPointOneAddressError(bool value);
    void setCurrentFourPointOneAddressError(bool value);
    void setIsLoading(bool value);
    void setUsePermantAddressAsCurrentAddress(bool value);
    void setSelectedUsesIndex(int value);
    void setShouldEnableUserNameRegisterTavi(bool value);
    void setErrCardRegister();
    void setOpenVirtualCard(int value);
    void setErrorVirtualCard();
    void setErrorReceiveCardBrannchCode();
    void setOpenPrimeCard(int value);
    void setDaoNumber(const QString &value) { daoNumber = value; }
    // A step-four page is left: the spinners of its requests go with it (isLoading,
    // isRegisteringOtp), so that the page shown next takes a tap at once.
    void clearBusyFlags();

    // The addresses the step-four pickers edit, and the levels of a pick from the top (for a branch
    // the last level is the branch itself).
    enum class Address { Permanent, Current, Delivery };
    enum class PlaceLevel { Province, District, Ward };
    // The customer's pick at one level of an address: stored with its name, and the levels below it
    // emptied, so that no code of another place is sent. 4.1's addresses are kept in the lead record
    // too (the pickers are preset from it); the current and delivery ones also clear the error under
    // the picked box.
    void choosePlace(Address address, PlaceLevel level, const QString &code, const QString &name);
    // The province or district of the branch (not the branch itself): the branch chosen under the old
    // one goes with it.
    void chooseBranchPlace(PlaceLevel level, const QString &code, const QString &name);
    // An address as its picker shows it, by level from the top: the codes its boxes are preset from
    // and the errors under them (4.1's boxes show none), then its street line and the error under it.
    struct ShownAddress
    {
        std::array<QString, 3> codes;
        std::array<bool, 3> placeErrors{};
        QString detail;
        bool detailError = false;
    };
    ShownAddress shownAddress(Address address);
    // The street line as typed, stored without notification: the picker shows its own text.
    void setAddressDetail(Address address, const QString &text);
    // The street line has lost focus: the error under it says whether it is empty.
    void checkAddressDetail(Address address);

    // Step 4.1.

    // Loads the lead record and both province trees; never ends with an error. Everything is
    // stored at once when all three answers are in, so a load that fails changes nothing the
    // customer entered: it sets isLoadFailedLeadInfo41, and the data of an earlier load count as
    // loaded again. A load overtaken by a newer one, or whose page is gone, stops at its next answer:
    // it changes nothing and asks for nothing more. The request takes only what the page can show: a
    // gender code it does not offer is left empty, the purpose is the one the drop-down shows, and
    // the addresses are what the pickers show of them (see showPlace).
    QCoro::Task<> loadLeadInfo41(Context context);
    void checkUsePermantAddressAsCurrentAddress();
    bool validateFourPointOne();
    // The body sent by submitFourPointOne: the stored request with the permanent street part of the
    // lead record, and the permanent address as the current one while that choice is on.
    FourPointOneRequestModel fourPointOneBody();
    // Validates, sends and moves on to "/step_four_point_two". Ignored while a submission runs.
    // Like every submission here, it belongs to the page of `context`: isLoading is cleared however
    // the call ends (an exception of the call is passed on) unless that page was left meanwhile, and
    // an answer that comes after it was left changes nothing.
    QCoro::Task<> submitFourPointOne(Context context);

    // Step 4.2, the final OTP and the success event.

    bool hasFourPointTwoRequestModel() const { return _fourPointTwoRequestModel.has_value(); }
    // The last 4.2 load ended without data; the screen hides its overlay and offers to load again.
    bool isLoadFailedLeadInfo42 = false;
    // The last load of the card offers ended without them; the screen offers to load them again.
    bool isLoadFailedCards = false;

    // Loads the lead record and both province trees and rebuilds the 4.2 request from them; never
    // ends with an error: a failure, a refusal included, sets isLoadFailedLeadInfo42. Everything is
    // stored at once when all three answers are in, and only by the newest load, which stops as
    // loadLeadInfo41 does. The delivery address and the branch are what their pickers show of them.
    QCoro::Task<> loadLeadInfo42(Context context);
    // Loads the card offers. Once the offers and the 4.2 request are both in, whatever their order,
    // the lead's card stays chosen when it is offered, else the first offer (none without offers).
    // Never ends with an error: a failure, a refusal included, sets isLoadFailedCards. An answer
    // that comes after a newer load started, or after its page is gone, changes nothing.
    QCoro::Task<> getListCards(Context context);
    bool cardsArrived() const { return cardsArrived_; }
    // Looks the referrer code up (4 to 6 characters only) and copies it into the request. An answer
    // that arrives after a newer lookup started changes nothing.
    QCoro::Task<> getDAO(Context context);
    void validateEmail();
    static bool isEmailValid(const QString &email);
    bool validateUsernameTAVI();
    bool validateFourPointTwo(Context context);
    // The body sent by submitFourPointTwo: the stored request with the referrer code, the e-mail as
    // the digital-banking one, and without card details when no debit card is wanted.
    FourPointTwoRequestModel fourPointTwoBody();
    // Validates, sends and opens the terms page. Ignored while a submission runs; isLoading as for
    // submitFourPointOne.
    QCoro::Task<> submitFourPointTwo(Context context);
    // Asks for the final OTP and opens the OTP page in its final mode. Ignored while a request runs;
    // isRegisteringOtp as isLoading for submitFourPointOne.
    QCoro::Task<> registerOTPFinalStep(Context context);
    // Sends "REGISTER_eKYC_SUCCESS"; never ends with an error (nothing is sent when the lead lookup
    // fails).
    QCoro::Task<> logEventEkycSuccess(Context context, QString accountNumber, QString transactionId);

private:
    // The parts of an address as a request or lead record holds them; a branch takes the ward's place.
    struct Place
    {
        QString &provinceCode;
        QString &province;
        QString &districtCode;
        QString &district;
        QString &wardCode;
        QString &ward;
    };
    // The (code, name) of each level of `place`, top first.
    static std::array<std::pair<QString *, QString *>, 3> levelsOf(const Place &place);
    // Makes each part (code and name) what the picker shows of it from `tree`: a part it cannot show
    // is emptied, and validation asks for it; a part it shows takes the tree's name. Returns what the
    // picker shows (for a branch, also its address).
    static picker::ShownPlace showPlace(const QList<ProvinceInfos> &tree, Place place, picker::Bottom bottom = picker::Bottom::Ward);
    // Throws on a refusal ("FAIL"): it carries no data to fill a page with, and the client has shown
    // the server's message.
    static void requireAccepted(const QString &status);
    // Stores code and name at `level` and empties the levels below it.
    static void setPlace(Place place, PlaceLevel level, const QString &code, const QString &name);
    // Where the street line of an address is kept (for the permanent one, the lead record).
    QString &addressDetail(Address address);
    void clearError(bool &flag);

    void presetCard();

    template<typename T>
    static T &late(std::optional<T> &field, const char *name)
    {
        if (!field)
            throw LateInitializationError(std::string("Field '") + name + "' has not been initialized.");
        return *field;
    }

    std::optional<FourPointOneRequestModel> _fourPointOneRequestModel;
    std::optional<FourPointTwoRequestModel> _fourPointTwoRequestModel;
    std::optional<LeadInfoResponseModel> _leadInfoResponseModel;
    std::optional<QList<ProvinceInfos>> _provinceInfos;
    std::optional<LeadInfoResponseModel41> _leadInfoResponseModel41;
    std::optional<QList<ProvinceInfos>> _provinceInfosHasBrannch;

    // Counts 4.1 loads, so that only the newest one stores its answers.
    quint64 loadLeadInfo41Generation_ = 0;
    quint64 loadLeadInfo42Generation_ = 0;
    quint64 cardsGeneration_ = 0;
    quint64 daoGeneration_ = 0;
    bool cardsArrived_ = false;
};

} // namespace ekyc
