#pragma once

#include "SandboxBackend.h"

#include "platform/AppShell.h"
#include "platform/Context.h"
#include "platform/Page.h"
#include "platform/camera/FileCameraService.h"

#include <QJsonArray>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ekyc::test {

// What the capture benches share: the module with the capture layer on a file-fed camera, its bank
// addresses on a sandbox scenario, and what it showed and printed. A bench writes its pictures
// under picturesFolder() and then calls start().
class CaptureBench
{
public:
    virtual ~CaptureBench();

    AppShell &shell() const { return *m_shell; }
    // Inside the navigator, for named navigation and the holders.
    Context context() const { return Context::of(&m_shell->navigator()); }
    SandboxBackend &sandbox() { return m_sandbox; }
    // The file-fed cameras, when the bench started on them.
    FileCameraService &cameras() { return *m_cameras; }

    // Pushes the route by name and returns the page on top.
    Page *open(const QString &route);
    virtual Page *topPage() const;
    QString topRoute() const;

    // "error: <text>" or "normal: <text>", oldest first.
    QStringList toasts() const;
    const QStringList &console() const { return m_console; }
    // Requests the sandbox received on a route ("POST user-api/...").
    QJsonArray received(const QString &route) const;

    // Closes the module and lets the releases its pages started finish; the bench's own fakes must
    // outlive this.
    void stop();

protected:
    explicit CaptureBench(const QString &scenario);

    const QTemporaryDir &picturesFolder() const { return m_pictures; }
    // Starts the module on cameras showing picturesFolder() and shows it at `window`.
    void start(FileCameraService::Options cameraOptions, const FileCameraFaults &faults, QSize window);
    // Starts the module on `service`, which the bench keeps, and shows it at `window`.
    void start(std::unique_ptr<CameraService> service, QSize window);

private:
    QTemporaryDir m_pictures;
    SandboxBackend m_sandbox;
    std::unique_ptr<CameraService> m_service;
    FileCameraService *m_cameras = nullptr;
    std::unique_ptr<AppShell> m_shell;
    QStringList m_console;
};

} // namespace ekyc::test
