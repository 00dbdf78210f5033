/*
 * Decodes a special-number search answer whose data holds one offer list per length. The lists
 * table pairs each "vipN" key with its member. fromJson uses it to decode all thirteen lists in
 * one loop, and byLength uses it to pick a list by index. Both rely on the table running from 3 to
 * 15 with no gap.
 */
#include "api/models/response/SearchSpecialAccountResponseModel.h"

#include "api/models/JsonReader.h"

#include <utility>

namespace ekyc {

namespace {

using Data = SearchSpecialAccountResponseModel::Data;
using DataItem = SearchSpecialAccountResponseModel::DataItem;

// The length of vip3, the table's first entry; byLength subtracts it to get an index.
constexpr int shortestLength = 3;
constexpr std::pair<const char *, QList<DataItem> Data::*> lists[] = {
    {"vip3", &Data::vip3}, {"vip4", &Data::vip4}, {"vip5", &Data::vip5}, {"vip6", &Data::vip6},
    {"vip7", &Data::vip7}, {"vip8", &Data::vip8}, {"vip9", &Data::vip9}, {"vip10", &Data::vip10},
    {"vip11", &Data::vip11}, {"vip12", &Data::vip12}, {"vip13", &Data::vip13}, {"vip14", &Data::vip14},
    {"vip15", &Data::vip15},
};

} // namespace

DataItem DataItem::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    DataItem item;
    item.account = r.text("account");
    item.onlineFeeAmount = r.text("onlineFeeAmount");
    item.offlineFeeAmount = r.text("offlineFeeAmount");
    item.feeCurrency = r.text("feeCurrency");
    item.vatAmount = r.number("vatAmount"); // a whole number is taken as the same amount
    item.vipCode = r.text("vipCode");
    return item;
}

const QList<DataItem> &Data::byLength(int length) const
{
    // Precondition 3 to 15: with thirteen entries, 16 is the first length past the table.
    Q_ASSERT(length >= shortestLength && length < shortestLength + int(std::size(lists)));
    // For length 7 the index is 7 - 3 = 4, which is the "vip7" entry.
    return this->*lists[length - shortestLength].second;
}

Data Data::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    Data d;
    for (const auto &[key, member] : lists)
        d.*member = r.list<DataItem>(key);
    return d;
}

SearchSpecialAccountResponseModel SearchSpecialAccountResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    SearchSpecialAccountResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    // Required::All applies here, unlike the Path requirement of the OTP answers.
    static_cast<BaseResponseModel &>(m) = readEnvelope(r, Required::All);
    return m;
}

nlohmann::ordered_json SearchSpecialAccountResponseModel::DataItem::toJson() const
{
    return {{"account", account.toStdString()},
            {"onlineFeeAmount", onlineFeeAmount.toStdString()},
            {"offlineFeeAmount", offlineFeeAmount.toStdString()},
            {"feeCurrency", feeCurrency.toStdString()},
            {"vatAmount", vatAmount},
            {"vipCode", vipCode.toStdString()}};
}

} // namespace ekyc
