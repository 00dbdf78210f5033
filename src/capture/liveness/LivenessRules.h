#pragma once

#include <QString>

namespace ekyc {

// The liveness pages' tables: what a face verdict says to the customer and does to the record
// button, and the head-turn hints while recording.
class LivenessRules
{
public:
    LivenessRules() = delete;

    struct Verdict
    {
        QString message;
        int buttonState;
    };

    // By the verdict's name; an unknown name empties the message and disables the button.
    static Verdict verdict(const QString &name);
    // The hint of a head-turn step: negative centre, 1 left, 2 right, 3 hold still, else none.
    static QString hint(int step);
    // The step after a detection while recording. Only valid frames move it, and step 3 is final.
    static int nextStep(int step, bool valid, double percent);
    // Whether a detection is a centred, valid face taken while the hints have not ended.
    static bool isCentredFace(int step, bool valid, double percent);

    static constexpr int recordingSeconds = 7;
};

} // namespace ekyc
