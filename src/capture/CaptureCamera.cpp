/*
 * Opens, switches and releases one camera of a capture page, and forwards its frames to the page's
 * handler. Each opening runs as a detached coroutine that holds the camera only through a
 * QPointer, so it stops if the camera is destroyed mid-way. m_releases is a generation counter:
 * release() bumps it, and an opening that sees a new value stops touching state. Controllers are
 * always let go through dispose(), whose coroutine frame owns the unique_ptr until the device is
 * free.
 */
#include "capture/CaptureCamera.h"

#include "core/Module.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/camera/CameraController.h"
#include "platform/camera/CameraService.h"

namespace ekyc {

CaptureCamera::CaptureCamera(QList<CameraDescription> cameras, int index, Setup setup, QObject *parent)
    : QObject(parent)
    , m_cameras(std::move(cameras))
    , m_index(index)
    , m_setup(std::move(setup))
{
}

CaptureCamera::~CaptureCamera()
{
    // The dispose task takes ownership of the controller, so the release finishes after this
    // object is gone.
    if (m_controller)
        fireAndForget(dispose(std::move(m_controller)));
}

std::optional<CameraDescription> CaptureCamera::current() const
{
    // A negative or past-the-end index yields none, and open() then fails with "No camera listed".
    if (m_index < 0 || m_index >= m_cameras.size())
        return std::nullopt;
    return m_cameras[m_index];
}

void CaptureCamera::open()
{
    if (const auto camera = current())
        fireAndForget(opening(this, *camera));
    else
        fail(QStringLiteral("No camera listed"));
}

void CaptureCamera::fail(const QString &cause)
{
    Console::print(m_setup.errorPrefix + cause);
    m_hasFailed = true;
    emit changed();
}

std::optional<CameraDescription> CaptureCamera::switchCamera()
{
    // Switching needs at least two cameras and no opening under way; otherwise the index stays as
    // it is.
    if (m_cameras.size() < 2 || m_isOpening)
        return std::nullopt;
    m_isReady = false;
    emit changed();
    // This toggles between 0 and 1, so any other index (for example 2) goes to 0.
    m_index = m_index == 0 ? 1 : 0;
    open();
    // The returned camera is the newly chosen one, even though its opening has only just started.
    return m_cameras[m_index];
}

QCoro::Task<> CaptureCamera::release()
{
    // Bumping the count makes givenUp() true in any opening that started before this call.
    ++m_releases;
    m_isOpening = false; // an opening under way gives up; the next open starts afresh
    m_isReady = false;
    m_hasFailed = false;
    emit changed();
    if (!m_controller)
        co_return;
    auto releasing = dispose(std::move(m_controller));
    co_await std::move(releasing);
}

QCoro::Task<> CaptureCamera::opening(QPointer<CaptureCamera> self, CameraDescription camera)
{
    if (!self || self->m_isOpening)
        co_return;
    self->m_isOpening = true;
    // This snapshot of the release count is what givenUp() compares against after each await.
    const int releases = self->m_releases;
    // After a release this opening is no longer the camera's: it leaves everything to the next one.
    const auto givenUp = [&] { return !self || self->m_releases != releases; };
    // An already open controller is disposed and awaited first, so the device is free before the
    // new one is created.
    if (self->m_controller) {
        self->m_isReady = false;
        auto releasing = dispose(std::move(self->m_controller));
        co_await std::move(releasing);
        if (givenUp())
            co_return;
    }
    CameraController *controller = nullptr;
    QString failure;
    try {
        CameraService *service = Module::cameraService();
        if (!service)
            throw CameraException(QString::fromLatin1(CameraController::cameraNotFound),
                                  QStringLiteral("No camera service"));
        // The controller is stored on the camera before it is initialised, so a release during
        // initialisation finds it and disposes it.
        self->m_controller = service->createController(self->m_setup.settings(camera));
        controller = self->m_controller.get();
        // Qt drops this connection when either object is destroyed, so a gone camera or controller
        // receives no more signals.
        connect(controller, &CameraController::valueChanged, self, &CaptureCamera::changed);
        auto initialising = controller->initialize();
        co_await std::move(initialising);
    } catch (const std::exception &error) {
        // Every std::exception, including the no-service CameraException above, becomes the
        // failure text; empty text means the opening succeeded.
        failure = QString::fromUtf8(error.what());
    }
    if (givenUp())
        co_return;
    if (failure.isEmpty()) {
        self->m_isReady = true;
        self->m_hasFailed = false;
        emit self->changed();
    } else { // the preview stays empty; another opening tries again
        self->fail(failure);
    }
    // changed() listeners may release the camera, so ownership is checked again before streaming.
    if (givenUp())
        co_return;
    if (self->m_isReady) {
        // The frames go to the page's handler only while this camera is there.
        fireAndForget(controller->startImageStream([self](const CameraImage &frame) {
            if (self && self->m_setup.onFrame)
                self->m_setup.onFrame(frame);
        }));
    }
    // Only an opening that still owns the camera reaches this line; one that gave up leaves the
    // flag to release(), which has already cleared it.
    self->m_isOpening = false;
}

QCoro::Task<> CaptureCamera::dispose(std::unique_ptr<CameraController> controller)
{
    // The controller lives in this coroutine's frame until its dispose completes, and is destroyed
    // when the frame ends.
    auto releasing = controller->dispose();
    co_await std::move(releasing);
}

} // namespace ekyc
