/*
 * Gives each face verdict a name, an English message and a Vietnamese message from one switch. The
 * three public accessors each take one field of its result, and textForm puts the enum's name in
 * front of the verdict name. Values that match no case leave the switch and get the INVALID texts.
 */
#include "analysis/FaceValidationClass.h"

namespace ekyc {

namespace {

// Holds pointers to string literals, which live for the whole program, so returning it by value
// copies no text.
struct Texts
{
    const char *name;
    const char *en;
    const char *vn;
};

Texts textsOf(FaceValidationClass c)
{
    // HAND, MASK, SUNGLASSES and COVER share these texts and differ only in their names.
    static constexpr const char *unobstructedEn = "Make sure your face is unobstructed";
    static constexpr const char *unobstructedVn = "Đảm bảo khuôn mặt không bị che khuất ";
    switch (c) {
    case FaceValidationClass::VALID: return {"VALID", "Valid Face", "Khuôn mặt hợp lệ"};
    case FaceValidationClass::HAND: return {"HAND", unobstructedEn, unobstructedVn};
    case FaceValidationClass::MASK: return {"MASK", unobstructedEn, unobstructedVn};
    case FaceValidationClass::SUNGLASSES: return {"SUNGLASSES", unobstructedEn, unobstructedVn};
    case FaceValidationClass::COVER: return {"COVER", unobstructedEn, unobstructedVn};
    case FaceValidationClass::NO_FACE:
        return {"NO_FACE", "No face detected", "Không xác định được khuôn mặt"};
    case FaceValidationClass::SMALL_FACE:
        return {"SMALL_FACE", "Please move your face closer to the oval", "Đưa mặt lại gần khung chụp"};
    case FaceValidationClass::BIG_FACE:
        return {"BIG_FACE", "Please move your face further from the oval", "Đưa mặt ra xa khung chụp"};
    case FaceValidationClass::TWO_FACE:
        return {"TWO_FACE", "Make sure there is only 1 face in the frame",
                "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"};
    case FaceValidationClass::NO_FACE_FRONT:
        return {"NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"};
    case FaceValidationClass::NO_FACE_RIGHT: return {"NO_FACE_RIGHT", "Turn right", "Quay phải"};
    case FaceValidationClass::NO_FACE_LEFT: return {"NO_FACE_LEFT", "Turn left", "Quay trái"};
    case FaceValidationClass::MISS_TRACKING_FACE:
        return {"MISS_TRACKING_FACE", "Please keep your face within the oval", "Giữ khuôn mặt trong khung chụp"};
    case FaceValidationClass::DEEPFAKE: return {"DEEPFAKE", "Invalid Face", "Khuôn mặt không hợp lệ"};
    case FaceValidationClass::CLOSE_EYES: return {"CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"};
    // INVALID breaks out so it shares the fallback return with values outside the enum.
    case FaceValidationClass::INVALID:
        break;
    }
    return {"INVALID", "InValid Face", "Không tồn tại"};
}

} // namespace

// Each accessor decodes its literal as UTF-8, which the Vietnamese texts need for their letters
// outside ASCII.
QString FaceValidationClassExt::enMessage(FaceValidationClass c)
{
    return QString::fromUtf8(textsOf(c).en);
}

QString FaceValidationClassExt::vnMessage(FaceValidationClass c)
{
    return QString::fromUtf8(textsOf(c).vn);
}

QString FaceValidationClassExt::name(FaceValidationClass c)
{
    return QString::fromUtf8(textsOf(c).name);
}

// A value outside the enum gives FaceValidationClass.INVALID.
QString textForm(FaceValidationClass c)
{
    return QStringLiteral("FaceValidationClass.") + FaceValidationClassExt::name(c);
}

} // namespace ekyc
