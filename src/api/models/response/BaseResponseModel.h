#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace ekyc {

class JsonReader;

// The envelope every backend answer carries at its top level.
struct BaseResponseModel
{
    QString status;
    QString code;
    QString message;
    QString path;
    QString requestId;

    static BaseResponseModel fromJson(const nlohmann::json &map);
    // The five keys in the order above.
    nlohmann::ordered_json toJson() const;

protected:
    // Which envelope keys fail the decoding when absent; the others default to the empty text.
    enum class Required { None, Path, All };
    static BaseResponseModel readEnvelope(const JsonReader &reader, Required required = Required::None);
};

} // namespace ekyc
