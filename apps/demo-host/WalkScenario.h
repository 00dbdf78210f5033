#pragma once

#include <QLine>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ekyc::demo {

// One thing the scripted customer does on a screen.
struct WalkAction
{
    // See waits until a text is shown; Pick taps a list's row; Swipe draws a finger across the screen;
    // Background and Foreground send the app away and bring it back; Back presses the phone's back key.
    enum class Kind { Tap, Type, Wait, See, Pick, Swipe, Background, Foreground, Back };
    Kind kind = Kind::Tap;
    // Tap: the visible text or accessible name of what is tapped. Type: the field's title, hint or
    // accessible name (what is typed replaces its text); empty types into the focused widget. See:
    // part of a shown text. Pick: the whole text of the row. Swipe: what the stroke is drawn again
    // and again to bring on screen, as See finds it; empty draws it once.
    QString target;
    // Tap and Type: when several match, the one nearest under the text shown here (a question and
    // its answers, a title and its field).
    QString below;
    QString text;
    int waitMs = 0;
    // See: the text must be on screen, not only on the page (scrolled out of view).
    bool onScreen = false;
    // See, in a reader's walk: the reader must also have told the text since the customer last acted.
    bool heard = false;
    // Swipe: where the finger goes down and where it lifts, as fractions of the window's width and
    // height, so that a walk draws the same stroke on any phone's window.
    QLineF swipe;

    // The swipe's stroke on a window of `size`, in its coordinates.
    QLine swipeIn(QSize size) const;
};

// A screen the walk expects, pictured before its actions run.
struct WalkStep
{
    // The route name the navigator's top route must carry; empty for an unnamed route (a dialog).
    QString route;
    // Shown on the gallery page; the route name when not given.
    QString title;
    // Part of a text the screen must show before it counts as come: tells apart screens that share a
    // route name (unnamed pages and dialogs).
    QString shows;
    std::vector<WalkAction> actions;
};

// A walk through the module as a customer would take it: which backend scenario and camera frames
// it runs against, and the screens with what is typed and tapped on each.
struct WalkScenario
{
    // Relative paths in the file are taken from the scenario file's folder.
    QString backendScenario;
    QString camera;
    QString configuration;
    // Whether the host pushes its configuration once the module shows; without a push the module
    // waits on its splash screen until it pulls (on a return to the foreground).
    bool pushConfiguration = true;
    // Failures the file-fed camera reports (FileCameraFaults' members by name, e.g. "failOpen").
    QStringList cameraFaults;
    // The time limit of the bank's requests and uploads, shortened so that a walk can meet a time-out;
    // 0 keeps them.
    int httpTimeLimitMs = 0;
    // The host call that ends the walk successfully: a channel ("success") or channel.method
    // ("close.close_capture"). Empty ends the walk after its last screen.
    QString finishChannel;
    // Texts the finishing call's arguments must all hold (the result the host receives).
    QStringList finishShows;
    int timeoutMs = 20000;
    // A fault run: when a screen does not come but the customer is shown a message, the walk notes
    // it, retries as the screen offers and walks on, instead of failing.
    bool retryWhenTold = false;
    std::vector<WalkStep> steps;
    // "METHOD route" of every request the sandbox backend must have received, in order; empty checks
    // nothing. A group of more than one is sent together, so its requests may come in any order.
    std::vector<QStringList> expectedRequests;
    // Values the walk's console output must never contain (tokens, OTP codes, answers); the e2e test
    // reads them from the file.
    QStringList secrets;
    // The customer's personal values (ID number, phone, name, e-mail) that the module's own console
    // lines must never show in clear; the host's and the walk's lines may (the host is handed them).
    QStringList personal;

    // The expected requests, each group in the order `received` has it where that order is one the
    // group allows; compared with `received`, it shows the first request out of place.
    QStringList expectedOrder(const QStringList &received) const;

    // Null and `error` set when the file cannot be read or is not a walk scenario.
    static std::optional<WalkScenario> load(const QString &path, QString *error);
};

} // namespace ekyc::demo
