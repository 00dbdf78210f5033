#pragma once

#include <QString>

namespace ekyc {

enum class ValidationStep { CARDFRONT, CARDBACK };

// "<Enum>.<member>", e.g. "ValidationStep.CARDFRONT". Not named toString: QtTest looks that name up.
QString textForm(ValidationStep step);

} // namespace ekyc
