#pragma once

#include "api/models/response/ProvinceResponseModel.h"

#include <array>

namespace ekyc::picker {

// What sits below the district in a picker: a ward of the district shown, or a branch, which the
// branch box offers from the province's own list or from the list of the district shown.
enum class Bottom { Ward, Branch };

// What a picker shows at load for the codes it is given (province, district, bottom): each code
// found in the tree with the tree's name, or empty where nothing matches; for a branch, its address.
// The district is found in any province; the last match wins, a branch of a province's own list over
// one of a district's.
struct ShownPlace
{
    std::array<QString, 3> codes;
    std::array<QString, 3> names;
    QString branchAddress;
};

ShownPlace shownPlace(const QList<ProvinceInfos> &tree, const std::array<QString, 3> &codes, Bottom bottom);

} // namespace ekyc::picker
