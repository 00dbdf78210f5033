#include "flow/step_four/pickers/EKycChooseBranch.h"

#include "components/EKycMediumText.h"
#include "components/ScreenMetrics.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QHBoxLayout>
#include <QPointer>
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
    , provinceText_(picker::noChoice)
    , districtText_(picker::noChoice)
    , branchText_(picker::noChoice)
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
    provinceItems_.clear();
    for (const ProvinceInfos &province : std::as_const(params_.provinces)) {
        if (!params_.provinceCode.isEmpty() && province.provinceCode == params_.provinceCode) {
            selectedProvinceCode_ = province.provinceCode;
            provinceText_ = province.provinceName;
        }
        if (!params_.districtCode.isEmpty()) {
            for (const DistrictsInfos &district : province.districtsInfos) {
                if (district.districtCode == params_.districtCode) {
                    selectedDistrictCode_ = district.districtCode;
                    districtText_ = district.districtName;
                }
            }
        }
        if (!params_.branchCode.isEmpty()) {
            for (const BranchInfos &branch : province.branchInfos) {
                if (branch.branchCode == params_.branchCode) {
                    selectedBranchCode_ = branch.branchCode;
                    branchText_ = branch.branchName;
                    selectedBranchAddress_ = branch.branchAddress;
                }
            }
        }
        provinceItems_ << EKycSearchableListModel::of(province.provinceCode, province.provinceName);
    }
}

QCoro::Task<> EKycChooseBranch::openCityDialog()
{
    QPointer self(this);
    auto picking = EKycSearchableList::pick(Context(this), provinceItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    districtItems_.clear();
    branchItems_.clear();
    selectedProvinceCode_ = picked->code;
    if (const ProvinceInfos *province = picker::province(params_.provinces, selectedProvinceCode_)) {
        Console::print(QStringLiteral("provinceInfos: ") + province->provinceName);
        for (const DistrictsInfos &district : province->districtsInfos) {
            Console::print(QStringLiteral("District: ") + district.districtName);
            districtItems_ << EKycSearchableListModel::of(district.districtCode, district.districtName);
        }
        for (const BranchInfos &branch : province->branchInfos) {
            Console::print(QStringLiteral("Branches in provinces"));
            Console::print(branch.branchName);
            branchItems_ << EKycSearchableListModel::of(branch.branchCode, branch.branchName);
        }
    }
    selectedDistrictCode_.clear();
    selectedBranchCode_.clear();
    provinceText_ = picked->name;
    districtText_ = picker::noChoice;
    branchText_ = picker::noChoice;
    selectedBranchAddress_.clear();
    refresh();
    if (params_.onProvinceChanged)
        runHandler(this, [&] { params_.onProvinceChanged(*picked); });
}

QCoro::Task<> EKycChooseBranch::openDistrictDialog()
{
    QPointer self(this);
    if (districtItems_.isEmpty())
        districtItems_ = picker::districtEntries(picker::province(params_.provinces, selectedProvinceCode_));
    const QString provinceCode = selectedProvinceCode_;
    auto picking = EKycSearchableList::pick(Context(this), districtItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!self || !picked || selectedProvinceCode_ != provinceCode)
        co_return;
    selectedDistrictCode_ = picked->code;
    const DistrictsInfos *district =
        picker::district(picker::province(params_.provinces, selectedProvinceCode_), selectedDistrictCode_);
    branchItems_ = picker::branchEntries(district ? district->branchInfos : QList<BranchInfos>());
    selectedBranchCode_.clear();
    districtText_ = picked->name;
    branchText_ = picker::noChoice;
    selectedBranchAddress_.clear();
    refresh();
    if (params_.onDistrictChanged)
        runHandler(this, [&] { params_.onDistrictChanged(*picked); });
}

QCoro::Task<> EKycChooseBranch::openBranchDialog()
{
    QPointer self(this);
    if (branchItems_.isEmpty()) {
        const DistrictsInfos *district =
            picker::district(picker::province(params_.provinces, selectedProvinceCode_), selectedDistrictCode_);
        branchItems_ = picker::branchEntries(district ? district->branchInfos : QList<BranchInfos>());
    }
    const QString provinceCode = selectedProvinceCode_;
    const QString districtCode = selectedDistrictCode_;
    auto picking = EKycSearchableList::pick(Context(this), branchItems_);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!self || !picked || selectedProvinceCode_ != provinceCode || selectedDistrictCode_ != districtCode)
        co_return;
    selectedBranchCode_ = picked->code;
    // The address always comes from the province's own list, also for a branch of a district's list.
    const BranchInfos *branch = ownBranch(picker::province(params_.provinces, selectedProvinceCode_), selectedBranchCode_);
    const QString address = branch ? branch->branchAddress : QString();
    branchText_ = picked->name;
    selectedBranchAddress_ = address;
    refresh();
    if (params_.onBranchChanged)
        runHandler(this, [&] { params_.onBranchChanged(*picked, address, picked->name); });
}

void EKycChooseBranch::refresh()
{
    provinceBox_->setText(provinceText_);
    districtBox_->setText(districtText_);
    branchBox_->setText(branchText_);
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
