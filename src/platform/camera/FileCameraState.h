#pragma once

#include "platform/OwnedTemporaryDirectory.h"
#include "platform/camera/FileCameraService.h"

#include <QSet>
#include <QStringList>

namespace ekyc {

// What the file-fed service shares with its controllers, so a controller may outlive the service.
struct FileCameraService::State
{
    struct Camera
    {
        CameraDescription description;
        QString path;
        QStringList scenes; // empty: the pictures lie in `path` itself
        int openings = 0;
    };

    Options options;
    FileCameraFaults faults;
    OwnedTemporaryDirectory output{OwnedTemporaryDirectory::Kind::Camera};
    QList<Camera> cameras;
    QSet<QString> inUse;
    int filesMade = 0;

    // Reads the source's cameras once. Throws CameraException when the source is missing.
    const QList<Camera> &listCameras();
    Camera *find(const QString &name);
    // The source to show for the next opening of `camera`.
    QString nextScene(Camera &camera);
    QString newFilePath(const QString &prefix, const QString &suffix);
    ImageFormatGroup frameFormat() const;
};

} // namespace ekyc
