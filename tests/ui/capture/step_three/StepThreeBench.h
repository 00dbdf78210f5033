#pragma once

#include "SandboxBackend.h"

#include "platform/AppShell.h"
#include "platform/Context.h"
#include "platform/Page.h"
#include "platform/camera/FileCameraService.h"

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ekyc::test {

// Colours the stand-in card model reads as these classes.
namespace CardColours {
inline const QColor validFront{128, 255, 255};  // valid_front_chip
inline const QColor validBack{255, 255, 128};   // valid_back_chip
inline const QColor glare{255, 255, 255};       // invalid_spotlight_CCCD_front
inline const QColor background{128, 128, 128};  // invalid_background
inline const QColor cutEdge{0, 0, 128};         // invalid_cut_edge_CCCD_front
} // namespace CardColours

// The module with the capture layer, started on a file-fed camera whose pictures are cards of one
// colour, its bank addresses on the sandbox's ID-upload scenario, and what it showed and printed.
class StepThreeBench
{
public:
    struct Camera
    {
        // Empty: the folder is the only camera; else a lens folder name such as "front-270".
        QString folder;
        QColor card;
        // When given, each opening of the camera shows the next of these cards instead.
        QList<QColor> scenes;
    };

    explicit StepThreeBench(QList<Camera> cameras = {{QString(), CardColours::validFront}},
                            FileCameraFaults faults = {});
    ~StepThreeBench();

    AppShell &shell() { return *m_shell; }
    // Inside the navigator, for named navigation and the holders.
    Context context() const { return Context(&m_shell->navigator()); }
    SandboxBackend &sandbox() { return m_sandbox; }
    FileCameraService &cameras() { return *m_cameras; }

    // Picks the sandbox's answer for the uploads (the partnerCode header).
    void answerUploadsWith(const QString &partnerCode);

    // Pushes the route and returns the page on top.
    Page *open(const QString &route);
    Page *topPage() const;
    QString topRoute() const;
    QStringList routeNames() const;

    // Taps the middle of the named child of the top page.
    void tap(const QString &objectName);
    // Waits until the top camera page has a frame to judge.
    bool waitForFrame();

    // "error: <text>" or "normal: <text>", oldest first.
    QStringList toasts() const;
    const QStringList &console() const { return m_console; }
    // Requests the sandbox received on a route ("POST user-api/...").
    QJsonArray received(const QString &route) const;

private:
    QTemporaryDir m_pictures;
    SandboxBackend m_sandbox;
    std::unique_ptr<FileCameraService> m_cameras;
    std::unique_ptr<AppShell> m_shell;
    QStringList m_console;
};

} // namespace ekyc::test
