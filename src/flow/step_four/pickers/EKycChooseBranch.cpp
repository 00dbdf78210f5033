/*
 * Drives the branch picker on top of LevelPicker, with its own layout: the province box alone, the
 * district and branch boxes side by side, and below them an address block shown only while a
 * branch address is known. The constructor presets the levels and the first branch address from
 * the given codes. A pick goes from open to picked, which refills the lower lists, sets or clears
 * the address, refreshes and calls the matching Params callback. configure only swaps the Params
 * and refreshes.
 */
#include "flow/step_four/pickers/EKycChooseBranch.h"

#include "components/EKycMediumText.h"
#include "components/ScreenMetrics.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// A line of the address block: its label as wide as the picker allows, at the left.
QHBoxLayout *atTheLeft(QWidget *label)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Stretch 1 lets the label grow up to the maximum width set in resizeEvent; the trailing
    // stretch takes the rest and keeps the label at the left.
    row->addWidget(label, 1);
    row->addStretch();
    return row;
}

} // namespace

EKycChooseBranch::EKycChooseBranch(Params params, QWidget *parent)
    : LevelPicker(parent)
    , params_(std::move(params))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString provinceTitle = QStringLiteral("Tỉnh/ Thành phố");
    column->addWidget(picker::label(provinceTitle, this));
    column->addSpacing(18);
    auto *provinceBox = new picker::Box(provinceTitle, this);
    column->addWidget(provinceBox);
    column->addSpacing(16);

    // Both pointers are filled in by levelColumn through its reference parameters before setBoxes
    // reads them.
    picker::Box *districtBox = nullptr;
    picker::Box *branchBox = nullptr;
    auto *levels = new QHBoxLayout;
    levels->setSpacing(16);
    levels->addLayout(picker::levelColumn(this, QStringLiteral("Quận huyện"), districtBox, districtLine_), 1);
    levels->addLayout(picker::levelColumn(this, QStringLiteral("Chi nhánh"), branchBox, branchLine_), 1);
    column->addLayout(levels);

    // The whole block is hidden or shown as one by refresh, depending on whether an address is
    // known.
    addressBlock_ = new QWidget(this);
    auto *addressColumn = new QVBoxLayout(addressBlock_);
    addressColumn->setContentsMargins(0, 16, 0, 0);
    addressColumn->setSpacing(0);
    addressTitle_ = picker::label(QStringLiteral("Địa chỉ chi tiết"), addressBlock_);
    addressColumn->addLayout(atTheLeft(addressTitle_));
    addressColumn->addSpacing(11);
    address_ = picker::label(QString(), addressBlock_);
    addressColumn->addLayout(atTheLeft(address_));
    column->addWidget(addressBlock_);
    column->addSpacing(11);

    setBoxes({provinceBox, districtBox, branchBox});
    loadCity();
    refresh();
}

void EKycChooseBranch::configure(Params params)
{
    params_ = std::move(params);
    refresh();
}

void EKycChooseBranch::loadCity()
{
    const picker::ShownPlace shown = picker::shownPlace(
        params_.provinces, {params_.provinceCode, params_.districtCode, params_.branchCode}, picker::Bottom::Branch);
    loadLevels(params_.provinces, shown);
    // The address of the preset branch; when none was found it is empty, which keeps the address
    // block hidden at the first refresh.
    selectedBranchAddress_ = shown.branchAddress;
}

QCoro::Task<> EKycChooseBranch::openBranchDialog()
{
    return open(2);
}

QList<EKycSearchableListModel> EKycChooseBranch::entries(int level) const
{
    const ProvinceInfos *province = picker::province(params_.provinces, levels_[0].code);
    if (level == 1)
        return picker::districtEntries(province);
    // As after the picks: the district's branches, or the province's own until a district is shown.
    if (const DistrictsInfos *district = picker::district(province, levels_[1].code))
        return picker::branchEntries(district->branchInfos);
    // With no province chosen this is an empty list.
    return picker::branchEntries(province ? province->branchInfos : QList<BranchInfos>());
}

// Appends to the district and branch lists and logs each name; picked calls it just after choose
// has reset those levels, so the lists end up holding only this province's entries.
void EKycChooseBranch::listProvince()
{
    const ProvinceInfos *province = picker::province(params_.provinces, levels_[0].code);
    // A province code that is not in the tree leaves both lower lists empty.
    if (!province)
        return;
    Console::print(QStringLiteral("provinceInfos: ") + province->provinceName);
    for (const DistrictsInfos &district : province->districtsInfos) {
        Console::print(QStringLiteral("District: ") + district.districtName);
        levels_[1].items << EKycSearchableListModel::of(district.districtCode, district.districtName);
    }
    for (const BranchInfos &branch : province->branchInfos) {
        Console::print(QStringLiteral("Branches in provinces"));
        Console::print(branch.branchName);
        levels_[2].items << EKycSearchableListModel::of(branch.branchCode, branch.branchName);
    }
}

void EKycChooseBranch::picked(int level, const EKycSearchableListModel &item)
{
    // A province pick fills both lower lists at once, so the branch box offers the province's own
    // branches before any district is picked; a district pick replaces the branch list with
    // entries(2), that district's branches or the province's own when the district is not found.
    if (level == 0)
        listProvince();
    else if (level == 1)
        levels_[2].items = entries(2);
    // A pick above the branch clears the address; a branch picked takes the one it shows when kept.
    QString address;
    // A branch code that shownBranch does not find leaves the address empty, which hides the
    // address block.
    if (level == 2) {
        const ProvinceInfos *province = picker::province(params_.provinces, levels_[0].code);
        if (const auto branch = picker::shownBranch(province, picker::district(province, levels_[1].code), item.code))
            address = branch->branchAddress;
    }
    selectedBranchAddress_ = address;
    refresh();
    // A branch pick reports item, address and name through its own callback and returns, so it
    // never reaches the province or district callback below.
    if (level == 2) {
        if (params_.onBranchChanged)
            runHandler(this, [&] { params_.onBranchChanged(item, address, item.name); });
        return;
    }
    // Only levels 0 and 1 get here.
    const PickCallback &changed = level == 0 ? params_.onProvinceChanged : params_.onDistrictChanged;
    if (changed)
        runHandler(this, [&] { changed(item); });
}

void EKycChooseBranch::refresh()
{
    showChoices();
    // The district line is always cleared in this picker; only the branch takes an error flag.
    districtLine_->setError(false);
    branchLine_->setError(params_.isBranchError);
    address_->setText(selectedBranchAddress_);
    addressBlock_->setVisible(!selectedBranchAddress_.isEmpty());
}

void EKycChooseBranch::resizeEvent(QResizeEvent *event)
{
    // The address lines are sized by the screen, and by the picker where it is narrower. Only as
    // maximums: a fixed width would hold the page as wide as the view was when it was set.
    const int screen = screenWidth(this);
    // Example: on a 360-pixel-wide screen the title may be at most 296 and the address at most 328
    // pixels wide; a screen narrower than 64 gives a title maximum of 0 rather than a negative
    // value.
    addressTitle_->setMaximumWidth(std::max(0, screen - 64));
    address_->setMaximumWidth(std::max(0, screen - 32));
    QWidget::resizeEvent(event);
}

} // namespace ekyc
