#include "core/HostConfiguration.h"

#include "core/JsonInput.h"
#include "core/SecretMask.h"

#include <nlohmann/json.hpp>

namespace ekyc {

namespace {

using Json = nlohmann::json;

HostConfiguration::Text readText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw HostConfigurationError(std::string("\"") + key + "\" must be a string or null");
    return QString::fromStdString(it->get<std::string>());
}

std::optional<double> readRatio(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        return 1.0;
    return it->get<double>();
}

} // namespace

HostConfiguration HostConfiguration::fromJsonText(const QString &text)
{
    const std::string utf8 = text.toStdString();
    try {
        JsonInput::checkDepth(utf8);
    } catch (const JsonInputError &error) {
        throw HostConfigurationError(error.what());
    }
    Json object;
    try {
        object = Json::parse(utf8);
    } catch (const Json::parse_error &error) {
        // The parser's own message quotes the input, which may hold a token.
        throw HostConfigurationError("configuration is not JSON (at byte " + std::to_string(error.byte) + ")");
    }
    if (!object.is_object())
        throw HostConfigurationError("configuration is not a JSON object");

    HostConfiguration config;
    config.partnerCode = readText(object, "partner_code");
    config.color = readText(object, "color");
    config.deviceType = readText(object, "device_type");
    config.logo = readText(object, "logo");
    config.referralCode = readText(object, "referral_code");
    config.campaignId = readText(object, "campaign_id");
    config.logoRatio = readRatio(object, "logo_ratio");
    config.env = readText(object, "env");
    config.screenId = readText(object, "screen_id");
    config.kroUrl = readText(object, "kro_url");
    config.kroTokenKey = readText(object, "kro_token_key");
    config.kroXCsrfToken = readText(object, "kro_xcsrf_token");
    return config;
}

QString HostConfiguration::maskedForConsole(const QString &text)
{
    return SecretMask::jsonMembers(text, {QStringLiteral("kro_token_key"), QStringLiteral("kro_xcsrf_token")});
}

} // namespace ekyc
