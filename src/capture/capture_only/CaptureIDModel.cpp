/*
 * Reads the six fields of a parse answer through JsonReader into a CaptureIDModel, which the front
 * and back fromJson functions wrap as their own types.
 */
#include "capture/capture_only/CaptureIDModel.h"

#include "api/models/JsonReader.h"

namespace ekyc {

CaptureIDModel CaptureIDModel::read(const nlohmann::json &object)
{
    const JsonReader json(object);
    CaptureIDModel model;
    model.errorType = json.text("errorType");
    model.errorDetail = json.text("errorDetail");
    model.statusCode = json.integer("statusCode");
    model.statusMessage = json.text("statusMessage");
    model.statusMessageKey = json.text("statusMessageKey");
    model.cifNo = json.text("cifNo");
    return model;
}

} // namespace ekyc
