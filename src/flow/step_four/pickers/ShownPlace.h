#pragma once

#include "api/models/response/ProvinceResponseModel.h"

#include <array>
#include <optional>

namespace ekyc::picker {

// What sits below the district in a picker: a ward of the district shown, or a branch, which the
// branch box offers from the province's own list or from the list of the district shown.
enum class Bottom { Ward, Branch };

// The first province with the code, or null.
const ProvinceInfos *province(const QList<ProvinceInfos> &provinces, const QString &code);
// The first district with the code in the province, or null.
const DistrictsInfos *district(const ProvinceInfos *province, const QString &code);

// The branch with the code as the branch box shows it under `province` and `district` (either may
// be null): found in the province's own list or in the district's, named as the province's own list
// names it, with the address the tree gives it (the province's own list first). With no district,
// a branch of the province's own list is read with the first district that lists it. Nothing when
// neither list holds it. A branch kept from the lead and one picked by hand both take it from here,
// so the same branch always shows and sends the same address.
std::optional<BranchInfos> shownBranch(const ProvinceInfos *province, const DistrictsInfos *district, const QString &code);

// What a picker shows at load for the codes it is given (province, district, bottom), each with the
// tree's name, or empty where it is not found: the district is looked up only among the districts of
// the province shown, the ward among the wards of the district shown, and the branch as shownBranch
// does under both; for a branch, also its address. A place the customer cannot see under what is
// shown above it is thus never kept.
struct ShownPlace
{
    std::array<QString, 3> codes;
    std::array<QString, 3> names;
    QString branchAddress;
};

ShownPlace shownPlace(const QList<ProvinceInfos> &tree, const std::array<QString, 3> &codes, Bottom bottom);

} // namespace ekyc::picker
