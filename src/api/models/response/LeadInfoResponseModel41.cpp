/*
 * Decodes the get-lead answer for step 4.1. The "data" object is read key by key in a fixed order,
 * keeping only isEtb, gender, the address block, isUseCurAddress and uses. The envelope is then
 * assigned into the base part.
 */
#include "api/models/response/LeadInfoResponseModel41.h"

#include "api/models/JsonReader.h"

namespace ekyc {

LeadInfoResponseModel41::Data LeadInfoResponseModel41::Data::fromJson(const nlohmann::json &map)
{
    // Every key is read in this order; those not kept are read only to check their type.
    const JsonReader r(map);
    Data d;
    // Read as an integer here, not as text as in the leadInfo record.
    r.integer("id");
    for (const char *key : {"lastStepName", "type", "channel"})
        r.text(key);
    d.isEtb = r.text("isEtb");
    for (const char *key : {"daoSale", "t24FullName", "status", "phone", "pid", "email", "dob"})
        r.text(key);
    d.gender = r.text("gender");
    r.text("fullName");
    d.readAddresses(r);
    // Checked as a boolean and dropped.
    r.boolean("isUSCitizen", false);
    d.isUseCurAddress = r.boolean("isUseCurAddress", true);
    d.uses = r.text("uses");
    for (const char *key : {"createdDate", "updatedDate", "pidIssueDate", "pidIssueLoc"})
        r.text(key);
    return d;
}

LeadInfoResponseModel41 LeadInfoResponseModel41::fromJson(const nlohmann::json &map)
{
    const JsonReader r(map);
    LeadInfoResponseModel41 m;
    m.data = Data::fromJson(r.object("data"));
    static_cast<BaseResponseModel &>(m) = readEnvelope(r);
    return m;
}

} // namespace ekyc
