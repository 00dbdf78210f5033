#pragma once

#include "analysis/tflite/Interpreter.h"

#include <QString>

#include <memory>

namespace ekyc {

// The model files of the analysis, in the module's asset folder (AssetDirectory), and their loading.
class ModelAssets
{
public:
    static inline const QString faceDetector = QStringLiteral("models/face_detection_back.tflite");
    static inline const QString faceLiveness =
        QStringLiteral("models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite");
    static inline const QString cardLiveness =
        QStringLiteral("models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite");

    // Throws tflite::ModelError when the file cannot be loaded.
    static std::shared_ptr<tflite::Interpreter> load(const QString &assetName);
};

} // namespace ekyc
