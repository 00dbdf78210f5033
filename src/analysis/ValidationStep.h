#pragma once

#include <QString>

namespace ekyc {

enum class ValidationStep { CARDFRONT, CARDBACK };

QString toString(ValidationStep step);

} // namespace ekyc
