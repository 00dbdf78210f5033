#pragma once

#include "api/models/response/BaseResponseModel.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace ekyc {

// One titled block of a card's description. A malformed block is kept empty rather than failing
// the whole card list.
struct DescriptionNew
{
    QString title;
    QStringList content;

    static DescriptionNew fromJson(const nlohmann::json &map);
    // "title", then "content".
    nlohmann::ordered_json toJson() const;

    bool operator==(const DescriptionNew &) const = default;
};

// One debit card offered to the customer.
struct EKycCard
{
    QString cardType; // the code sent back as the chosen card
    QString title;
    QString urlImg; // file name of the card image
    QList<DescriptionNew> descriptionNew;
    QJsonArray description; // as the backend sent it (texts in practice)

    static EKycCard fromJson(const nlohmann::json &map);

    bool operator==(const EKycCard &) const = default;
};

// Answer of cardInfo.
struct CardInfoResponseModel : BaseResponseModel
{
    struct Data
    {
        QList<EKycCard> lstCard; // read from "cards"

        static Data fromJson(const nlohmann::json &map);
    };

    Data data;

    static CardInfoResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
