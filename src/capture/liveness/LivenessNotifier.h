#pragma once

#include "platform/ChangeNotifier.h"

#include <QString>

namespace ekyc {

// What the two liveness pages share in their root holders: the record button's state and the text
// of the message panel. Every setter notifies, also when the value is unchanged.
class LivenessNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    // Record-button states; 3 is not used.
    enum ButtonState { notReady = 0, ready = 1, recording = 2, processing = 4 };

    using ChangeNotifier::ChangeNotifier;

    int captureButtonState() const { return m_captureButtonState; }
    const QString &livenessMessage() const { return m_livenessMessage; }

    void setSaptureButtonState(int state);
    void setLivenessMessage(const QString &message);
    void clearData();

private:
    int m_captureButtonState = notReady;
    QString m_livenessMessage;
};

} // namespace ekyc
