#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace ekyc {

class HostConfigurationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The configuration text a host sends on "config": a JSON object whose keys all hold a string or null,
// except "logo_ratio" (a number; any other JSON type reads as 1.0). Absent and null keys read as null.
struct HostConfiguration
{
    using Text = std::optional<QString>;

    Text partnerCode;
    Text color;
    Text deviceType;
    Text logo;
    Text referralCode;
    Text campaignId;
    std::optional<double> logoRatio;
    Text env;
    Text screenId;
    Text kroUrl;
    Text kroTokenKey;
    Text kroXCsrfToken;

    // Throws HostConfigurationError when the text is not a JSON object or a key has the wrong type.
    static HostConfiguration fromJsonText(const QString &text);

    // The console form of a configuration text, with the back-office tokens masked.
    static QString maskedForConsole(const QString &text);
};

} // namespace ekyc
