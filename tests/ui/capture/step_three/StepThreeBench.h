#pragma once

#include "CaptureBench.h"

#include <QColor>

namespace ekyc::test {

// Colours the stand-in card model reads as these classes.
namespace CardColours {
inline const QColor validFront{128, 255, 255};  // valid_front_chip
inline const QColor validBack{255, 255, 128};   // valid_back_chip
inline const QColor glare{255, 255, 255};       // invalid_spotlight_CCCD_front
inline const QColor background{128, 128, 128};  // invalid_background
inline const QColor cutEdge{0, 0, 128};         // invalid_cut_edge_CCCD_front
} // namespace CardColours

// The module with the capture layer, started on a file-fed camera whose pictures are cards of one
// colour, its bank addresses on the sandbox's ID-upload scenario.
class StepThreeBench : public CaptureBench
{
public:
    struct Camera
    {
        // Empty: the folder is the only camera; else a lens folder name such as "front-270".
        QString folder;
        QColor card;
        // When given, each opening of the camera shows the next of these cards instead.
        QList<QColor> scenes;
    };

    explicit StepThreeBench(QList<Camera> cameras = {{QString(), CardColours::validFront}},
                            FileCameraFaults faults = {});

    // Picks the sandbox's answer for the uploads (the partnerCode header).
    void answerUploadsWith(const QString &partnerCode);

    QStringList routeNames() const;

    // Taps the middle of the named child of the top page.
    void tap(const QString &objectName);
    // Waits until the top camera page has a frame to judge.
    bool waitForFrame();
};

} // namespace ekyc::test
