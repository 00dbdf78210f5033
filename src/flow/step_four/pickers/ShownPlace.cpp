#include "flow/step_four/pickers/ShownPlace.h"

#include <algorithm>

namespace ekyc::picker {

const ProvinceInfos *province(const QList<ProvinceInfos> &provinces, const QString &code)
{
    for (const ProvinceInfos &p : provinces) {
        if (p.provinceCode == code)
            return &p;
    }
    return nullptr;
}

const DistrictsInfos *district(const ProvinceInfos *province, const QString &code)
{
    if (!province)
        return nullptr;
    for (const DistrictsInfos &d : province->districtsInfos) {
        if (d.districtCode == code)
            return &d;
    }
    return nullptr;
}

namespace {

bool lists(const QList<BranchInfos> &branches, const QString &code)
{
    return std::ranges::any_of(branches, [&](const BranchInfos &branch) { return branch.branchCode == code; });
}

} // namespace

std::optional<BranchInfos> shownBranch(const ProvinceInfos *province, const DistrictsInfos *district, const QString &code)
{
    // Before a district is shown, a branch of the province's own list is read with its district,
    // the first whose list holds it, as it is once that district is picked.
    if (!district && province && !code.isEmpty() && lists(province->branchInfos, code)) {
        const auto its = std::ranges::find_if(province->districtsInfos,
                                              [&](const DistrictsInfos &d) { return lists(d.branchInfos, code); });
        if (its != province->districtsInfos.end())
            district = &*its;
    }
    std::optional<BranchInfos> shown;
    // The district's list first, so that the province's own, read last, names the branch; the last
    // match of a list wins, and an address it lacks is kept from an earlier one.
    const auto take = [&](const QList<BranchInfos> &branches) {
        for (const BranchInfos &branch : branches) {
            if (code.isEmpty() || branch.branchCode != code)
                continue;
            const QString known = shown ? shown->branchAddress : QString();
            shown = branch;
            if (shown->branchAddress.isEmpty())
                shown->branchAddress = known;
        }
    };
    if (district)
        take(district->branchInfos);
    if (province)
        take(province->branchInfos);
    return shown;
}

ShownPlace shownPlace(const QList<ProvinceInfos> &tree, const std::array<QString, 3> &codes, Bottom bottom)
{
    ShownPlace shown;
    // The first province and district with their codes: those whose lists the boxes offer.
    const ProvinceInfos *province = codes[0].isEmpty() ? nullptr : picker::province(tree, codes[0]);
    if (!province)
        return shown;
    shown.codes[0] = province->provinceCode;
    shown.names[0] = province->provinceName;
    const DistrictsInfos *district = codes[1].isEmpty() ? nullptr : picker::district(province, codes[1]);
    if (district) {
        shown.codes[1] = district->districtCode;
        shown.names[1] = district->districtName;
    }
    if (bottom == Bottom::Branch) {
        if (const std::optional<BranchInfos> branch = shownBranch(province, district, codes[2])) {
            shown.codes[2] = branch->branchCode;
            shown.names[2] = branch->branchName;
            shown.branchAddress = branch->branchAddress;
        }
        return shown;
    }
    if (!district || codes[2].isEmpty())
        return shown;
    // The last ward with the code wins.
    for (const WardsInfos &ward : district->wardsInfos) {
        if (ward.wardCode == codes[2]) {
            shown.codes[2] = ward.wardCode;
            shown.names[2] = ward.wardName;
        }
    }
    return shown;
}

} // namespace ekyc::picker
