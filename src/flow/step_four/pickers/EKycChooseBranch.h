#pragma once

#include "api/models/response/ProvinceResponseModel.h"
#include "flow/step_four/pickers/PickerLevels.h"
#include "flow/step_four/searchable_list/EKycSearchableListModel.h"

#include <QCoro/QCoroTask>

#include <functional>

class QLabel;

namespace ekyc {

class EKycMediumText;

// A bank branch: province, district and branch, each picked from a searchable list of the tree
// that carries branches; the address of the picked branch shows under the boxes. Until a district
// is picked, the branch list offers every branch of the province.
//
// The codes given at construction preset the boxes once, each only where it lies under the place
// shown above it (a branch in the province's own list or the district's). A pick at one level
// clears the levels below it, and a pick that comes back after the level above it has changed is
// dropped.
class EKycChooseBranch : public picker::LevelPicker
{
    Q_OBJECT
public:
    using BranchCallback = std::function<void(const EKycSearchableListModel &, const QString &address, const QString &name)>;

    struct Params
    {
        PickCallback onProvinceChanged;
        PickCallback onDistrictChanged;
        BranchCallback onBranchChanged;
        QList<ProvinceInfos> provinces;
        QString provinceCode;
        QString districtCode;
        QString branchCode;
        bool isBranchError = false;
    };

    explicit EKycChooseBranch(Params params, QWidget *parent = nullptr);

    // A rebuild by the form: new callbacks, tree and error flag; the choices stay.
    void configure(Params params);

    QCoro::Task<> openBranchDialog();

    const QString &branchText() const { return levels_[2].text; }
    const QList<EKycSearchableListModel> &branchItems() const { return levels_[2].items; }
    const QString &selectedBranchCode() const { return levels_[2].code; }
    const QString &selectedBranchAddress() const { return selectedBranchAddress_; }

    picker::Box *provinceBox() const { return boxes_[0]; }
    picker::Box *districtBox() const { return boxes_[1]; }
    picker::Box *branchBox() const { return boxes_[2]; }
    picker::RequiredLine *branchLine() const { return branchLine_; }
    // The address block under the boxes, shown while a branch address is known.
    QWidget *addressBlock() const { return addressBlock_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadCity();
    // The districts of the chosen province, or the branches the branch box offers.
    QList<EKycSearchableListModel> entries(int level) const override;
    void picked(int level, const EKycSearchableListModel &item) override;
    // The districts and the province's own branches of the picked province, as lists to pick from.
    void listProvince();
    void refresh();

    Params params_;
    QString selectedBranchAddress_;

    picker::RequiredLine *districtLine_;
    picker::RequiredLine *branchLine_;
    QWidget *addressBlock_;
    EKycMediumText *addressTitle_;
    EKycMediumText *address_;
};

} // namespace ekyc
