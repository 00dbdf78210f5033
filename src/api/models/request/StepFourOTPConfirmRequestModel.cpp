/*
 * Writes the final OTP confirmation body as compact JSON: sessionToConfirmed, then otp, both as
 * strings.
 */
#include "api/models/request/StepFourOTPConfirmRequestModel.h"

#include "api/models/request/RequestJson.h"

namespace ekyc {

QString StepFourOTPConfirmRequestModel::toJson() const
{
    using namespace requestjson;
    Object o = Object::object();
    o["sessionToConfirmed"] = text(sessionToConfirmed);
    o["otp"] = text(otp);
    return dump(o);
}

} // namespace ekyc
