#pragma once

#include <QString>

#include <optional>

namespace ekyc::demo {

// The host's configuration file: a JSON object (keys "partner_code", "color", "device_type", "logo",
// "referral_code", "campaign_id", "logo_ratio", "env", "screen_id", "kro_url", "kro_token_key",
// "kro_xcsrf_token"), handed to the module as the text it was read as.
struct HostConfiguration
{
    QString text;

    // Nothing, with `error` set, when the file cannot be read or holds no JSON object.
    static std::optional<HostConfiguration> load(const QString &path, QString *error);
};

} // namespace ekyc::demo
