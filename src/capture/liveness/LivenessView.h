#pragma once

#include "platform/camera/CameraController.h"
#include "platform/camera/CameraPreview.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace ekyc {

class CircularSpinner;
class CountdownText;
class EKycMediumText;
class InkWell;

// The recording page's picture, shared by both liveness pages: the camera preview behind the face
// overlay, the count-down and record button at the bottom, the close button and the message panel
// at the top. It only shows what it is given and reports taps. A screen reader hears each new
// message as it comes, and no count-down tick.
class LivenessView : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        // Null, or not ready: the preview layer stays empty.
        CameraController *controller = nullptr;
        bool isCameraReady = false;
        int countdown = 7;
        int captureButtonState = 0;
        QString livenessMessage;
    };

    explicit LivenessView(QWidget *parent = nullptr);

    void configure(const State &state);

    InkWell *recordButton() const { return m_record; }
    InkWell *switchButton() const { return m_switch; }
    InkWell *closeButton() const { return m_close; }
    QString countdownText() const;
    QString messageText() const;
    bool showsPreview() const { return m_preview != nullptr; }
    bool showsSpinner() const;
    // The record-button state the button looks like.
    int shownButtonState() const { return m_buttonState; }

signals:
    void recordTapped();
    void switchTapped();
    void closeTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    int buttonRowTop() const;
    void placeCountdown();

    QPointer<CameraPreview> m_preview;
    QLabel *m_faceOverlay;
    CountdownText *m_countdown;
    InkWell *m_record;
    QLabel *m_recordImage;
    CircularSpinner *m_spinner;
    InkWell *m_switch;
    InkWell *m_close;
    EKycMediumText *m_message;
    QWidget *m_messagePanel;
    int m_buttonState = -1;
};

} // namespace ekyc
