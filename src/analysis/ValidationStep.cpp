/*
 * Gives each validation step its enum-qualified name; any step other than CARDFRONT reads as
 * CARDBACK.
 */
#include "analysis/ValidationStep.h"

namespace ekyc {

QString textForm(ValidationStep step)
{
    return step == ValidationStep::CARDFRONT ? QStringLiteral("ValidationStep.CARDFRONT")
                                             : QStringLiteral("ValidationStep.CARDBACK");
}

} // namespace ekyc
