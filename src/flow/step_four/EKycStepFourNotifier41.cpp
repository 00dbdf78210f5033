// The step-4.1 operations of EKycStepFourNotifier: personal details.
#include "flow/step_four/EKycStepFourNotifier.h"

#include "api/StepFourApi.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "core/ToastHelper.h"

#include <QPointer>

namespace ekyc {

// The three answers are awaited one after another, and the state of the page is checked after each
// await, so a load that has gone stale sends no further request.
QCoro::Task<> EKycStepFourNotifier::loadLeadInfo41(Context context)
{
    isLoadedLeadInfo41 = false;
    isLoadFailedLeadInfo41 = false;
    // The generation is bumped before the first await, so every older load still in flight sees a
    // different number at its next check and stops.
    const quint64 generation = ++loadLeadInfo41Generation_;
    // The module (and this holder) may be gone when an answer comes back.
    const QPointer<EKycStepFourNotifier> self(this);
    // Captures by reference are sound here because self, generation and context live in the
    // coroutine frame for as long as the lambda is used.
    const auto stale = [&] { return !self || generation != loadLeadInfo41Generation_ || !context.mounted(); };
    try {
        StepFourApi api(context);
        auto leadCall = api.getLeadInfo41();
        LeadInfoResponseModel41 lead = co_await std::move(leadCall);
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
        // The statuses are checked only once all three answers are in, so a refusal from any one
        // of them throws into the catch before anything is stored.
        requireAccepted(lead.status);
        requireAccepted(provinces.status);
        requireAccepted(branches.status);

        // The pickers show the permanent address from the lead record, so it is made what they show there too.
        LeadInfoResponseModel41::Data &data = lead.data;
        const QList<ProvinceInfos> &tree = provinces.data.provinceInfos;
        // Place holds references, so showPlace rewrites the codes and names inside lead.data
        // itself; the stored lead record then matches what the pickers show.
        showPlace(tree, {data.residentialProvinceCode, data.residentialProvince, data.residentialDistrictCode,
                         data.residentialDistrict, data.residentialWardCode, data.residentialWard});
        showPlace(tree, {data.currentProvinceCode, data.currentProvince, data.currentDistrictCode, data.currentDistrict,
                         data.currentWardCode, data.currentWard});
        // An unknown purpose code gives index 0, so the request is sent usesCodes.at(0) rather
        // than the code from the server.
        selectedUsesIndex = usesIndex(data.uses);
        usePermantAddressAsCurrentAddress = data.isUseCurAddress;
        // An unknown gender is left empty here, which makes validateFourPointOne raise errorGender
        // until the customer picks one.
        _fourPointOneRequestModel = FourPointOneRequestModel{
            genderCodes.contains(data.gender) ? data.gender : QString(),
            false,
            data.residentialProvince,
            data.residentialProvinceCode,
            data.residentialDistrict,
            data.residentialDistrictCode,
            data.residentialWard,
            data.residentialWardCode,
            data.residentialAddress,
            data.isUseCurAddress,
            data.currentProvince,
            data.currentDistrict,
            data.currentWard,
            data.currentProvinceCode,
            data.currentDistrictCode,
            data.currentWardCode,
            data.currentAddress,
            usesCodes.at(selectedUsesIndex),
        };
        _leadInfoResponseModel41 = std::move(lead);
        // The province trees are copied out because the answers are const locals that go away when
        // the coroutine ends.
        _provinceInfos = provinces.data.provinceInfos;
        _provinceInfosHasBrannch = branches.data.provinceInfos;
        isLoadedLeadInfo41 = true;
        isLoadFailedLeadInfo41 = false;
        notifyListeners();
    } catch (...) {
        // The client has shown what it could; the screen offers to try again. What an earlier load
        // stored (and the customer has edited since) stays usable.
        if (!stale()) {
            isLoadFailedLeadInfo41 = true;
            // Loaded goes back to true only if an earlier load stored a lead record, so the screen
            // keeps showing that record and the customer's edits.
            isLoadedLeadInfo41 = _leadInfoResponseModel41.has_value();
            notifyListeners();
        }
    }
}

// The checkbox state and the request's isUseCurAddress are flipped together, which keeps
// validateFourPointOne (which reads the request) and fourPointOneBody (which reads the flag) in
// step.
void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress()
{
    // Without a loaded request this throws before anything has changed.
    FourPointOneRequestModel &request = fourPointOneRequestModel();
    const bool use = !usePermantAddressAsCurrentAddress;
    setUsePermantAddressAsCurrentAddress(use);
    request.isUseCurAddress = use;
}

bool EKycStepFourNotifier::validateFourPointOne()
{
    const FourPointOneRequestModel &request = fourPointOneRequestModel();
    bool valid = true;
    // errorGender is only ever set here; nothing in this method clears it.
    if (!genderCodes.contains(request.gender)) {
        errorGender = true;
        notifyListeners();
        valid = false;
    }
    // No error flags are raised for missing codes because the 4.1 boxes show none; the toast in
    // submitFourPointOne is the only feedback. While the permanent address is also used as the
    // current one, the current codes are skipped.
    if (!request.isUseCurAddress) {
        for (const QString *code : {&request.currentProvinceCode, &request.currentDistrictCode, &request.currentWardCode})
            valid = valid && !code->isEmpty();
    }
    for (const QString *code : {&request.residentialProvinceCode, &request.residentialDistrictCode, &request.residentialWardCode})
        valid = valid && !code->isEmpty();
    return valid;
}

FourPointOneRequestModel EKycStepFourNotifier::fourPointOneBody()
{
    const FourPointOneRequestModel &stored = fourPointOneRequestModel();
    // The permanent street line is read from the lead record, which is where the picker keeps it,
    // so whatever the request holds for it is overwritten.
    const QString &street = leadInfoResponseModel41().data.residentialAddress;
    FourPointOneRequestModel body = stored;
    body.residentialAddress = street;
    // The whole current address is replaced by the permanent one, street line included, so the
    // current fields the customer may have typed are never sent while this choice is on.
    if (usePermantAddressAsCurrentAddress) {
        body.currentProvince = stored.residentialProvince;
        body.currentProvinceCode = stored.residentialProvinceCode;
        body.currentDistrict = stored.residentialDistrict;
        body.currentDistrictCode = stored.residentialDistrictCode;
        body.currentWard = stored.residentialWard;
        body.currentWardCode = stored.residentialWardCode;
        body.currentAddress = street;
    }
    return body;
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointOne(Context context)
{
    // This check comes before validation, so a second tap shows no toast and sends nothing.
    if (isLoading)
        co_return;
    if (!validateFourPointOne()) {
        ToastHelper::showError(context, QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
        co_return;
    }
    // The body is built before isLoading is set; a throw from a late getter therefore leaves the
    // spinner off.
    const FourPointOneRequestModel body = fourPointOneBody();
    setIsLoading(true);
    // The guard is kept in a local for the rest of the coroutine so that setIsLoading(false) runs
    // when the call ends.
    const auto done = clearWhenDone(context, [this] { setIsLoading(false); });
    auto call = StepFourApi(context).submitFourPointOne(body);
    const BaseResponseModel answer = co_await std::move(call);
    // Only an exact "SUCCESS" moves on; any other status leaves the customer on 4.1 with the
    // stored request unchanged.
    if (answer.status == QStringLiteral("SUCCESS") && context.mounted()) {
        // The gender of the body sent; validation let only a known code through.
        const QString gender = body.gender == genderCodes.at(0) ? QStringLiteral("Male") : QStringLiteral("Female");
        EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"), QStringLiteral("gender"), gender);
        NavigatorHelper::pushNamed(context, QStringLiteral("/step_four_point_two"));
    }
}

} // namespace ekyc
