// Starts the module as a host app does, answers its configuration pull on "config", and exits 0 once
// step one shows its first frame.
#include <module/ModuleEntry.h>
#include <platform/AppShell.h>
#include <platform/HostBridge.h>
#include <platform/MissingPluginException.h>
#include <platform/Navigator.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// The same JSON text answers every set_config pull and is also pushed over the bridge once the
// module paints its first frame.
const QString configuration = QStringLiteral(
    R"({"partner_code":"PACKAGE","color":"#4CAF50","device_type":"MOBILE","env":"dev","screen_id":"/step_one"})");
const QString stepOneText = QStringLiteral("Nhập số CMND / CCCD");

// Returns 1 so main can `return fail(...)` before the event loop runs, when exit() alone would
// have no loop to end.
int fail(const char *message)
{
    std::fprintf(stderr, "package host: %s\n", message);
    QCoreApplication::exit(1);
    return 1;
}

// Searches every label under the host window, not just the module's widget. A hidden label holding
// the text does not count.
bool showsStepOne(QWidget *window)
{
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().contains(stepOneText))
            return true;
    }
    return false;
}

// More than one colour: the frame was painted, not left blank.
bool painted(QWidget *window)
{
    // Samples every fourth pixel each way. A 390x844 window gives 98 columns by 211 rows, and any
    // sample that differs from pixel (0,0) counts as painted.
    const QImage frame = window->grab().toImage();
    const QRgb first = frame.pixel(0, 0);
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            if (frame.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt requires this attribute to be set before the QApplication is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    // The module's pictures come with its libraries.
    if (!QFile::exists(QStringLiteral(":/assets/images/ic_back.png")))
        return fail("the module's images are not linked in");

    // A fixed phone-sized window with a margin-free layout, so the module's widget fills it.
    QWidget window;
    window.setFixedSize(390, 844);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();

    ekyc::HostBridge bridge;
    // Step one only counts once the module has pulled its configuration at least once.
    int pulls = 0;
    // Any other method on "config" is met with MissingPluginException.
    bridge.setMethodCallHandler(QStringLiteral("config"), [&pulls](const ekyc::MethodCall &call) -> QCoro::Task<ekyc::EncodableValue> {
        if (call.method != QLatin1String("set_config"))
            throw ekyc::MissingPluginException(call.method, QStringLiteral("config"));
        ++pulls;
        co_return ekyc::EncodableValue(configuration);
    });

    // QPointer, so the poll sees null if the shell is destroyed.
    QPointer<ekyc::AppShell> shell;
    std::optional<QCoro::Task<ekyc::EncodableValue>> pushing;
    auto start = [&]() -> QCoro::Task<> {
        auto starting = ekyc::startModule();
        // A failed start ends the run at once, rather than waiting for the 30 s timeout.
        try {
            shell = co_await std::move(starting);
        } catch (const std::exception &error) {
            fail(error.what());
            co_return;
        }
        layout->addWidget(shell);
        // The host hands the configuration over once the module shows its first frame.
        shell->postFrame([&] {
            pushing = bridge.invokeMethod(QStringLiteral("config"), QStringLiteral("set_config"), configuration);
        });
    };
    QCoro::Task<> starting = start();

    QTimer poll;
    // Every 50 ms, checks that the shell exists, the configuration was pulled, the top route is
    // /step_one and the label is visible.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shell || pulls == 0)
            return;
        const ekyc::Route *top = shell->navigator().top();
        if (!top || top->settings().name != QStringLiteral("/step_one") || !showsStepOne(&window))
            return;
        // The blank-frame check waits for the next frame. The poll stops at once, so this callback
        // is posted only once.
        shell->postFrame([&window] {
            if (!painted(&window)) {
                fail("step one's frame is blank");
                return;
            }
            std::printf("package host: step one shown\n");
            QCoreApplication::exit(0);
        });
        poll.stop();
    });
    poll.start(50);
    // If success or failure comes first, exit() ends the loop and this timer never fires.
    QTimer::singleShot(30000, [] { fail("step one did not show within 30 s"); });
    return app.exec();
}
