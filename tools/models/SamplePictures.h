#pragma once

#include "StandInClassifier.h"

#include <QImage>

namespace ekyc::models {

// Pictures that drive the stand-in classifiers: ID cards painted in a card class's colour, and a
// face crop that the face detector finds and the liveness stand-in reads as VALID.
class SamplePictures
{
public:
    // An 856 x 540 card (ID-1 proportions) whose every large crop keeps the class colour.
    static QImage card(const StandInClass &cardClass, bool front);

    // The astronaut photo's face with some margin; its mean colour is the VALID colour.
    static QImage faceCrop(const QImage &astronaut);
};

} // namespace ekyc::models
