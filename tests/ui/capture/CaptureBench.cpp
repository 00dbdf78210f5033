/*
 * Runs the module on a camera service with every bank address pointed at the sandbox scenario,
 * records each console line, and reads back the navigator's top page, route and toasts. The
 * options form of start points the file cameras at the pictures folder and keeps a plain pointer
 * to them before handing ownership to the other form. Stop drops the shell; the destructor stops
 * before detaching the console sink, which captures this bench.
 */
#include "CaptureBench.h"

#include "WaitForTask.h"

#include "capture/CaptureLayer.h"
#include "core/Module.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "platform/AssetDirectory.h"
#include "platform/Console.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace ekyc::test {

CaptureBench::CaptureBench(const QString &scenario)
    : m_sandbox(scenario)
{
    Console::setSink([this](const QString &line) { m_console << line; });
    AssetDirectory::setPath(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets"));
}

CaptureBench::~CaptureBench()
{
    stop();
    Console::setSink({});
}

void CaptureBench::start(FileCameraService::Options cameraOptions, const FileCameraFaults &faults, QSize window)
{
    cameraOptions.source = m_pictures.path();
    auto cameras = std::make_unique<FileCameraService>(cameraOptions);
    cameras->faults() = faults;
    // The plain pointer is taken before ownership moves into m_service, which keeps the object
    // alive for the bench's life.
    m_cameras = cameras.get();
    start(std::move(cameras), window);
}

void CaptureBench::start(std::unique_ptr<CameraService> service, QSize window)
{
    m_service = std::move(service);
    Settings settings = Settings::builtIn();
    // All three addresses go to the sandbox, so whichever environment the settings pick, requests
    // land there.
    settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = m_sandbox.baseUrl();
    Module::Options module;
    module.cameraService = m_service.get();
    module.settings = settings;
    addCaptureLayer(module);
    m_shell.reset(waitForTask(Module::main(std::move(module))));
    m_shell->resize(window);
    m_shell->show();
}

void CaptureBench::stop()
{
    if (!m_shell)
        return;
    m_shell.reset();
    // Releases started by the pages' disposal finish before the cameras go.
    QTest::qWait(50);
}

Page *CaptureBench::open(const QString &route)
{
    NavigatorHelper::pushNamed(context(), route);
    // Lets the queued work of the push run before the top page is read.
    QCoreApplication::processEvents();
    return topPage();
}

Page *CaptureBench::topPage() const
{
    const Route *top = m_shell->navigator().top();
    return top ? qobject_cast<Page *>(top->widget()) : nullptr;
}

QString CaptureBench::topRoute() const
{
    const Route *top = m_shell->navigator().top();
    return top ? top->settings().name.value_or(QString()) : QString();
}

QStringList CaptureBench::toasts() const
{
    QStringList shown;
    for (const QLabel *label : m_shell->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        // The error colour in a toast's style sheet is what marks it; any other style counts as
        // normal.
        const bool error = label->styleSheet().contains(QStringLiteral("225, 7, 0"));
        shown << (error ? QStringLiteral("error: ") : QStringLiteral("normal: ")) + label->text();
    }
    return shown;
}

QJsonArray CaptureBench::received(const QString &route) const
{
    return m_sandbox.received(route);
}

} // namespace ekyc::test
