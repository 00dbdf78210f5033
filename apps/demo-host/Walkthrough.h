#pragma once

#include "WalkGallery.h"
#include "WalkScenario.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <optional>

namespace ekyc {
class AppShell;
}

namespace ekyc::demo {

// A scripted customer: waits for each screen of a walk scenario, pictures it into the gallery, then
// types and taps on the real widgets as the scenario says.
//
// In a fault run (`retryWhenTold`) a message the customer is shown (a toast, a dialog, an error text,
// the page's "Thử lại") does not fail the walk: the walk retries as the screen offers and goes on
// from the step whose screen is shown. Each event is printed as "[walk] @<ms> <event> ...", the time
// on the steady clock (which the sandbox backend's record of requests shares): "arrived #<step>",
// "told #<step> <messages>", "silent #<step>" (nothing moved, looked busy or was said for a while),
// "retry #<step> <how>", "went-on #<step>" (the screen moved on after a message without any retry),
// "failed stuck|silent: <why>" and "finished".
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
    QCoro::Task<> walkStep(std::size_t index);
    QCoro::Task<> waitUntil(std::function<bool()> condition, QString what);
    // After a message: reads it, takes the retry the screen offers, and returns the step to go on from.
    QCoro::Task<std::size_t> recover();
    // After nothing at all happened: the customer tries again from the step shown.
    QCoro::Task<std::size_t> goOnAfterSilence(QString what);
    std::size_t resumeStep(std::optional<std::size_t> before, QString how);
    // Whether a message is shown that the customer has not read yet.
    bool hasNewMessage();
    bool shows(const WalkStep &step) const;
    // The last step up to `upTo` whose screen is shown, else the first one after it.
    std::optional<std::size_t> stepShown(std::size_t upTo) const;
    void event(const QString &what) const;
    QCoro::Task<> perform(const WalkAction &action);
    QCoro::Task<QWidget *> waitForWidget(QString description, std::function<QWidget *()> find);
    QString topRoute() const;
    // What the gallery calls the screen shown: its route name or, for a route without one (the OTP
    // and capture-only pages, the terms page, the pickers, dialogs), its dialog's title or its page's
    // class.
    QString shownName() const;
    void picture(const QString &title);

    WalkScenario scenario_;
    QPointer<QWidget> window_;
    QPointer<AppShell> shell_;
    WalkGallery &gallery_;
    bool finished_ = false;
    // Fault runs: the step being walked, the furthest one reached, and the recoveries since then.
    std::size_t current_ = 0;
    std::size_t furthest_ = 0;
    int recoveries_ = 0;
    bool recovering_ = false;
    QStringList seenMessages_;
};

} // namespace ekyc::demo
