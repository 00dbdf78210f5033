/*
 * Decodes the card-offer answer. The response's fromJson reads the "data" object, whose "cards"
 * list becomes one EKycCard per entry, and each card's "descriptionNew" blocks go through
 * DescriptionNew::fromJson. The data is decoded before the envelope is assigned. Only
 * DescriptionNew catches DecodeError; any other decoding failure propagates out of fromJson.
 */
#include "api/models/response/CardInfoResponseModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

DescriptionNew DescriptionNew::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    try {
        DescriptionNew block;
        block.content = r.textList("content");
        block.title = r.text("title");
        return block;
    } catch (const DecodeError &) {
        // Nothing read before the failure is kept: an empty title and content replace the partial
        // block.
        return {};
    }
}

EKycCard EKycCard::fromJson(const nlohmann::json &map)
{
    // Every key is read in this order; those not kept are read only to check their type.
    const JsonReader r(map);
    EKycCard card;
    card.descriptionNew = r.list<DescriptionNew>("descriptionNew");
    card.cardType = r.text("cardType");
    card.title = r.text("title");
    r.text("subTitle");
    card.urlImg = r.text("urlImg");
    card.description = r.rawList("description");
    for (const char *key : {"subTitleNewCard", "descriptionInfoCard", "subTitleInfoCard", "instructionLink"})
        r.text(key);
    return card;
}

CardInfoResponseModel::Data CardInfoResponseModel::Data::fromJson(const nlohmann::json &map)
{
    return {JsonReader(map).list<EKycCard>("cards")};
}

CardInfoResponseModel CardInfoResponseModel::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    CardInfoResponseModel m;
    m.data = Data::fromJson(r.object("data"));
    // Assigns only the base subobject, so the data decoded above stays intact.
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

nlohmann::ordered_json DescriptionNew::toJson() const
{
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (const QString &text : content)
        texts.push_back(text.toStdString());
    return {{"title", title.toStdString()}, {"content", texts}};
}

} // namespace ekyc
