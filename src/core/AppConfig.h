#pragma once

#include "platform/camera/CameraControllerSettings.h"

#include <QColor>
#include <QString>

#include <optional>

namespace ekyc {

// The host's settings for this run. Never stored: a new process starts empty and the host configures
// the module again.
class AppConfig
{
public:
    using Text = std::optional<QString>;

    static AppConfig &instance();

    AppConfig(const AppConfig &) = delete;
    AppConfig &operator=(const AppConfig &) = delete;

    // Overwrites all eleven settings, nulls included. A logo that is null or does not start with
    // "http" becomes the default logo address.
    void setConfig(Text logo, Text color, Text deviceType, Text partnerCode, Text referralCode,
                   Text campaignId, std::optional<double> logoRatio, Text kroUrl, Text kroTokenKey,
                   Text kroXCsrfToken, Text env);
    // Overwrites only the three back-office settings.
    void setConfigKro(Text kroUrl, Text kroTokenKey, Text kroXCsrfToken);

    // Brand colour; green 0xFF4CAF50 when none is held or its text cannot be read.
    QColor getColor() const;

    // How the ID-card and the liveness screens open their camera (audio off, default image format).
    static CameraControllerSettings getCameraController(const CameraDescription &description);
    static CameraControllerSettings getCameraControllerLiveness(const CameraDescription &description);

    const Text &logo() const { return _logo; }
    const Text &color() const { return _color; }
    const Text &deviceType() const { return _deviceType; }
    const Text &partnerCode() const { return _partnerCode; }
    const Text &referralCode() const { return _referralCode; }
    const Text &campaignId() const { return _campaignId; }
    std::optional<double> logoRatio() const { return _logoRatio; }
    const Text &env() const { return _env; }
    const Text &kroUrl() const { return _kroUrl; }
    const Text &kroTokenKey() const { return _kroTokenKey; }
    const Text &kroXCsrfToken() const { return _kroXCsrfToken; }

    static constexpr QRgb defaultColor = 0xFF4CAF50;

private:
    AppConfig() = default;

    static QColor _getColorFromHex(const QString &hexColor);
    void printKroLines() const;

    Text _logo;
    Text _color;
    Text _deviceType;
    Text _partnerCode;
    Text _referralCode;
    Text _campaignId;
    std::optional<double> _logoRatio;
    Text _env;
    Text _kroUrl;
    Text _kroTokenKey;
    Text _kroXCsrfToken;
};

} // namespace ekyc
