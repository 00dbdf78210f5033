#pragma once

#include "WalkGallery.h"
#include "WalkScenario.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {
class AppShell;
}

namespace ekyc::demo {

// A scripted customer: waits for each screen of a walk scenario, pictures it into the gallery, then
// types and taps on the real widgets as the scenario says.
class Walkthrough
{
public:
    Walkthrough(WalkScenario scenario, QWidget *window, AppShell *shell, WalkGallery &gallery);

    // Tells the walk of a call the host received, with its arguments as text.
    void hostCalled(const QString &channel, const QString &method, const QString &arguments);

    // True when every screen came and the finish channel (if any) was called; otherwise prints why,
    // pictures the screen it stopped on and returns false. The gallery's index is written either way.
    QCoro::Task<bool> run();

private:
    QCoro::Task<> waitUntil(std::function<bool()> condition, QString what);
    QCoro::Task<> perform(const WalkAction &action);
    QCoro::Task<QWidget *> waitForWidget(QString description, std::function<QWidget *()> find);
    QString topRoute() const;
    void picture(const QString &route, const QString &title);

    WalkScenario scenario_;
    QPointer<QWidget> window_;
    QPointer<AppShell> shell_;
    WalkGallery &gallery_;
    bool finished_ = false;
};

} // namespace ekyc::demo
