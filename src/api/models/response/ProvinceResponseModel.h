#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace ekyc {

// The address tree of the pickers: provinces, their districts and wards, and branches hanging at
// province and at district level.
struct BranchInfos
{
    QString branchName;
    QString branchCode;
    QString branchType;
    QString branchAddress;

    static BranchInfos fromJson(const nlohmann::json &map);
    nlohmann::ordered_json toJson() const;
};

struct WardsInfos
{
    QString wardName;
    QString wardCode;
    QString wardType;
    QString wardId;

    static WardsInfos fromJson(const nlohmann::json &map);
    nlohmann::ordered_json toJson() const;
};

struct DistrictsInfos
{
    QString districtName;
    QString districtCode;
    QString districtType;
    QList<WardsInfos> wardsInfos;
    QList<BranchInfos> branchInfos;

    static DistrictsInfos fromJson(const nlohmann::json &map);
    nlohmann::ordered_json toJson() const;
};

struct ProvinceInfos
{
    QString provinceName;
    QString provinceCode;
    QString provinceType;
    QList<DistrictsInfos> districtsInfos;
    QList<BranchInfos> branchInfos;

    static ProvinceInfos fromJson(const nlohmann::json &map);
    nlohmann::ordered_json toJson() const;
};

// Answer of the two province lists. Not an envelope: it has no path and no request id.
struct ProvinceResponseModel
{
    struct Data
    {
        QList<ProvinceInfos> provinceInfos;

        static Data fromJson(const nlohmann::json &map);
        nlohmann::ordered_json toJson() const;
    };

    QString status;
    QString code;
    QString message;
    Data data;

    static ProvinceResponseModel fromJson(const nlohmann::json &map);
    // Each level gives its fields under their keys in declaration order, lists as lists.
    nlohmann::ordered_json toJson() const;
};

} // namespace ekyc
