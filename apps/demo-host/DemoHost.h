#pragma once

#include "HostConfiguration.h"

#include "platform/AppShell.h"
#include "platform/HostBridge.h"

#include <QDir>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

#include <memory>

namespace ekyc {
class CameraService;
}

namespace ekyc::demo {

// A phone-sized window that embeds the module the way a phone app does: it answers the module's
// configuration pulls, prints what the module reports, agrees to close requests (but keeps the view
// after the ID card's front, for the back) and closes on the module's dismiss request.
class DemoHost : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        HostConfiguration configuration;
        // Also push the configuration on "config" once the module shows its first frame.
        bool pushConfiguration = false;
        // Where a PNG of the window goes after each navigation and at exit.
        std::optional<QDir> screenshots;
        // The cameras the module sees; none when unset.
        std::shared_ptr<CameraService> cameraService;
        // Replaces the bank's base URLs of every environment (a sandbox backend, a test server).
        std::optional<QString> backendUrl;
        // The window's fixed size, a phone's screen in device-independent pixels.
        QSize windowSize = QSize(390, 844);
    };

    explicit DemoHost(Options options, QWidget *parent = nullptr);

    QCoro::Task<> start();
    // The last screenshot, when screenshots are on.
    void saveExitScreenshot();
    // The module's root widget once started.
    AppShell *shell() const { return shell_; }

signals:
    // Every call the module made on a host channel, with its arguments as text, after it was answered.
    void hostCalled(const QString &channel, const QString &method, const QString &arguments);
    // A page drew its first frame after a navigation (after its screenshot, when those are on); the
    // label is the screenshot's: the route without its slash, "root" for "/".
    void pageShown(const QString &label);

private:
    void installHandlers();
    QCoro::Task<> pushConfiguration();
    void saveScreenshot(const QString &label);

    Options options_;
    HostBridge bridge_;
    QPointer<AppShell> shell_;
    int screenshotCount_ = 0;
};

} // namespace ekyc::demo
