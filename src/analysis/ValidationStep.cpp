#include "analysis/ValidationStep.h"

namespace ekyc {

QString toString(ValidationStep step)
{
    return step == ValidationStep::CARDFRONT ? QStringLiteral("ValidationStep.CARDFRONT")
                                             : QStringLiteral("ValidationStep.CARDBACK");
}

} // namespace ekyc
