#pragma once

#include "capture/NewestUpload.h"
#include "platform/ChangeNotifier.h"

#include <QString>

namespace ekyc {

// What the two liveness pages share in their root holders: the record button's state, the text of
// the message panel and which video upload is current. Every setter notifies, also when the value is
// unchanged.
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

    // Taken when a recording ends: what follows (the upload, its answer, the host) acts only while
    // this is the newest upload, the customer has not left its page and the module is open.
    NewestUpload::Ticket startUpload() { return m_uploads.start(this); }
    // The customer left the page: the running upload's answer, when it comes, changes nothing.
    void cancelUpload() { m_uploads.cancel(); }

private:
    int m_captureButtonState = notReady;
    QString m_livenessMessage;
    NewestUpload m_uploads;
};

} // namespace ekyc
