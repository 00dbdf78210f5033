/*
 * Holds the host's configuration in one shared instance. setConfig stores every field, putting the
 * settings' default logo in place of one that is missing or does not start with "http", and prints
 * each field to the console, masking secrets and cutting the picture address to its origin;
 * setConfigKro replaces and prints only the three kro fields. getColor parses the stored colour as
 * hex and falls back to defaultColor, and the camera helpers choose resolution presets.
 */
#include "core/AppConfig.h"

#include "core/SecretMask.h"
#include "core/Settings.h"
#include "platform/Console.h"
#include "platform/Platform.h"

#include <QLocale>

#include <stdexcept>

namespace ekyc {

namespace {

class HexFormatError : public std::runtime_error
{
public:
    // The message names the text that failed, after '#' was removed and any alpha was added.
    explicit HexFormatError(const QString &text)
        : std::runtime_error(QStringLiteral("FormatException: Invalid radix-16 number: %1").arg(text).toStdString())
    {
    }
};

QString shown(const AppConfig::Text &value)
{
    // A missing value prints as "null".
    return value ? *value : QStringLiteral("null");
}

QString shownSecret(const AppConfig::Text &value)
{
    return value ? SecretMask::value(*value) : QStringLiteral("null");
}

// The host's picture address may carry the customer's data in its path and query.
QString shownPicture(const AppConfig::Text &value)
{
    return value ? SecretMask::origin(*value) : QStringLiteral("null");
}

// Doubles print the way the host's side writes them: 2 as "2.0", 1.5 as "1.5".
QString shown(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("null");
    // 2 gives "2" and becomes "2.0"; 1.5 stays "1.5"; 1e+20 keeps its exponent without ".0".
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QLatin1String(".0");
    return text;
}

void printLine(const char *field, const QString &value)
{
    Console::print(QStringLiteral("    %1 = %2;").arg(QLatin1String(field), value));
}

bool isHexDigits(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

} // namespace

AppConfig &AppConfig::instance()
{
    static AppConfig config;
    return config;
}

void AppConfig::setConfig(Text logo, Text color, Text deviceType, Text partnerCode, Text referralCode,
                          Text campaignId, std::optional<double> logoRatio, Text kroUrl, Text kroTokenKey,
                          Text kroXCsrfToken, Text env)
{
    // "https" addresses also pass, since they start with "http".
    if (!logo || !logo->startsWith(QLatin1String("http")))
        logo = Settings::current().defaultLogoUrl;

    _logo = std::move(logo);
    _color = std::move(color);
    _deviceType = std::move(deviceType);
    _partnerCode = std::move(partnerCode);
    _referralCode = std::move(referralCode);
    _campaignId = std::move(campaignId);
    _logoRatio = logoRatio;
    _env = std::move(env);
    _kroUrl = std::move(kroUrl);
    _kroTokenKey = std::move(kroTokenKey);
    _kroXCsrfToken = std::move(kroXCsrfToken);

    Console::print(QStringLiteral("SET-CONFIG"));
    printLine("_logo", shownPicture(_logo));
    printLine("_color", shown(_color));
    printLine("_deviceType", shown(_deviceType));
    printLine("_partnerCode", shown(_partnerCode));
    // The referrer's code names a person, as it does in the bodies.
    printLine("_referralCode", shownSecret(_referralCode));
    printLine("_campaignId", shown(_campaignId));
    printLine("_logoRatio", shown(_logoRatio));
    printLine("_env", shown(_env));
    // The kro lines print exactly as setConfigKro prints them.
    printKroLines();
    Console::print(QStringLiteral("   "));
    Console::print(QStringLiteral("    "));
}

void AppConfig::setConfigKro(Text kroUrl, Text kroTokenKey, Text kroXCsrfToken)
{
    _kroUrl = std::move(kroUrl);
    _kroTokenKey = std::move(kroTokenKey);
    _kroXCsrfToken = std::move(kroXCsrfToken);

    Console::print(QStringLiteral("SET-CONFIG"));
    printKroLines();
    Console::print(QStringLiteral("    "));
}

void AppConfig::printKroLines() const
{
    printLine("_kroUrl", shown(_kroUrl));
    printLine("_kroTokenKey", shownSecret(_kroTokenKey));
    printLine("_kroXCsrfToken", shownSecret(_kroXCsrfToken));
}

QColor AppConfig::getColor() const
{
    // No stored colour falls back to defaultColor without logging.
    if (!_color)
        return QColor::fromRgba(defaultColor);
    try {
        return _getColorFromHex(*_color);
    } catch (const HexFormatError &error) {
        Console::print(QString::fromStdString(error.what()));
        return QColor::fromRgba(defaultColor);
    }
}

QColor AppConfig::_getColorFromHex(const QString &hexColor)
{
    QString hex = hexColor;
    hex.remove(QLatin1Char('#'));
    // "#1A2B3C" becomes "FF1A2B3C", a fully opaque colour in AARRGGBB order.
    if (hex.size() == 6)
        hex.prepend(QLatin1String("FF"));
    // Any other length, such as the 3 digits of "#FFF", silently gives defaultColor.
    if (hex.size() != 8)
        return QColor::fromRgba(defaultColor);
    // Only the digits themselves: toUInt alone would also take "0x", "+" and blanks.
    if (!isHexDigits(hex))
        throw HexFormatError(hex);
    // Eight hex digits always fit the 32-bit ARGB value that fromRgba reads.
    return QColor::fromRgba(hex.toUInt(nullptr, 16));
}

CameraControllerSettings AppConfig::getCameraController(const CameraDescription &description)
{
    // The ID card wants detail: iPhones, and a platform that cannot be told, get the 1080p class,
    // other phones 720p.
    const bool android = Platform::current() == Platform::Android;
    return {description, android ? ResolutionPreset::High : ResolutionPreset::VeryHigh, false};
}

CameraControllerSettings AppConfig::getCameraControllerLiveness(const CameraDescription &description)
{
    // Liveness capture uses High on every platform.
    return {description, ResolutionPreset::High, false};
}

} // namespace ekyc
