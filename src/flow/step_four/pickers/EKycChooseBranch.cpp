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

// The province's own branch with the code, or null; the last one wins when several match.
const BranchInfos *ownBranch(const ProvinceInfos *province, const QString &code)
{
    const BranchInfos *found = nullptr;
    if (province) {
        for (const BranchInfos &branch : province->branchInfos) {
            if (branch.branchCode == code)
                found = &branch;
        }
    }
    return found;
}

} // namespace

EKycChooseBranch::EKycChooseBranch(Params params, QWidget *parent)
    : QWidget(parent)
    , params_(std::move(params))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(picker::label(QStringLiteral("Tỉnh/ Thành phố"), this));
    column->addSpacing(18);
    provinceBox_ = new picker::Box(this);
    column->addWidget(provinceBox_);
    column->addSpacing(16);

    auto *levels = new QHBoxLayout;
    levels->setSpacing(16);
    levels->addLayout(picker::levelColumn(this, QStringLiteral("Quận huyện"), districtBox_, districtLine_), 1);
    levels->addLayout(picker::levelColumn(this, QStringLiteral("Chi nhánh"), branchBox_, branchLine_), 1);
    column->addLayout(levels);

    addressBlock_ = new QWidget(this);
    auto *addressColumn = new QVBoxLayout(addressBlock_);
    addressColumn->setContentsMargins(0, 16, 0, 0);
    addressColumn->setSpacing(0);
    addressTitle_ = picker::label(QStringLiteral("Địa chỉ chi tiết"), addressBlock_);
    addressColumn->addWidget(addressTitle_, 0, Qt::AlignLeft);
    addressColumn->addSpacing(11);
    address_ = picker::label(QString(), addressBlock_);
    addressColumn->addWidget(address_, 0, Qt::AlignLeft);
    column->addWidget(addressBlock_);
    column->addSpacing(11);

    connect(provinceBox_, &InkWell::clicked, this, [this] { fireAndForget(openCityDialog()); });
    connect(districtBox_, &InkWell::clicked, this, [this] { fireAndForget(openDistrictDialog()); });
    connect(branchBox_, &InkWell::clicked, this, [this] { fireAndForget(openBranchDialog()); });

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
    picker::Level &provinceLevel = levels_[0];
    picker::Level &districtLevel = levels_[1];
    picker::Level &branchLevel = levels_[2];
    provinceLevel.items.clear();
    for (const ProvinceInfos &province : std::as_const(params_.provinces)) {
        if (!params_.provinceCode.isEmpty() && province.provinceCode == params_.provinceCode) {
            provinceLevel.code = province.provinceCode;
            provinceLevel.text = province.provinceName;
        }
        if (!params_.districtCode.isEmpty()) {
            for (const DistrictsInfos &district : province.districtsInfos) {
                if (district.districtCode == params_.districtCode) {
                    districtLevel.code = district.districtCode;
                    districtLevel.text = district.districtName;
                }
            }
        }
        if (!params_.branchCode.isEmpty()) {
            for (const BranchInfos &branch : province.branchInfos) {
                if (branch.branchCode == params_.branchCode) {
                    branchLevel.code = branch.branchCode;
                    branchLevel.text = branch.branchName;
                    selectedBranchAddress_ = branch.branchAddress;
                }
            }
        }
        provinceLevel.items << EKycSearchableListModel::of(province.provinceCode, province.provinceName);
    }
}

QCoro::Task<> EKycChooseBranch::openCityDialog()
{
    auto picking = levels_.pick(this, 0);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    if (const ProvinceInfos *province = picker::province(params_.provinces, levels_[0].code)) {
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
    selectedBranchAddress_.clear();
    refresh();
    if (params_.onProvinceChanged)
        runHandler(this, [&] { params_.onProvinceChanged(*picked); });
}

QCoro::Task<> EKycChooseBranch::openDistrictDialog()
{
    if (levels_[1].items.isEmpty())
        levels_[1].items = picker::districtEntries(picker::province(params_.provinces, levels_[0].code));
    auto picking = levels_.pick(this, 1);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    levels_[2].items = districtBranches();
    selectedBranchAddress_.clear();
    refresh();
    if (params_.onDistrictChanged)
        runHandler(this, [&] { params_.onDistrictChanged(*picked); });
}

QCoro::Task<> EKycChooseBranch::openBranchDialog()
{
    if (levels_[2].items.isEmpty())
        levels_[2].items = districtBranches();
    auto picking = levels_.pick(this, 2);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    // The address always comes from the province's own list, also for a branch of a district's list.
    const BranchInfos *branch = ownBranch(picker::province(params_.provinces, levels_[0].code), levels_[2].code);
    const QString address = branch ? branch->branchAddress : QString();
    selectedBranchAddress_ = address;
    refresh();
    if (params_.onBranchChanged)
        runHandler(this, [&] { params_.onBranchChanged(*picked, address, picked->name); });
}

QList<EKycSearchableListModel> EKycChooseBranch::districtBranches() const
{
    const DistrictsInfos *district = picker::district(picker::province(params_.provinces, levels_[0].code), levels_[1].code);
    return picker::branchEntries(district ? district->branchInfos : QList<BranchInfos>());
}

void EKycChooseBranch::refresh()
{
    provinceBox_->setText(levels_[0].text);
    districtBox_->setText(levels_[1].text);
    branchBox_->setText(levels_[2].text);
    districtLine_->setError(false);
    branchLine_->setError(params_.isBranchError);
    address_->setText(selectedBranchAddress_);
    addressBlock_->setVisible(!selectedBranchAddress_.isEmpty());
}

void EKycChooseBranch::resizeEvent(QResizeEvent *event)
{
    // The address lines are sized by the screen, not by the picker.
    const int screen = screenWidth(this);
    addressTitle_->setFixedWidth(std::max(0, std::min(screen - 64, width())));
    address_->setFixedWidth(std::max(0, std::min(screen - 32, width())));
    QWidget::resizeEvent(event);
}

} // namespace ekyc
