/*
 * Drives the address picker on top of LevelPicker. The constructor builds the shared block,
 * connects the three boxes and the detail field, presets the levels from the given codes once,
 * sets the field text and shows everything. A pick goes from open to picked, which refills the
 * level just below from the province tree, refreshes the boxes and error lines, and passes the
 * item to the matching Params callback. configure swaps in new Params and refreshes without
 * touching the chosen levels.
 */
#include "flow/step_four/pickers/EKycChooseAddress.h"

#include "components/EKycTextInput.h"
#include "core/SecretMask.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QVBoxLayout>

namespace ekyc {

EKycChooseAddress::EKycChooseAddress(Params params, QWidget *parent)
    : LevelPicker(parent)
    , params_(std::move(params))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    block_ = new picker::AddressBlock(this);
    column->addWidget(block_);

    block_->addressField->setHintText(QStringLiteral("Nhập địa chỉ chi tiết"));
    block_->addressField->setMaxLength(70);
    setBoxes({block_->provinceBox, block_->districtBox, block_->wardBox});
    // The callbacks are read from params_ at each event, so ones set by a later configure are used
    // and an unset one is skipped.
    connect(block_->addressField, &EKycTextInput::edited, this, guardedHandler(this, [this](const QString &text) {
        if (params_.onAddressChanged)
            params_.onAddressChanged(text);
    }));
    connect(block_->addressField, &EKycTextInput::focusLost, this, guardedHandler(this, [this] {
        if (params_.onAddressLostFocus)
            params_.onAddressLostFocus();
    }));

    // The levels are preset before refresh, so the first refresh already shows the preset names in
    // the boxes.
    loadCity();
    block_->addressField->restart(params_.address);
    refresh();
}

void EKycChooseAddress::onEveryPick(Params &params, std::function<void(int, const EKycSearchableListModel &)> pick)
{
    // Each lambda holds its own copy of pick, so the Params stay usable after the caller's
    // function is gone.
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
    Console::print(QStringLiteral("------"));
    // The code of the customer's own address: masked as in the bodies.
    Console::print(SecretMask::value(params_.provinceCode));
    const std::array<QString, 3> codes{params_.provinceCode, params_.districtCode, params_.wardCode};
    loadLevels(params_.provinces, picker::shownPlace(params_.provinces, codes, picker::Bottom::Ward));
}

QCoro::Task<> EKycChooseAddress::openWardDialog()
{
    return open(2);
}

QList<EKycSearchableListModel> EKycChooseAddress::entries(int level) const
{
    // With no province chosen the province pointer is null and both entry helpers return an empty
    // list; a district that is not found gives an empty ward list the same way.
    const ProvinceInfos *province = picker::province(params_.provinces, levels_[0].code);
    return level == 1 ? picker::districtEntries(province) : picker::wardEntries(picker::district(province, levels_[1].code));
}

void EKycChooseAddress::picked(int level, const EKycSearchableListModel &item)
{
    // Only the level just below is refilled: choose has already reset every lower level, so after
    // a province pick the ward list stays empty until open fills it from entries.
    if (level < 2)
        levels_[level + 1].items = entries(level + 1);
    refresh();
    // Level 0 maps to the province callback, 1 to the district one, and any other level to the
    // ward one.
    const PickCallback &changed = level == 0 ? params_.onProvinceChanged
                                  : level == 1 ? params_.onDistrictChanged
                                               : params_.onWardChanged;
    if (changed)
        runHandler(this, [&] { changed(item); });
}

void EKycChooseAddress::refresh()
{
    showChoices();
    block_->provinceLine->setError(params_.isProvinceError);
    // The province line takes space only while in error; the district and ward lines keep their
    // place and only change text.
    block_->provinceLine->setVisible(params_.isProvinceError);
    block_->districtLine->setError(params_.isDistrictError);
    block_->wardLine->setError(params_.isWardError);
    block_->addressLine->setVisible(params_.isAddressError);
    block_->addressLine->setError(params_.isAddressError);
}

} // namespace ekyc
