#pragma once

#include "CameraFrames.h"
#include "analysis/ImageUtils.h"
#include "analysis/ModelAssets.h"
#include "analysis/SdkConfig.h"
#include "platform/AssetDirectory.h"

#include <QDir>
#include <QPainter>

// Model assets and pictures of the build tree, and screens laid out as the capture screens do.
namespace AnalysisFixtures {

inline QString buildDir()
{
    return qEnvironmentVariable("EKYC_BUILD_DIR");
}

inline void useBuildAssets()
{
    ekyc::AssetDirectory::setPath(buildDir() + QStringLiteral("/assets"));
}

inline QImage sample(const QString &name)
{
    return QImage(buildDir() + QStringLiteral("/assets/samples/") + name);
}

inline QImage astronaut()
{
    return QImage(buildDir() + QStringLiteral("/model-inputs/astronaut.png"));
}

inline const QSizeF screen{400, 800};
// Where the masks land in an upright 720 x 1280 picture on that screen.
inline const QRect livenessCrop{40, 277, 640, 726};
inline const QRect cardCrop{66, 336, 589, 365};

inline ekyc::SdkConfig livenessScreen(ekyc::CameraDescription camera = {QStringLiteral("front"),
                                                                       ekyc::CameraLensDirection::front, 270})
{
    return {screen, {0, 173, 400, 454}, ekyc::ValidationStep::CARDFRONT, camera};
}

inline ekyc::SdkConfig cardScreen(ekyc::ValidationStep step,
                                  ekyc::CameraDescription camera = {QStringLiteral("back"),
                                                                    ekyc::CameraLensDirection::back, 90})
{
    return {screen, {16, 210, 368, 228}, step, camera};
}

// An upright 720 x 1280 picture of `background` with `pictures` drawn into their rectangles.
inline QImage upright(QColor background, const QList<std::pair<QImage, QRect>> &pictures = {})
{
    QImage image(720, 1280, QImage::Format_RGBA8888);
    image.fill(background);
    QPainter painter(&image);
    for (const auto &[picture, rect] : pictures)
        painter.drawImage(rect, picture);
    return image;
}

// What an Android camera with this sensor orientation delivers for the upright picture.
inline ekyc::CameraImage sensorFrame(const QImage &upright, int sensorOrientation)
{
    return CameraFrames::yuv420(ekyc::ImageUtils::rotate(upright, 360 - sensorOrientation), 0, 2);
}

} // namespace AnalysisFixtures
