#pragma once

#include <QString>

#include <QCoro/QCoroTask>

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
    // Only the back-office keys (kro_url, kro_token_key, kro_xcsrf_token) of a configuration text;
    // the other keys are not looked at. Throws as fromJsonText does for these three.
    static HostConfiguration backOfficeFromJsonText(const QString &text);

    // Asks the host for its configuration ("set_config" on `channel`) and prints the answer with the
    // tokens masked. Throws HostConfigurationError when the answer is not a text, and what the
    // channel throws.
    static QCoro::Task<QString> pullText(QString channel);

    // The console form of a configuration text: the back-office tokens, the referrer's code and any
    // member the module does not read (a host may pass more, personal data included) masked, the
    // logo's address shown by its scheme and host only.
    static QString maskedForConsole(const QString &text);
};

} // namespace ekyc
