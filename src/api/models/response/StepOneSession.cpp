/*
 * Reads and writes the eight session fields shared by the step-one answers. readSession and
 * writeSession use the same key order, so a decoded session encodes with its keys in that order.
 */
#include "api/models/response/StepOneSession.h"

#include "api/models/JsonReader.h"

namespace ekyc {

void StepOneSession::readSession(const JsonReader &r)
{
    jwt = r.text("jwt");
    sessionToConfirmed = r.text("sessionToConfirmed");
    phoneInput = r.text("phoneInput");
    phoneDB = r.text("phoneDB");
    phoneT24 = r.text("phoneT24");
    lastStep = r.text("lastStep");
    type = r.text("type");
    // The only boolean of the eight; the fallback false matches the member's default.
    showData = r.boolean("showData", false);
}

void StepOneSession::writeSession(nlohmann::ordered_json &map) const
{
    // operator[] overwrites a key the map already holds in place and appends any new key at the
    // end.
    map["jwt"] = jwt.toStdString();
    map["sessionToConfirmed"] = sessionToConfirmed.toStdString();
    map["phoneInput"] = phoneInput.toStdString();
    map["phoneDB"] = phoneDB.toStdString();
    map["phoneT24"] = phoneT24.toStdString();
    map["lastStep"] = lastStep.toStdString();
    map["type"] = type.toStdString();
    map["showData"] = showData;
}

} // namespace ekyc
