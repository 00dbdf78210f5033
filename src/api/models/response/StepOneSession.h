#pragma once

#include <QString>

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
};

} // namespace ekyc
