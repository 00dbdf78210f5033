/*
 * Maps each CardValidationClass to its member name and its user-facing message through one table
 * indexed by the enum's ordinal. message, memberName and textForm all read that table.
 */
#include "analysis/CardValidationClass.h"

#include <array>

namespace ekyc {

namespace {

struct Texts
{
    const char *name;
    const char *message;
};

// Shared by the background class and every cut-edge class; glareOrCover is shared by every
// hand-cover and spotlight class.
constexpr const char *outsideFrame = "Hãy đặt thẻ bên trong khung chụp";
constexpr const char *glareOrCover = "Tránh để thẻ bị chói sáng hoặc che khuất thông tin";

// Rows are in enum order, one per member including invalid_SIDE, because textsOf indexes by
// ordinal. Adding a member means adding its row at the same position.
constexpr std::array<Texts, 27> texts{{
    {"invalid_background", outsideFrame},
    {"valid_front_CCCD", "Mặt trước CCCD hợp lệ"},
    {"valid_back_CCCD", "Mặt sau CCCD hợp lệ"},
    {"valid_front_CMND", "Mặt trước CMND hợp lệ"},
    {"valid_back_CMND", "Mặt sau CMND hợp lệ"},
    {"invalid_hand_cover_CCCD_front", glareOrCover},
    {"invalid_hand_cover_CCCD_back", glareOrCover},
    {"invalid_cut_edge_CCCD_front", outsideFrame},
    {"invalid_cut_edge_CCCD_back", outsideFrame},
    {"invalid_spotlight_CCCD_front", glareOrCover},
    {"invalid_spotlight_CCCD_back", glareOrCover},
    {"invalid_hand_cover_CMND_front", glareOrCover},
    {"invalid_hand_cover_CMND_back", glareOrCover},
    {"invalid_cut_edge_CMND_front", outsideFrame},
    {"invalid_cut_edge_CMND_back", outsideFrame},
    {"invalid_spotlight_CMND_front", glareOrCover},
    {"invalid_spotlight_CMND_back", glareOrCover},
    {"valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ"},
    {"valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ"},
    {"invalid_spotlight_CHIP_front", glareOrCover},
    {"invalid_spotlight_CHIP_back", glareOrCover},
    {"invalid_hand_cover_CHIP_front", glareOrCover},
    {"invalid_hand_cover_CHIP_back", glareOrCover},
    {"invalid_cut_edge_CHIP_front", outsideFrame},
    {"invalid_cut_edge_CHIP_back", outsideFrame},
    {"valid_PASSPORT", "Hộ chiếu hợp lệ"},
    {"invalid_SIDE", "Hãy sử dụng đúng mặt thẻ"},
}};

const Texts &textsOf(CardValidationClass c)
{
    // Example: valid_PASSPORT has ordinal 25, so its row is texts[25].
    const auto i = static_cast<std::size_t>(c);
    // Out-of-range values cannot come from this module; answer with the background texts.
    return i < texts.size() ? texts[i] : texts[0];
}

} // namespace

QString CardValidationClassExt::message(CardValidationClass c)
{
    return QString::fromUtf8(textsOf(c).message);
}

QString memberName(CardValidationClass c)
{
    return QString::fromUtf8(textsOf(c).name);
}

QString textForm(CardValidationClass c)
{
    // Example: invalid_SIDE gives "CardValidationClass.invalid_SIDE".
    return QStringLiteral("CardValidationClass.") + memberName(c);
}

} // namespace ekyc
