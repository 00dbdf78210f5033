#pragma once

#include "api/models/response/BaseResponseModel.h"

#include <QList>


namespace ekyc {

// Answer of a special-number search: offers grouped by length. Every envelope key is required.
struct SearchSpecialAccountResponseModel : BaseResponseModel
{
    struct DataItem
    {
        QString account;
        QString onlineFeeAmount; // a number as text; "0" means free
        QString offlineFeeAmount;
        QString feeCurrency;
        double vatAmount = 0.0;
        QString vipCode;

        static DataItem fromJson(const nlohmann::json &map);
        nlohmann::ordered_json toJson() const;
    };

    struct Data
    {
        // vip3 holds the offers of 3 characters, …, vip15 those of 15.
        QList<DataItem> vip3, vip4, vip5, vip6, vip7, vip8, vip9, vip10, vip11, vip12, vip13, vip14, vip15;

        // The list of offers of `length` characters (3 to 15).
        const QList<DataItem> &byLength(int length) const;

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static SearchSpecialAccountResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
