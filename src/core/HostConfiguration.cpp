/*
 * Parses the host's configuration JSON into a HostConfiguration, asks the host for that text, and
 * masks it for the console. parseObject bounds the nesting and turns parser failures into
 * HostConfigurationError without echoing the input. readText and readRatio then read each key, so
 * one wrongly typed text key fails the whole read, while a wrongly typed ratio does not.
 */
#include "core/HostConfiguration.h"

#include "core/JsonInput.h"
#include "core/SecretMask.h"
#include "platform/Console.h"
#include "platform/MethodChannel.h"

#include <nlohmann/json.hpp>

namespace ekyc {

namespace {

using Json = nlohmann::json;

// Absent keys and JSON null both give nullopt; a number or any other non-string throws and names
// the key, e.g. "color": 5 throws "\"color\" must be a string or null".
HostConfiguration::Text readText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw HostConfigurationError(std::string("\"") + key + "\" must be a string or null");
    return QString::fromStdString(it->get<std::string>());
}

// Unlike readText this never throws: e.g. "logo_ratio": "2" reads as 1.0, while 1.5 reads as 1.5.
std::optional<double> readRatio(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        return 1.0;
    return it->get<double>();
}

// The configuration text as a JSON object; throws HostConfigurationError when it is not one.
Json parseObject(const QString &text)
{
    const std::string utf8 = text.toStdString();
    try {
        // The depth check runs on the raw text before parsing, so a text that nests too deeply is
        // refused before the parser recurses into it.
        JsonInput::checkDepth(utf8);
    } catch (const JsonInputError &error) {
        // Rethrown as the configuration's own error type, so callers catch a single type for every
        // bad configuration.
        throw HostConfigurationError(error.what());
    }
    Json object;
    try {
        object = Json::parse(utf8);
    } catch (const Json::parse_error &error) {
        // The parser's own message quotes the input, which may hold a token.
        throw HostConfigurationError("configuration is not JSON (at byte " + std::to_string(error.byte) + ")");
    }
    // Refuses valid JSON that is not an object, such as an array or a bare string.
    if (!object.is_object())
        throw HostConfigurationError("configuration is not a JSON object");
    return object;
}

void readBackOffice(const Json &object, HostConfiguration &config)
{
    config.kroUrl = readText(object, "kro_url");
    config.kroTokenKey = readText(object, "kro_token_key");
    config.kroXCsrfToken = readText(object, "kro_xcsrf_token");
}

} // namespace

// Keys are read in this order, so the first wrongly typed key among them throws; keys not listed
// here are ignored.
HostConfiguration HostConfiguration::fromJsonText(const QString &text)
{
    const Json object = parseObject(text);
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
    readBackOffice(object, config);
    return config;
}

HostConfiguration HostConfiguration::backOfficeFromJsonText(const QString &text)
{
    HostConfiguration config;
    // Every member other than the three back-office ones stays null.
    readBackOffice(parseObject(text), config);
    return config;
}

QCoro::Task<QString> HostConfiguration::pullText(QString channel)
{
    Console::print(QStringLiteral("EKYC SET-CONFIG start version " EKYC_MODULE_VERSION));
    // Built apart from the co_await: GCC 12 destroys temporaries of a co_await expression twice.
    MethodChannel host(channel);
    auto pulling = host.invokeMethod(QStringLiteral("set_config"));
    const EncodableValue reply = co_await std::move(pulling);
    Console::print(QStringLiteral("SET-CONFIG result ")
                   + maskedForConsole(reply.isString() ? reply.toString() : reply.toDisplayString()));
    if (!reply.isString())
        throw HostConfigurationError("the configuration reply is not a text");
    co_return reply.toString();
}

QString HostConfiguration::maskedForConsole(const QString &text)
{
    // The table of members shown is built once, on first use, and shared by every later call.
    static const SecretMask::Shown shown = [] {
        SecretMask::Shown members;
        for (const char *name : {"partner_code", "color", "device_type", "campaign_id", "logo_ratio", "env", "screen_id",
                                 "kro_url"})
            members.insert(QLatin1String(name), SecretMask::Printed::AsIs);
        // The picture's address may carry the customer's data in its path and query.
        members.insert(QStringLiteral("logo"), SecretMask::Printed::AsOrigin);
        return members;
    }();
    // Every member not in the table is masked, among them kro_token_key, kro_xcsrf_token and
    // referral_code.
    return SecretMask::jsonMembersExcept(text, shown);
}

} // namespace ekyc
