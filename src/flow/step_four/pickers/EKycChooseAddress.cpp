#include "flow/step_four/pickers/EKycChooseAddress.h"

#include "components/EKycTextInput.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QPointer>
#include <QVBoxLayout>

namespace ekyc {

EKycChooseAddress::EKycChooseAddress(Params params, QWidget *parent)
    : QWidget(parent)
    , params_(std::move(params))
    , provinceText_(picker::noChoice)
    , districtText_(picker::noChoice)
    , wardText_(picker::noChoice)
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
    provinceItems_.clear();
    Console::print(QStringLiteral("------"));
    Console::print(params_.provinceCode);
    for (const ProvinceInfos &province : std::as_const(params_.provinces)) {
        if (!params_.provinceCode.isEmpty() && province.provinceCode == params_.provinceCode) {
            selectedProvinceCode_ = province.provinceCode;
            provinceText_ = province.provinceName;
        }
        if (!params_.districtCode.isEmpty()) {
            for (const DistrictsInfos &district : province.districtsInfos) {
                if (district.districtCode != params_.districtCode)
                    continue;
                selectedDistrictCode_ = district.districtCode;
                districtText_ = district.districtName;
                // A ward counts only under its own district.
                if (params_.wardCode.isEmpty())
                    continue;
                for (const WardsInfos &ward : district.wardsInfos) {
                    if (ward.wardCode == params_.wardCode) {
                        selectedWardCode_ = ward.wardCode;
                        wardText_ = ward.wardName;
                    }
                }
            }
        }
        provinceItems_ << EKycSearchableListModel::of(province.provinceCode, province.provinceName);
    }
}

QCoro::Task<> EKycChooseAddress::openCityDialog()
{
    QPointer self(this);
    auto picking = EKycSearchableList::pick(Context(this), provinceItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    selectedProvinceCode_ = picked->code;
    districtItems_ = picker::districtEntries(picker::province(params_.provinces, selectedProvinceCode_));
    wardItems_.clear();
    selectedDistrictCode_.clear();
    selectedWardCode_.clear();
    provinceText_ = picked->name;
    districtText_ = picker::noChoice;
    wardText_ = picker::noChoice;
    refresh();
    if (params_.onProvinceChanged)
        runHandler(this, [&] { params_.onProvinceChanged(*picked); });
}

QCoro::Task<> EKycChooseAddress::openDistrictDialog()
{
    QPointer self(this);
    if (districtItems_.isEmpty())
        districtItems_ = picker::districtEntries(picker::province(params_.provinces, selectedProvinceCode_));
    const QString provinceCode = selectedProvinceCode_;
    auto picking = EKycSearchableList::pick(Context(this), districtItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    // A district of a province that is no longer the chosen one is dropped.
    if (!self || !picked || selectedProvinceCode_ != provinceCode)
        co_return;
    selectedDistrictCode_ = picked->code;
    wardItems_ = picker::wardEntries(
        picker::district(picker::province(params_.provinces, selectedProvinceCode_), selectedDistrictCode_));
    selectedWardCode_.clear();
    districtText_ = picked->name;
    wardText_ = picker::noChoice;
    refresh();
    if (params_.onDistrictChanged)
        runHandler(this, [&] { params_.onDistrictChanged(*picked); });
}

QCoro::Task<> EKycChooseAddress::openWardDialog()
{
    QPointer self(this);
    if (wardItems_.isEmpty()) {
        wardItems_ = picker::wardEntries(
            picker::district(picker::province(params_.provinces, selectedProvinceCode_), selectedDistrictCode_));
    }
    const QString provinceCode = selectedProvinceCode_;
    const QString districtCode = selectedDistrictCode_;
    auto picking = EKycSearchableList::pick(Context(this), wardItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!self || !picked || selectedProvinceCode_ != provinceCode || selectedDistrictCode_ != districtCode)
        co_return;
    selectedWardCode_ = picked->code;
    wardText_ = picked->name;
    refresh();
    if (params_.onWardChanged)
        runHandler(this, [&] { params_.onWardChanged(*picked); });
}

void EKycChooseAddress::refresh()
{
    block_->provinceBox->setText(provinceText_);
    block_->districtBox->setText(districtText_);
    block_->wardBox->setText(wardText_);
    block_->provinceLine->setError(params_.isProvinceError);
    block_->provinceLine->setVisible(params_.isProvinceError);
    block_->districtLine->setError(params_.isDistrictError);
    block_->wardLine->setError(params_.isWardError);
    block_->addressLine->setError(params_.isAddressError);
    block_->addressLine->setVisible(params_.isAddressError);
}

} // namespace ekyc
