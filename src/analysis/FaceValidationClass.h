#pragma once

#include <QString>

namespace ekyc {

// Face verdicts; the ordinals are fixed (INVALID only keeps the ones after it in place).
enum class FaceValidationClass {
    VALID,
    HAND,
    MASK,
    SUNGLASSES,
    COVER,
    INVALID,
    NO_FACE,
    SMALL_FACE,
    BIG_FACE,
    TWO_FACE,
    NO_FACE_FRONT,
    NO_FACE_RIGHT,
    NO_FACE_LEFT,
    MISS_TRACKING_FACE,
    DEEPFAKE,
    CLOSE_EYES,
};

// Values outside the members get the texts of INVALID.
class FaceValidationClassExt
{
public:
    static QString enMessage(FaceValidationClass c);
    static QString vnMessage(FaceValidationClass c);
    static QString name(FaceValidationClass c);
};

// "<Enum>.<member>", e.g. "FaceValidationClass.NO_FACE". Not named toString: QtTest looks that name up.
QString textForm(FaceValidationClass c);

} // namespace ekyc
