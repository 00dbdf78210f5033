/*
 * Keeps step four's form state and turns picker choices into writes on the request and lead
 * models. Addresses are treated as three-level places (province, district, ward): levelsOf pairs
 * each code field with its name field, setPlace writes one level and empties the levels below it,
 * and choosePlace and chooseBranchPlace pick the fields for each kind of address. shownAddress and
 * addressDetail read the same fields back. Each setter stores one value and notifies listeners.
 */
#include "flow/step_four/EKycStepFourNotifier.h"

#include <array>
#include <stdexcept>

namespace ekyc {

// The order fixes each use's index.
const QStringList EKycStepFourNotifier::usesCodes{
    QStringLiteral("OTHER"),
    QStringLiteral("SALARY"),
    QStringLiteral("NATIONAL_PAYMENT"),
    QStringLiteral("INTERNATIONAL_PAYMENT"),
    QStringLiteral("CASH_FLOW"),
};

int EKycStepFourNotifier::usesIndex(const QString &uses)
{
    // indexOf gives -1 for an unknown code, and the clamp turns it into 0: SALARY gives 1, an
    // empty or unknown code gives 0.
    return std::max(0, int(usesCodes.indexOf(uses)));
}

const QStringList EKycStepFourNotifier::genderCodes{QStringLiteral("0"), QStringLiteral("1")};

void EKycStepFourNotifier::requireAccepted(const QString &status)
{
    // Only an exact FAIL throws; any other status, the empty one too, is accepted.
    if (status == u"FAIL")
        throw std::runtime_error("the server refused a load of step four");
}

std::array<std::pair<QString *, QString *>, 3> EKycStepFourNotifier::levelsOf(const Place &place)
{
    // The Place is built from model fields, and these pointers write through to those fields,
    // province first and ward last.
    return {{{&place.provinceCode, &place.province}, {&place.districtCode, &place.district}, {&place.wardCode, &place.ward}}};
}

picker::ShownPlace EKycStepFourNotifier::showPlace(const QList<ProvinceInfos> &tree, Place place, picker::Bottom bottom)
{
    // The picker's codes and names for all three levels are written back into the place, so the
    // model holds what is shown.
    const picker::ShownPlace shown =
        picker::shownPlace(tree, {place.provinceCode, place.districtCode, place.wardCode}, bottom);
    const auto levels = levelsOf(place);
    for (int level = 0; level < int(levels.size()); ++level) {
        *levels[level].first = shown.codes.at(level);
        *levels[level].second = shown.names.at(level);
    }
    return shown;
}

void EKycStepFourNotifier::setPlace(Place place, PlaceLevel level, const QString &code, const QString &name)
{
    const auto levels = levelsOf(place);
    // The level becomes an index, 0 for province to 2 for ward.
    const int picked = int(level);
    *levels[picked].first = code;
    *levels[picked].second = name;
    // Picking a district (level 1) writes it and empties the ward's code and name; picking a
    // province empties district and ward.
    for (int below = picked + 1; below < int(levels.size()); ++below) {
        levels[below].first->clear();
        levels[below].second->clear();
    }
}

void EKycStepFourNotifier::choosePlace(Address address, PlaceLevel level, const QString &code, const QString &name)
{
    const int picked = int(level);
    // A delivery choice writes the receive-at-home fields and clears the error flag of the picked
    // level only.
    if (address == Address::Delivery) {
        FourPointTwoRequestModel &r = fourPointTwoRequestModel();
        setPlace({r.receiveAtHomeProvinceCode, r.receiveAtHomeProvince, r.receiveAtHomeDistrictCode, r.receiveAtHomeDistrict,
                  r.receiveAtHomeWardsCode, r.receiveAtHomeWards},
                 level, code, name);
        const std::array<bool *, 3> errors{&isReceiveAtCurrentAddressProvinceError, &isReceiveAtCurrentAddressDistrictError,
                                           &isReceiveAtCurrentAddressWardError};
        clearError(*errors[picked]);
        return;
    }
    LeadInfoResponseModel41::Data &lead = leadInfoResponseModel41().data;
    FourPointOneRequestModel &r = fourPointOneRequestModel();
    // A permanent address is written into both the lead and the request, and no error flag is
    // cleared.
    if (address == Address::Permanent) {
        setPlace({lead.residentialProvinceCode, lead.residentialProvince, lead.residentialDistrictCode, lead.residentialDistrict,
                  lead.residentialWardCode, lead.residentialWard},
                 level, code, name);
        setPlace({r.residentialProvinceCode, r.residentialProvince, r.residentialDistrictCode, r.residentialDistrict,
                  r.residentialWardCode, r.residentialWard},
                 level, code, name);
        return;
    }
    // A current address is likewise written into both models, and then the picked level's error
    // flag is cleared.
    setPlace({lead.currentProvinceCode, lead.currentProvince, lead.currentDistrictCode, lead.currentDistrict, lead.currentWardCode,
              lead.currentWard},
             level, code, name);
    setPlace({r.currentProvinceCode, r.currentProvince, r.currentDistrictCode, r.currentDistrict, r.currentWardCode, r.currentWard},
             level, code, name);
    const std::array<bool *, 3> errors{&currentFourPointOneCityError, &currentFourPointOneDistrictError,
                                       &currentFourPointOneWardError};
    clearError(*errors[picked]);
}

void EKycStepFourNotifier::chooseBranchPlace(PlaceLevel level, const QString &code, const QString &name)
{
    FourPointTwoRequestModel &r = fourPointTwoRequestModel();
    setPlace({r.receiveCardBranchProvinceCode, r.receiveCardBranchProvince, r.receiveCardBranchDistrictCode,
              r.receiveCardBranchDistrict, r.receiveCardBranchCode, r.receiveCardBranchName},
             level, code, name);
    // Any level picked changes the branch, so the stored branch address no longer fits and is
    // emptied.
    r.receiveCardBranchAddress.clear();
}

EKycStepFourNotifier::ShownAddress EKycStepFourNotifier::shownAddress(Address address)
{
    switch (address) {
    case Address::Permanent: {
        const LeadInfoResponseModel41::Data &l = leadInfoResponseModel41().data;
        // Permanent and current addresses pass an empty list of per-level errors; only delivery
        // passes its three flags.
        return {{l.residentialProvinceCode, l.residentialDistrictCode, l.residentialWardCode}, {}, l.residentialAddress,
                residentalFourPointOneAddressError};
    }
    case Address::Current: {
        const FourPointOneRequestModel &r = fourPointOneRequestModel();
        return {{r.currentProvinceCode, r.currentDistrictCode, r.currentWardCode}, {}, r.currentAddress,
                currentFourPointOneAddressError};
    }
    case Address::Delivery: {
        const FourPointTwoRequestModel &r = fourPointTwoRequestModel();
        return {{r.receiveAtHomeProvinceCode, r.receiveAtHomeDistrictCode, r.receiveAtHomeWardsCode},
                {isReceiveAtCurrentAddressProvinceError, isReceiveAtCurrentAddressDistrictError, isReceiveAtCurrentAddressWardError},
                r.receiveAtHomeDetail,
                isReceiveAtCurrentAddressAddressError};
    }
    }
    Q_UNREACHABLE();
}

// Returns a reference into the model, so setAddressDetail writes straight into the field.
QString &EKycStepFourNotifier::addressDetail(Address address)
{
    switch (address) {
    case Address::Permanent:
        return leadInfoResponseModel41().data.residentialAddress;
    case Address::Current:
        return fourPointOneRequestModel().currentAddress;
    case Address::Delivery:
        return fourPointTwoRequestModel().receiveAtHomeDetail;
    }
    Q_UNREACHABLE();
}

void EKycStepFourNotifier::setAddressDetail(Address address, const QString &text)
{
    addressDetail(address) = text;
}

void EKycStepFourNotifier::checkAddressDetail(Address address)
{
    // Emptiness alone decides; text made only of blanks counts as filled.
    const bool empty = addressDetail(address).isEmpty();
    switch (address) {
    case Address::Permanent:
        setResidentalFourPointOneAddressError(empty);
        break;
    case Address::Current:
        setCurrentFourPointOneAddressError(empty);
        break;
    case Address::Delivery:
        setIsReceiveAtCurrentAddressAddressError(empty);
        break;
    }
}

void EKycStepFourNotifier::clearError(bool &flag)
{
    flag = false;
    notifyListeners();
}

// Takes no value: it clears errorGender.
void EKycStepFourNotifier::setErrorGender()
{
    errorGender = false;
    notifyListeners();
}

void EKycStepFourNotifier::setReceiveCardAt(int value)
{
    receiveCardAt = value;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool value)
{
    isReceiveAtCurrentAddressAddressError = value;
    notifyListeners();
}

void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool value)
{
    residentalFourPointOneAddressError = value;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool value)
{
    currentFourPointOneAddressError = value;
    notifyListeners();
}

void EKycStepFourNotifier::setIsLoading(bool value)
{
    isLoading = value;
    notifyListeners();
}

void EKycStepFourNotifier::clearBusyFlags()
{
    // Both busy flags are cleared with a single notification.
    isLoading = false;
    isRegisteringOtp = false;
    notifyListeners();
}

void EKycStepFourNotifier::setUsePermantAddressAsCurrentAddress(bool value)
{
    usePermantAddressAsCurrentAddress = value;
    notifyListeners();
}

void EKycStepFourNotifier::setSelectedUsesIndex(int value)
{
    selectedUsesIndex = value;
    notifyListeners();
}

void EKycStepFourNotifier::setShouldEnableUserNameRegisterTavi(bool value)
{
    shouldEnableUserNameRegisterTavi = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrCardRegister()
{
    // Takes no value: it empties errCardRegister.
    errCardRegister.clear();
    notifyListeners();
}

void EKycStepFourNotifier::setOpenVirtualCard(int value)
{
    openVirtualCard = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrorVirtualCard()
{
    errorVirtualCard.clear();
    notifyListeners();
}

void EKycStepFourNotifier::setErrorReceiveCardBrannchCode()
{
    errorReceiveCardBrannchCode = false;
    notifyListeners();
}

void EKycStepFourNotifier::setOpenPrimeCard(int value)
{
    openPrimeCard = value;
    notifyListeners();
}

} // namespace ekyc
