#include "flow/step_four/pickers/ShownPlace.h"

namespace ekyc::picker {

ShownPlace shownPlace(const QList<ProvinceInfos> &tree, const std::array<QString, 3> &codes, Bottom bottom)
{
    ShownPlace shown;
    const auto find = [&](int level, const QString &code, const QString &name) {
        if (!codes[level].isEmpty() && code == codes[level]) {
            shown.codes[level] = code;
            shown.names[level] = name;
            return true;
        }
        return false;
    };
    const auto findBranches = [&](const QList<BranchInfos> &branches) {
        for (const BranchInfos &branch : branches) {
            if (find(2, branch.branchCode, branch.branchName))
                shown.branchAddress = branch.branchAddress;
        }
    };
    for (const ProvinceInfos &province : tree) {
        find(0, province.provinceCode, province.provinceName);
        for (const DistrictsInfos &district : province.districtsInfos) {
            if (!find(1, district.districtCode, district.districtName))
                continue;
            if (bottom == Bottom::Branch) {
                findBranches(district.branchInfos);
                continue;
            }
            for (const WardsInfos &ward : district.wardsInfos)
                find(2, ward.wardCode, ward.wardName);
        }
        if (bottom == Bottom::Branch)
            findBranches(province.branchInfos);
    }
    return shown;
}

} // namespace ekyc::picker
