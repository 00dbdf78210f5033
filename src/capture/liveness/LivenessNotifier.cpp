/*
 * Every write to the button state or the message is followed by a notification. clearData resets
 * both fields and notifies once, not twice.
 */
#include "capture/liveness/LivenessNotifier.h"

namespace ekyc {

void LivenessNotifier::setSaptureButtonState(int state)
{
    m_captureButtonState = state;
    notifyListeners();
}

void LivenessNotifier::setLivenessMessage(const QString &message)
{
    m_livenessMessage = message;
    notifyListeners();
}

void LivenessNotifier::clearData()
{
    m_captureButtonState = notReady;
    m_livenessMessage.clear();
    notifyListeners();
}

} // namespace ekyc
