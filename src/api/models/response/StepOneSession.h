#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace ekyc {

class JsonReader;

// What the registration and the first OTP confirmation answer about the customer's session.
struct StepOneSession
{
    QString jwt;
    QString sessionToConfirmed;
    QString phoneInput;
    QString phoneDB;
    QString phoneT24;
    QString lastStep;
    QString type;
    bool showData = false;

    // Reads the eight keys in this order.
    void readSession(const JsonReader &r);
    // The eight keys in the same order, after what `map` holds already.
    void writeSession(nlohmann::ordered_json &map) const;
};

} // namespace ekyc
