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
    showData = r.boolean("showData", false);
}

} // namespace ekyc
