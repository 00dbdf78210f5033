// Feeds arbitrary bytes to every backend answer decoder: each must either build its model or throw
// DecodeError, never crash or throw anything else.
#include "api/models/JsonReader.h"
#include "api/models/response/BaseResponseModel.h"
#include "api/models/response/CaptureBackResponseModel.h"
#include "api/models/response/CaptureFrontResponseModel.h"
#include "api/models/response/CaptureLivenessResponseModel.h"
#include "api/models/response/CardInfoResponseModel.h"
#include "api/models/response/DAOResponseModel.h"
#include "api/models/response/FinishResponseModel.h"
#include "api/models/response/LeadInfoResponseModel.h"
#include "api/models/response/LeadInfoResponseModel41.h"
#include "api/models/response/ProvinceResponseModel.h"
#include "api/models/response/SearchSpecialAccountResponseModel.h"
#include "api/models/response/SelectAccountResponseModel.h"
#include "api/models/response/StepOneConfirmOTPResponseModel.h"
#include "api/models/response/StepOneResponseModel.h"
#include "api/models/response/StepTwoUnSelectSpecialAccountResponseModal.h"

#include <cstddef>
#include <cstdint>

using namespace ekyc;

namespace {

// Each model's fromJson must return or throw DecodeError; any other exception escapes
// LLVMFuzzerTestOneInput, and the fuzzer reports that as a crash. The model itself is thrown away.
template<typename Model>
void decode(const nlohmann::json &object)
{
    try {
        (void)Model::fromJson(object);
    } catch (const DecodeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    nlohmann::json object;
    // Bytes that parseObject rejects end the run with 0, so the model decoders below only ever see
    // what parsed.
    try {
        object = JsonReader::parseObject(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const DecodeError &) {
        return 0;
    }
    // Every decoder gets the same object in turn. Because decode swallows DecodeError per model,
    // one model's rejection never stops the rest from being tried.
    decode<BaseResponseModel>(object);
    decode<StepOneResponseModel>(object);
    decode<StepOneConfirmOTPResponseModel>(object);
    decode<CaptureFrontResponseModel>(object);
    decode<CaptureBackResponseModel>(object);
    decode<CaptureLivenessResponseModel>(object);
    decode<LeadInfoResponseModel41>(object);
    decode<LeadInfoResponseModel>(object);
    decode<ProvinceResponseModel>(object);
    decode<CardInfoResponseModel>(object);
    decode<DAOResponseModel>(object);
    decode<SearchSpecialAccountResponseModel>(object);
    decode<SelectAccountResponseModel>(object);
    decode<StepTwoUnSelectSpecialAccountResponseModal>(object);
    // FinishResponseModel is tried on its own because its decoded model must also survive
    // toJsonString. A DecodeError from either call is swallowed; anything else escapes.
    try {
        // The result text must be writable for whatever decoded.
        (void)FinishResponseModel::fromJson(object).toJsonString();
    } catch (const DecodeError &) {
    }
    return 0;
}
