#pragma once

#include "platform/camera/CameraImage.h"
#include "platform/camera/CameraService.h"

#include <QString>

#include <memory>

namespace ekyc {

// Failures a test or the demo can make the file-fed camera report. They apply to every controller
// of the service from the next operation on.
struct FileCameraFaults
{
    bool failOpen = false;           // initialize: access refused
    bool busy = false;               // initialize: the device is in use
    bool failStill = false;          // takePicture
    bool failStartRecording = false; // startVideoRecording
    bool failStopRecording = false;  // stopVideoRecording: the recording is lost
    bool noFile = false;             // takePicture and stopVideoRecording name a file that is gone
};

// A camera service that shows files instead of a sensor: for hosts without a camera, tests and the demo.
//
// A pictures source is a folder. When it has subfolders named after a lens ("back", "front",
// "external", optionally followed by "-" and the sensor orientation, e.g. "front-270"), each is one
// camera, backs listed first; otherwise the folder is one camera with the options' lens and
// orientation. A camera's folder holds its pictures, or subfolders holding scenes: each opening of
// that camera shows the next scene (so the demo's card screens find the front, then the back).
// A video source is one camera showing the file's frames.
//
// Frames are the pictures scaled to cover the preset's size turned upright, delivered at the set
// rate on Clock::current(), turned back by the sensor orientation, in the platform's format unless
// one is set. Stills are JPEG files with the EXIF orientation; recordings are H.264 MP4 files of
// the upright pictures shown. A camera opened by one controller is busy for the others.
class FileCameraService : public CameraService
{
public:
    enum class Kind { Pictures, Video };

    struct Options
    {
        Kind kind = Kind::Pictures;
        QString source;
        CameraLensDirection lensDirection = CameraLensDirection::back;
        int sensorOrientation = 90;
        // unknown: YUV 4:2:0, or BGRA 8888 on iOS.
        ImageFormatGroup format = ImageFormatGroup::unknown;
        int framesPerSecond = 30;
    };

    explicit FileCameraService(Options options);
    ~FileCameraService() override;

    QCoro::Task<QList<CameraDescription>> availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraControllerSettings &settings) override;

    FileCameraFaults &faults();
    // Where stills and recordings are written: a private folder of this process, "ekyc-camera-XXXXXX"
    // under the temporary folder, removed with the service (or at the module's next start when the
    // process was killed).
    QString outputDirectory() const;

    struct State;

    // "files:DIR" (a folder of pictures) or "video:FILE" (a video file's frames); null for any other
    // choice.
    static std::unique_ptr<FileCameraService> fromChoice(const QString &choice);

private:
    std::shared_ptr<State> state_;
};

} // namespace ekyc
