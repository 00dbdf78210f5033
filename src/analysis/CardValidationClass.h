#pragma once

#include <QString>

#include <optional>

namespace ekyc {

// Ordinals 0 to 25 are the ID-card classifier's output indices; invalid_SIDE comes only from the
// side rule of the card check.
enum class CardValidationClass {
    invalid_background,
    valid_front_CCCD,
    valid_back_CCCD,
    valid_front_CMND,
    valid_back_CMND,
    invalid_hand_cover_CCCD_front,
    invalid_hand_cover_CCCD_back,
    invalid_cut_edge_CCCD_front,
    invalid_cut_edge_CCCD_back,
    invalid_spotlight_CCCD_front,
    invalid_spotlight_CCCD_back,
    invalid_hand_cover_CMND_front,
    invalid_hand_cover_CMND_back,
    invalid_cut_edge_CMND_front,
    invalid_cut_edge_CMND_back,
    invalid_spotlight_CMND_front,
    invalid_spotlight_CMND_back,
    valid_front_chip,
    valid_back_chip,
    invalid_spotlight_CHIP_front,
    invalid_spotlight_CHIP_back,
    invalid_hand_cover_CHIP_front,
    invalid_hand_cover_CHIP_back,
    invalid_cut_edge_CHIP_front,
    invalid_cut_edge_CHIP_back,
    valid_PASSPORT,
    invalid_SIDE,
};

// Number of classes the card classifier scores (all members but invalid_SIDE).
inline constexpr int cardClassifierClassCount = 26;

class CardValidationClassExt
{
public:
    static QString message(CardValidationClass c);
};

// The member identifier, e.g. "valid_front_chip".
QString memberName(CardValidationClass c);
// "<Enum>.<member>", e.g. "CardValidationClass.valid_front_chip". Not named toString: QtTest looks that name up.
QString textForm(CardValidationClass c);

} // namespace ekyc
