#include "flow/step_four/pickers/EKycChooseAddress.h"

#include "components/EKycTextInput.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QVBoxLayout>

namespace ekyc {

EKycChooseAddress::EKycChooseAddress(Params params, QWidget *parent)
    : QWidget(parent)
    , params_(std::move(params))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    block_ = new picker::AddressBlock(this);
    column->addWidget(block_);

    block_->addressField->setHintText(QStringLiteral("Nhập địa chỉ chi tiết"));
    block_->addressField->setMaxLength(70);
    connect(block_->provinceBox, &InkWell::clicked, this, [this] { fireAndForget(openCityDialog()); });
    connect(block_->districtBox, &InkWell::clicked, this, [this] { fireAndForget(openDistrictDialog()); });
    connect(block_->wardBox, &InkWell::clicked, this, [this] { fireAndForget(openWardDialog()); });
    connect(block_->addressField, &EKycTextInput::edited, this, guardedHandler(this, [this](const QString &text) {
        if (params_.onAddressChanged)
            params_.onAddressChanged(text);
    }));
    connect(block_->addressField, &EKycTextInput::focusLost, this, guardedHandler(this, [this] {
        if (params_.onAddressLostFocus)
            params_.onAddressLostFocus();
    }));

    loadCity();
    block_->addressField->restart(params_.address);
    refresh();
}

void EKycChooseAddress::onEveryPick(Params &params, std::function<void(int, const EKycSearchableListModel &)> pick)
{
    params.onProvinceChanged = [pick](const EKycSearchableListModel &item) { pick(0, item); };
    params.onDistrictChanged = [pick](const EKycSearchableListModel &item) { pick(1, item); };
    params.onWardChanged = [pick](const EKycSearchableListModel &item) { pick(2, item); };
}

void EKycChooseAddress::configure(Params params)
{
    params_ = std::move(params);
    // The form hands back what was typed; only a different text replaces the field's (and its focus).
    if (block_->addressField->text() != params_.address)
        block_->addressField->restart(params_.address);
    refresh();
}

void EKycChooseAddress::loadCity()
{
    picker::Level &provinceLevel = levels_[0];
    picker::Level &districtLevel = levels_[1];
    picker::Level &wardLevel = levels_[2];
    provinceLevel.items.clear();
    Console::print(QStringLiteral("------"));
    Console::print(params_.provinceCode);
    for (const ProvinceInfos &province : std::as_const(params_.provinces)) {
        if (!params_.provinceCode.isEmpty() && province.provinceCode == params_.provinceCode) {
            provinceLevel.code = province.provinceCode;
            provinceLevel.text = province.provinceName;
        }
        if (!params_.districtCode.isEmpty()) {
            for (const DistrictsInfos &district : province.districtsInfos) {
                if (district.districtCode != params_.districtCode)
                    continue;
                districtLevel.code = district.districtCode;
                districtLevel.text = district.districtName;
                // A ward counts only under its own district.
                if (params_.wardCode.isEmpty())
                    continue;
                for (const WardsInfos &ward : district.wardsInfos) {
                    if (ward.wardCode == params_.wardCode) {
                        wardLevel.code = ward.wardCode;
                        wardLevel.text = ward.wardName;
                    }
                }
            }
        }
        provinceLevel.items << EKycSearchableListModel::of(province.provinceCode, province.provinceName);
    }
}

QCoro::Task<> EKycChooseAddress::openCityDialog()
{
    auto picking = levels_.pick(this, 0);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    levels_[1].items = picker::districtEntries(picker::province(params_.provinces, levels_[0].code));
    refresh();
    if (params_.onProvinceChanged)
        runHandler(this, [&] { params_.onProvinceChanged(*picked); });
}

QCoro::Task<> EKycChooseAddress::openDistrictDialog()
{
    if (levels_[1].items.isEmpty())
        levels_[1].items = picker::districtEntries(picker::province(params_.provinces, levels_[0].code));
    auto picking = levels_.pick(this, 1);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    levels_[2].items = picker::wardEntries(picker::district(picker::province(params_.provinces, levels_[0].code), levels_[1].code));
    refresh();
    if (params_.onDistrictChanged)
        runHandler(this, [&] { params_.onDistrictChanged(*picked); });
}

QCoro::Task<> EKycChooseAddress::openWardDialog()
{
    if (levels_[2].items.isEmpty())
        levels_[2].items = picker::wardEntries(picker::district(picker::province(params_.provinces, levels_[0].code), levels_[1].code));
    auto picking = levels_.pick(this, 2);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    refresh();
    if (params_.onWardChanged)
        runHandler(this, [&] { params_.onWardChanged(*picked); });
}

void EKycChooseAddress::refresh()
{
    block_->provinceBox->setText(levels_[0].text);
    block_->districtBox->setText(levels_[1].text);
    block_->wardBox->setText(levels_[2].text);
    block_->provinceLine->setError(params_.isProvinceError);
    block_->provinceLine->setVisible(params_.isProvinceError);
    block_->districtLine->setError(params_.isDistrictError);
    block_->wardLine->setError(params_.isWardError);
    block_->addressLine->setError(params_.isAddressError);
    block_->addressLine->setVisible(params_.isAddressError);
}

} // namespace ekyc
