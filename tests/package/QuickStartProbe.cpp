// Watches the quick start from inside its process: exits 0 once the module's step one shows, painted,
// and 1 at once when something the host should see is wrong.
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
bool painted(QWidget *window)
{
    const QImage frame = window->grab().toImage();
    const QRgb first = frame.pixel(0, 0);
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            if (frame.pixel(x, y) != first)
                return true;
    return false;
}

void watch()
{
    // The module's pictures come with its libraries.
    if (!QFile::exists(QStringLiteral(":/assets/images/ic_back.png"))) {
        fail("the module's images are not linked in");
        return;
    }
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        ekyc::AppShell *shell = moduleView();
        if (!shell || !showsStepOne(shell))
            return;
        poll->stop();
        QWidget *window = shell->window();
        shell->postFrame([window] {
            if (!painted(window)) {
                fail("step one's frame is blank");
                return;
            }
            std::printf("package host: step one shown\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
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
