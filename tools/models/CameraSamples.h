#pragma once

#include <QImage>
#include <QList>
#include <QSize>

namespace ekyc::models {

// Upright frames for the file-fed camera of the demo: ID cards lying in the card screens' window, and
// the astronaut's face turning its head for the liveness screens.
class CameraSamples
{
public:
    // Portrait frames of the High preset as the customer sees them.
    static constexpr QSize frameSize{720, 1280};

    // `card` on a table, filling the window of the card screens on phone-shaped screens.
    static QImage cardFrame(const QImage &card);

    // The astronaut's face in the middle of the frame, its head turned by `turn` (-1 full left,
    // 0 straight, 1 full right; left and right as the customer turns, seen in the preview's mirror):
    // the face is rotated about the vertical axis through the nose and drawn in perspective.
    static QImage faceFrame(const QImage &astronaut, double turn);

    // The turns of the face camera's loop, one per frame at 30 frames a second: straight ahead, a turn
    // to the left and back, a turn to the right and back, each held long enough for the throttled
    // face check to see it.
    static QList<double> faceTurns();
};

} // namespace ekyc::models
