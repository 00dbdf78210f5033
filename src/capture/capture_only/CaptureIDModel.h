#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace ekyc {

// The part of a back-office parse answer the module reads: a status code of 0 means the side was
// accepted. A missing or null key takes its default; a value of another type throws DecodeError.
struct CaptureIDModel
{
    QString errorType;
    QString errorDetail;
    qint64 statusCode = 0;
    QString statusMessage;
    QString statusMessageKey;
    QString cifNo;

protected:
    static CaptureIDModel read(const nlohmann::json &object);
};

struct CaptureFrontIDModel : CaptureIDModel
{
    static CaptureFrontIDModel fromJson(const nlohmann::json &object) { return {read(object)}; }
};

struct CaptureBackIDModel : CaptureIDModel
{
    static CaptureBackIDModel fromJson(const nlohmann::json &object) { return {read(object)}; }
};

} // namespace ekyc
