#include "flow/step_four/EKycStepFourNotifier.h"

namespace ekyc {

const QStringList EKycStepFourNotifier::usesCodes{
    QStringLiteral("OTHER"),
    QStringLiteral("SALARY"),
    QStringLiteral("NATIONAL_PAYMENT"),
    QStringLiteral("INTERNATIONAL_PAYMENT"),
    QStringLiteral("CASH_FLOW"),
};

int EKycStepFourNotifier::usesIndex(const QString &uses)
{
    return std::max(0, int(usesCodes.indexOf(uses)));
}

const QStringList EKycStepFourNotifier::genderCodes{QStringLiteral("0"), QStringLiteral("1")};

// The picker finds a district anywhere in the tree, and a ward only under that district.
void EKycStepFourNotifier::clearUnshownPlace(const QList<ProvinceInfos> &tree, Place place)
{
    bool provinceShown = false;
    bool districtShown = false;
    bool wardShown = false;
    for (const ProvinceInfos &province : tree) {
        provinceShown = provinceShown || (!place.provinceCode.isEmpty() && province.provinceCode == place.provinceCode);
        for (const DistrictsInfos &district : province.districtsInfos) {
            if (place.districtCode.isEmpty() || district.districtCode != place.districtCode)
                continue;
            districtShown = true;
            for (const WardsInfos &ward : district.wardsInfos)
                wardShown = wardShown || (!place.wardCode.isEmpty() && ward.wardCode == place.wardCode);
        }
    }
    const auto clearUnless = [](bool shown, QString &code, QString &name) {
        if (!shown) {
            code.clear();
            name.clear();
        }
    };
    clearUnless(provinceShown, place.provinceCode, place.province);
    clearUnless(districtShown, place.districtCode, place.district);
    clearUnless(wardShown, place.wardCode, place.ward);
}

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

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError()
{
    isReceiveAtCurrentAddressProvinceError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError()
{
    isReceiveAtCurrentAddressDistrictError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError()
{
    isReceiveAtCurrentAddressWardError = false;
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

void EKycStepFourNotifier::setCurrentFourPointOneCityError()
{
    currentFourPointOneCityError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneDistrictError()
{
    currentFourPointOneDistrictError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneWardError()
{
    currentFourPointOneWardError = false;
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
