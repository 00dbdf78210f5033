#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace ekyc {

// Answer of register, update-phone and the final-OTP request. Every member is required.
struct StepOneResponseModel
{
    struct Data
    {
        QString jwt;
        QString sessionToConfirmed;
        QString phoneInput;
        QString phoneDB;
        QString phoneT24;
        QString lastStep;
        QString type;
        bool showData = false;

        static Data fromJson(const nlohmann::json &map);
    };

    QString status;
    QString code;
    QString message;
    Data data;

    static StepOneResponseModel fromJson(const nlohmann::json &map);
};

} // namespace ekyc
