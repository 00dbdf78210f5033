#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <span>

namespace ekyc::models {

struct StandInClass
{
    const char *name;
    int r, g, b;

    QColor colour() const { return QColor(r, g, b); }
};

// Stand-ins for the bank's face-liveness and ID-card classifiers. Input [1, 224, 224, 3], raw
// 0..255 RGB; output 0 holds softmax scores whose highest entry is the class whose colour below
// is nearest to the image's mean colour. A picture painted in a class's colour (within about 60 per
// channel) reads as that class.
class StandInClassifier
{
public:
    static constexpr int inputSize = 224;

    static QByteArray write(std::span<const StandInClass> classes);
};

// Output order of the face-liveness model. VALID is about the mean colour of the sample face crop, so
// ordinary face pictures read as VALID.
inline constexpr std::array<StandInClass, 5> faceLivenessClasses{{
    {"VALID", 140, 120, 100},
    {"HAND", 0, 200, 0},
    {"MASK", 60, 140, 255},
    {"SUNGLASSES", 0, 0, 0},
    {"COVER", 255, 255, 0},
}};

// Output order of the ID-card model (the card classes 0..25). Colours are points of the grid
// {0, 128, 255}^3, so any two classes are at least 127 apart; mid-grey (a busy scene) is background.
inline constexpr std::array<StandInClass, 26> cardClasses{{
    {"invalid_background", 128, 128, 128},
    {"valid_front_CCCD", 128, 128, 255},
    {"valid_back_CCCD", 255, 128, 255},
    {"valid_front_CMND", 128, 255, 128},
    {"valid_back_CMND", 255, 128, 128},
    {"invalid_hand_cover_CCCD_front", 255, 128, 0},
    {"invalid_hand_cover_CCCD_back", 128, 0, 0},
    {"invalid_cut_edge_CCCD_front", 0, 0, 128},
    {"invalid_cut_edge_CCCD_back", 0, 0, 255},
    {"invalid_spotlight_CCCD_front", 255, 255, 255},
    {"invalid_spotlight_CCCD_back", 255, 255, 0},
    {"invalid_hand_cover_CMND_front", 255, 0, 0},
    {"invalid_hand_cover_CMND_back", 255, 0, 128},
    {"invalid_cut_edge_CMND_front", 0, 128, 128},
    {"invalid_cut_edge_CMND_back", 0, 128, 255},
    {"invalid_spotlight_CMND_front", 128, 255, 0},
    {"invalid_spotlight_CMND_back", 0, 255, 0},
    {"valid_front_chip", 128, 255, 255},
    {"valid_back_chip", 255, 255, 128},
    {"invalid_spotlight_CHIP_front", 0, 255, 128},
    {"invalid_spotlight_CHIP_back", 0, 255, 255},
    {"invalid_hand_cover_CHIP_front", 255, 0, 255},
    {"invalid_hand_cover_CHIP_back", 128, 0, 128},
    {"invalid_cut_edge_CHIP_front", 128, 0, 255},
    {"invalid_cut_edge_CHIP_back", 128, 128, 0},
    {"valid_PASSPORT", 0, 128, 0},
}};

// Asset names the analysis code loads.
inline const QString faceDetectorAsset = QStringLiteral("models/face_detection_back.tflite");
inline const QString faceLivenessAsset =
    QStringLiteral("models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite");
inline const QString cardLivenessAsset =
    QStringLiteral("models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite");

} // namespace ekyc::models
