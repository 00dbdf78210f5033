/*
 * Lookups and step arithmetic for the liveness flow. verdict() maps a face-verdict name to a
 * message and a button state. hint() gives the text of a head-turn step. nextStep() and
 * isCentredFace() judge a face by its horizontal percent, with −50 and 50 as the bounds of the
 * centre band.
 */
#include "capture/liveness/LivenessRules.h"

#include "capture/liveness/LivenessNotifier.h"

#include <QHash>

namespace ekyc {

LivenessRules::Verdict LivenessRules::verdict(const QString &name)
{
    // Built on the first call. Only VALID yields ready; each listed obstacle keeps the button at
    // notReady, and COVER and HAND share one message.
    static const QHash<QString, Verdict> table{
        {QStringLiteral("MASK"), {QStringLiteral("Vui lòng bỏ khẩu trang"), LivenessNotifier::notReady}},
        {QStringLiteral("COVER"), {QStringLiteral("Khuôn mặt đang bị che"), LivenessNotifier::notReady}},
        {QStringLiteral("HAND"), {QStringLiteral("Khuôn mặt đang bị che"), LivenessNotifier::notReady}},
        {QStringLiteral("SUNGLASSES"), {QStringLiteral("Vui lòng bỏ kính"), LivenessNotifier::notReady}},
        {QStringLiteral("TWO_FACE"),
         {QStringLiteral("Xuất hiện nhiều khuôn mặt trong hình"), LivenessNotifier::notReady}},
        {QStringLiteral("SMALL_FACE"),
         {QStringLiteral("Vui lòng tiến sát mặt vào khung hình"), LivenessNotifier::notReady}},
        {QStringLiteral("VALID"), {QStringLiteral("Vui lòng ấn nút quay"), LivenessNotifier::ready}},
        {QStringLiteral("NO_FACE"),
         {QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình"), LivenessNotifier::notReady}},
    };
    return table.value(name, Verdict{QString(), LivenessNotifier::notReady});
}

QString LivenessRules::hint(int step)
{
    if (step < 0)
        return QStringLiteral("Vui lòng để chính giữa khuôn mặt");
    switch (step) {
    case 1: return QStringLiteral("Vui lòng quay mặt sang trái");
    case 2: return QStringLiteral("Vui lòng quay mặt sang phải");
    case 3: return QStringLiteral("Vui lòng giữ nguyên khuôn mặt");
    default: return QString();
    }
}

// Below step 3 the result depends only on percent, not on the current step. From −1 (set when
// recording starts), a valid frame at −70 gives 2, at 70 gives 3 and at 0 gives 1, and step 2 with
// percent 0 goes back to 1.
int LivenessRules::nextStep(int step, bool valid, double percent)
{
    if (!valid || step >= 3)
        return step;
    if (percent < -50)
        return 2;
    if (percent > 50)
        return 3;
    return 1;
}

// Uses the same band in which nextStep returns 1, so a centred face is exactly a valid frame that
// would put the step at 1.
bool LivenessRules::isCentredFace(int step, bool valid, double percent)
{
    return valid && step < 3 && percent >= -50 && percent <= 50;
}

} // namespace ekyc
