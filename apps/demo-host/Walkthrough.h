#pragma once

#include "ReaderTargets.h"
#include "WalkGallery.h"
#include "WalkScenario.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QAccessibleInterface;

namespace ekyc {
class AppShell;
namespace test {
class ScreenReader;
}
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
//
// With a screen reader the customer is blind: she finds what each step names through the accessibility
// tree and acts through the reader alone, never by touch (a swipe is skipped). What the reader tells
// her after each new page and each message is printed as "[walk] told by the reader: ..."; a new page
// she hears nothing named of, a message she is not told and a page not read in its visual order fail
// the walk.
class Walkthrough
{
public:
    // `reader`: walk as a screen reader's user; null walks by finger.
    Walkthrough(WalkScenario scenario, QWidget *window, AppShell *shell, WalkGallery &gallery,
                test::ScreenReader *reader = nullptr);
    ~Walkthrough();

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
    QCoro::Task<> performAsReader(const WalkAction &action);
    // Reader: the node `find` gives, once there; the failure names what the reader hears.
    QCoro::Task<QAccessibleInterface *> waitForNode(QString description, std::function<QAccessibleInterface *()> find);
    // Reader: notes the messages shown and checks each is told before it goes.
    void noteMessages();
    // Reader, before the customer acts: the new page and every message shown were told; then listens afresh.
    QCoro::Task<> beforeActing();
    void checkMessagesTold();
    QCoro::Task<> hearNewPage();
    // Reader: what the reader has told since it last listened afresh that names the new page; empty
    // when nothing does.
    QString newPageTelling() const;
    void checkReadingOrder(const QString &title);
    void routesChanged();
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
    // Reader walks: the reader, what watches for touches, the pages on the stack, whether a page came
    // since it was last checked, and the messages shown that were told and not yet told.
    test::ScreenReader *reader_ = nullptr;
    std::unique_ptr<TouchWatch> touchWatch_;
    QMetaObject::Connection pagesWatch_;
    QList<QPointer<QWidget>> pages_;
    bool newPage_ = true;
    QStringList toldMessages_;
    QStringList untoldMessages_;
};

} // namespace ekyc::demo
