// Watches the quick start from inside its process: exits 0 once the module's step one shows, painted
// (and, when the host was given a camera on its command line, once the capture-only front page shows
// that camera's frames), and 1 at once when something the host should see is wrong.
#include <ekyc/platform/AppShell.h>
#include <ekyc/platform/Navigator.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

const QString stepOneText = QStringLiteral("Nhập số CMND / CCCD");

void fail(const char *message)
{
    std::fprintf(stderr, "package host: %s\n", message);
    QCoreApplication::exit(1);
}

ekyc::AppShell *moduleView()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *shell = window->findChild<ekyc::AppShell *>())
            return shell;
    }
    return nullptr;
}

bool showsStepOne(ekyc::AppShell *shell)
{
    const ekyc::Route *top = shell->navigator().top();
    if (!top || top->settings().name != QStringLiteral("/step_one"))
        return false;
    for (const QLabel *label : shell->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().contains(stepOneText))
            return true;
    }
    return false;
}

// More than one colour: the frame was painted, not left blank.
bool painted(QWidget *widget)
{
    const QImage frame = widget->grab().toImage();
    const QRgb first = frame.pixel(0, 0);
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            if (frame.pixel(x, y) != first)
                return true;
    return false;
}

void succeed(const char *message)
{
    std::printf("package host: %s\n", message);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// The camera's live picture, once a frame has come (black before).
QWidget *cameraPreview(ekyc::AppShell *shell)
{
    for (QWidget *widget : shell->findChildren<QWidget *>()) {
        if (widget->inherits("ekyc::CameraPreview") && widget->isVisible() && painted(widget))
            return widget;
    }
    return nullptr;
}

// The capture-only front page opens the module's first camera.
void watchCamera(ekyc::AppShell *shell)
{
    shell->navigator().pushNamed(QStringLiteral("/capture_front_id"));
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, shell] {
        if (!cameraPreview(shell))
            return;
        poll->stop();
        succeed("the camera's frames shown");
    });
    poll->start(50);
}

void watch()
{
    // The module's pictures come with its libraries.
    if (!QFile::exists(QStringLiteral(":/assets/images/ic_back.png"))) {
        fail("the module's images are not linked in");
        return;
    }
    // The quick start's one argument names its camera.
    const bool withCamera = QCoreApplication::arguments().size() > 1;
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, withCamera] {
        ekyc::AppShell *shell = moduleView();
        if (!shell || !showsStepOne(shell))
            return;
        poll->stop();
        QWidget *window = shell->window();
        shell->postFrame([window, shell, withCamera] {
            if (!painted(window)) {
                fail("step one's frame is blank");
                return;
            }
            if (withCamera)
                watchCamera(shell);
            else
                succeed("step one shown");
        });
    });
    poll->start(50);
}

// Runs while the host's QApplication is being made, so it waits for the event loop to start.
void startWatching()
{
    QMetaObject::invokeMethod(qApp, &watch, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatching)
