/*
 * Holds what the 4.1 and 4.2 step-four pages share: a scrolling page body, a load-failure row
 * whose retry calls retry(), access to the EKycStepFourNotifier read from the page context, and
 * address-picker parameters built from that notifier. initState() starts the subclass's load(),
 * dispose() clears the notifier's busy flags, and the system back gesture goes to the page's own
 * onBackPressed().
 */
#include "flow/step_four/EKycStepFourPage.h"

#include "components/EKycPageBody.h"

#include <QScrollArea>

namespace ekyc {

EKycStepFourPage::EKycStepFourPage(QWidget *parent)
    : Page(parent)
    , body_(new EKycPageBody(this, EKycPageBody::Scrolls))
    , loadFailure_(new EKycStepFourLoadFailure([this] { retry(); }, body_))
{
}

QScrollArea *EKycStepFourPage::scrollArea() const
{
    return body_->scrollArea();
}

EKycStepFourNotifier &EKycStepFourPage::holder()
{
    return context().read<EKycStepFourNotifier>();
}

EKycChooseAddress::Params EKycStepFourPage::addressPickerParams(EKycStepFourNotifier &h, EKycStepFourNotifier::Address address)
{
    // The codes, errors and detail are indexed province, district, ward (0, 1, 2). They are moved
    // out of this local copy into the params.
    EKycStepFourNotifier::ShownAddress shown = h.shownAddress(address);
    EKycChooseAddress::Params params{
        .onAddressLostFocus = [this, address] { holder().checkAddressDetail(address); },
        .onAddressChanged = [this, address](const QString &text) { holder().setAddressDetail(address, text); },
        .provinces = h.provinceInfos(),
        .provinceCode = std::move(shown.codes[0]),
        .districtCode = std::move(shown.codes[1]),
        .wardCode = std::move(shown.codes[2]),
        .address = std::move(shown.detail),
        .isProvinceError = shown.placeErrors[0],
        .isDistrictError = shown.placeErrors[1],
        .isWardError = shown.placeErrors[2],
        .isAddressError = shown.detailError,
    };
    // The picker's int level is cast to PlaceLevel, so the picker's levels must keep the same
    // order as that enum.
    EKycChooseAddress::onEveryPick(params, [this, address](int level, const EKycSearchableListModel &item) {
        holder().choosePlace(address, EKycStepFourNotifier::PlaceLevel(level), item.code, item.name);
    });
    return params;
}

void EKycStepFourPage::initState()
{
    load();
}

void EKycStepFourPage::dispose()
{
    // A submission still running answers to this page alone: the page shown next is not held by it.
    holder().clearBusyFlags();
}

bool EKycStepFourPage::handleSystemBack()
{
    onBackPressed();
    // Returning true reports the back gesture as handled by this page.
    return true;
}

} // namespace ekyc
