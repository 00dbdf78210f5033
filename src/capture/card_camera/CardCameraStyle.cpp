/*
 * Builds the two fixed looks of the ID-card camera page; each is an aggregate filled in
 * CardCameraStyle's member order, so reordering that struct's fields would shift these values
 * without a compile error.
 */
#include "capture/card_camera/CardCameraStyle.h"

#include "components/Fonts.h"
#include "platform/Platform.h"

namespace ekyc {

CardCameraStyle CardCameraStyle::flow()
{
    // The two empty members are textFamily and textColor, which per CardCameraStyle selects the
    // flow's own grey text.
    return {QColor::fromRgba(0xFFFFFFFF),
            {},
            {},
            QStringLiteral("./assets/images/ic_back.png"),
            QStringLiteral("./assets/images/ic_capture.png"),
            QStringLiteral("./assets/images/ic_switch_camera.png"),
            QColor::fromRgba(0x19E20600),
            QColor::fromRgba(0xFFFFFFFF),
            QColor::fromRgba(0xFF000000)};
}

CardCameraStyle CardCameraStyle::captureOnly()
{
    // The text family follows the platform; the error border colour has a zero alpha byte in
    // fromRgba's ARGB layout, so it is fully transparent.
    return {QColor::fromRgba(0xCC000000),
            Platform::isIOS() ? Fonts::sfProMedium : Fonts::robotoMedium,
            QColor::fromRgba(0xFFFFFFFF),
            QStringLiteral("./assets/images/ic_back_capture.png"),
            QStringLiteral("./assets/images/ic_capture_green.png"),
            QStringLiteral("./assets/images/ic_switch_camera_white.png"),
            QColor::fromRgba(0xFFFCDDDE),
            QColor::fromRgba(0x00FFFFFF),
            QColor::fromRgba(0xFF000000)};
}

} // namespace ekyc
