#pragma once

#include <QRgb>

namespace ekyc::EKycColors {

// The fixed look shared by the controls; the brand colour comes from AppConfig.
constexpr QRgb bodyText = 0xFF2B343D;
constexpr QRgb secondaryText = 0xFF6D767E;
constexpr QRgb hint = 0xFFA7ADB2;
constexpr QRgb error = 0xFFE10700;
constexpr QRgb inputFill = 0xFFE7E6E6;
constexpr QRgb neutralBorder = 0xFFC4C4C4;
constexpr QRgb inactiveStep = 0xFFD0D0D0;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb disabledButton = 0x4CC4C4C4;
constexpr QRgb noBgButton = 0xCCFFFFFF;
constexpr QRgb spinnerArc = 0xFF939393;

} // namespace ekyc::EKycColors
