#pragma once

#include "platform/camera/CameraControllerSettings.h"
#include "platform/camera/CameraDescription.h"
#include "platform/camera/CameraImage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace ekyc {

class CameraController;

// The camera of a capture page: opens the chosen one and streams its frames, switches between the
// first two, and releases it. A controller being let go is handed to a task of its own that keeps it
// until the device is free, whatever happens to its page; the camera still open when this goes is
// released that way too. A camera that cannot be had (none listed, no service, refused or failed
// opening) is printed with its cause and reported by hasFailed(), for the page to tell the customer.
class CaptureCamera : public QObject
{
    Q_OBJECT
public:
    // What a page shows in its error area while its camera cannot be had.
    static inline const QString cannotOpenText =
        QStringLiteral("Không thể mở camera, vui lòng kiểm tra quyền truy cập camera");

    struct Setup
    {
        // The controller settings the page uses for a camera.
        std::function<CameraControllerSettings(const CameraDescription &)> settings;
        // Every frame of the open camera.
        std::function<void(const CameraImage &)> onFrame;
        // Start of the console line of a camera that fails to open.
        QString errorPrefix;
    };

    CaptureCamera(QList<CameraDescription> cameras, int index, Setup setup, QObject *parent = nullptr);
    ~CaptureCamera() override;

    // The open controller; it stays after a failed initialisation, not ready.
    CameraController *controller() const { return m_controller.get(); }
    bool isReady() const { return m_isReady; }
    // The last opening found no camera or failed; until an opening succeeds or the camera is
    // released.
    bool hasFailed() const { return m_hasFailed; }
    int index() const { return m_index; }
    // The chosen camera; none when the list has none at the index.
    std::optional<CameraDescription> current() const;

    // Opens the chosen camera in place of the open one. A request while one is opening is dropped.
    void open();
    // Chooses and opens the other of the first two cameras: the camera now chosen, or none when
    // there is nothing to switch to or a camera is still opening (the preview and whoever follows
    // the camera keep the same one).
    std::optional<CameraDescription> switchCamera();
    // Lets go of the camera and waits until the device is free; an opening under way gives up.
    // Safe when none is open.
    QCoro::Task<> release();

signals:
    // Readiness, the controller or its value changed.
    void changed();

private:
    static QCoro::Task<> opening(QPointer<CaptureCamera> self, CameraDescription camera);
    static QCoro::Task<> dispose(std::unique_ptr<CameraController> controller);
    void fail(const QString &cause);

    QList<CameraDescription> m_cameras;
    int m_index;
    Setup m_setup;
    std::unique_ptr<CameraController> m_controller;
    bool m_isReady = false;
    bool m_hasFailed = false;
    bool m_isOpening = false;
    // Counts the releases, so that an opening started before one gives up.
    int m_releases = 0;
};

} // namespace ekyc
