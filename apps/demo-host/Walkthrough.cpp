#include "Walkthrough.h"

#include "UiActions.h"

#include "components/CircularSpinner.h"
#include "platform/AppLifecycle.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/LoadingOverlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <stdexcept>

namespace ekyc::demo {

namespace {
using namespace std::chrono_literals;

constexpr auto pollInterval = 50ms;
// Lets a new screen finish its first frames (and its entry animation) before it is pictured.
constexpr auto settleTime = 400ms;

void print(const QString &line)
{
    Console::print(QStringLiteral("[walk] ") + line);
}

class WalkFailure : public std::runtime_error
{
public:
    explicit WalkFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

bool usable(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// The last usable match in creation order: dialogs and sheets are made after the page under them.
template<typename Predicate>
QWidget *lastMatch(QWidget *root, Predicate matches)
{
    QWidget *found = nullptr;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (usable(widget) && matches(widget))
            found = widget;
    }
    return found;
}

QString shownText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

// Scrolls every scroll view around `widget` so that it is on screen, as a customer scrolls to it.
void scrollIntoView(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(parent))
            scroll->ensureWidgetVisible(widget, 0, 16);
    }
}

// Any widget showing `text` in its text, a dialog's or a toast's included.
QWidget *findShown(QWidget *root, const QString &text)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisible() && shownText(widget).contains(text))
            return widget;
    }
    return nullptr;
}

// What makes a screen look busy: the loading overlay or a spinner (on its own or in a button).
QString busyLook(QWidget *root)
{
    for (const LoadingOverlay *overlay : root->findChildren<LoadingOverlay *>()) {
        if (overlay->isShowing())
            return QStringLiteral("the loading overlay");
    }
    for (const CircularSpinner *spinner : root->findChildren<CircularSpinner *>()) {
        if (spinner->isVisible())
            return QStringLiteral("a spinner (%1)").arg(spinner->parentWidget()->metaObject()->className());
    }
    return {};
}

QWidget *findTappable(QWidget *root, const QString &text)
{
    return lastMatch(root, [&text](QWidget *widget) {
        return shownText(widget).trimmed() == text || widget->accessibleName() == text;
    });
}

// A field by its hint or accessible name, or the field that sits with a title showing `text`.
QLineEdit *findField(QWidget *root, const QString &text)
{
    QWidget *field = lastMatch(root, [&text](QWidget *widget) {
        const auto *edit = qobject_cast<QLineEdit *>(widget);
        return edit && (edit->placeholderText() == text || edit->accessibleName() == text);
    });
    if (field)
        return static_cast<QLineEdit *>(field);
    QWidget *title = lastMatch(root, [&text](QWidget *widget) {
        const auto *label = qobject_cast<QLabel *>(widget);
        return label && label->text().trimmed() == text;
    });
    for (QWidget *container = title ? title->parentWidget() : nullptr; container; container = container->parentWidget()) {
        for (QLineEdit *edit : container->findChildren<QLineEdit *>()) {
            if (usable(edit))
                return edit;
        }
    }
    return nullptr;
}
} // namespace

Walkthrough::Walkthrough(WalkScenario scenario, QWidget *window, AppShell *shell, WalkGallery &gallery)
    : scenario_(std::move(scenario))
    , window_(window)
    , shell_(shell)
    , gallery_(gallery)
{
}

void Walkthrough::hostCalled(const QString &channel, const QString &method)
{
    const QString &finish = scenario_.finishChannel;
    if (!finish.isEmpty() && (finish == channel || finish == channel + u'.' + method))
        finished_ = true;
}

QString Walkthrough::topRoute() const
{
    if (!shell_ || !shell_->navigator().top())
        return QStringLiteral("(none)");
    return shell_->navigator().top()->settings().name.value_or(QString());
}

void Walkthrough::picture(const QString &route, const QString &title)
{
    if (!window_)
        return;
    if (!gallery_.add(window_->grab().toImage(), route, title))
        print(QStringLiteral("could not save the picture of ") + title);
}

QCoro::Task<> Walkthrough::waitUntil(std::function<bool()> condition, QString what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scenario_.timeoutMs);
    while (!condition()) {
        if (!shell_)
            throw WalkFailure(QStringLiteral("the module's view closed while waiting for ") + what);
        if (std::chrono::steady_clock::now() > deadline)
            throw WalkFailure(QStringLiteral("waited %1 ms for %2; the screen is %3")
                                  .arg(scenario_.timeoutMs)
                                  .arg(what, topRoute()));
        auto pause = QCoro::sleepFor(pollInterval);
        co_await std::move(pause);
    }
}

QCoro::Task<QWidget *> Walkthrough::waitForWidget(QString description, std::function<QWidget *()> find)
{
    QWidget *found = nullptr;
    auto waiting = waitUntil([&] { return shell_ && (found = find()) != nullptr; }, description);
    co_await std::move(waiting);
    co_return found;
}

QCoro::Task<> Walkthrough::perform(const WalkAction &action)
{
    switch (action.kind) {
    case WalkAction::Kind::Wait: {
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(action.waitMs));
        co_await std::move(pause);
        break;
    }
    case WalkAction::Kind::See: {
        auto finding = waitForWidget(QStringLiteral("the text \"%1\"").arg(action.target),
                                     [this, &action] { return findShown(shell_, action.target); });
        co_await std::move(finding);
        print(QStringLiteral("see \"%1\"").arg(action.target));
        break;
    }
    case WalkAction::Kind::Background:
        // As a phone does: inactive first, then paused.
        print(QStringLiteral("send the app to the background"));
        AppLifecycle::instance().setState(AppLifecycle::Inactive);
        AppLifecycle::instance().setState(AppLifecycle::Paused);
        break;
    case WalkAction::Kind::Foreground:
        print(QStringLiteral("bring the app back"));
        AppLifecycle::instance().setState(AppLifecycle::Inactive);
        AppLifecycle::instance().setState(AppLifecycle::Resumed);
        break;
    case WalkAction::Kind::Tap: {
        auto finding = waitForWidget(QStringLiteral("\"%1\" to tap").arg(action.target),
                                     [this, &action] { return findTappable(shell_, action.target); });
        QWidget *target = co_await std::move(finding);
        print(QStringLiteral("tap \"%1\"").arg(action.target));
        scrollIntoView(target);
        tapAt(window_, target->mapTo(window_, target->rect().center()));
        break;
    }
    case WalkAction::Kind::Type: {
        QWidget *field = nullptr;
        if (action.target.isEmpty()) {
            auto finding = waitForWidget(QStringLiteral("a focused field"), [] { return QApplication::focusWidget(); });
            field = co_await std::move(finding);
        } else {
            auto finding = waitForWidget(QStringLiteral("the field \"%1\"").arg(action.target),
                                         [this, &action] { return findField(shell_, action.target); });
            field = co_await std::move(finding);
            scrollIntoView(field);
            tapAt(window_, field->mapTo(window_, field->rect().center()));
            // What is typed replaces what the field held, as after selecting it all.
            if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                edit->selectAll();
        }
        // What is typed is not printed: walks type OTP codes and security answers.
        print(action.target.isEmpty() ? QStringLiteral("type into the focused field")
                                      : QStringLiteral("type into \"%1\"").arg(action.target));
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : field, action.text);
        break;
    }
    }
    auto settling = QCoro::sleepFor(pollInterval);
    co_await std::move(settling);
}

QCoro::Task<bool> Walkthrough::run()
{
    bool passed = true;
    try {
        for (const WalkStep &step : scenario_.steps) {
            auto arriving = waitUntil(
                [this, &step] {
                    return topRoute() == step.route && (step.shows.isEmpty() || findShown(shell_, step.shows));
                },
                QStringLiteral("the screen ") + step.title);
            co_await std::move(arriving);
            auto settling = QCoro::sleepFor(settleTime);
            co_await std::move(settling);
            print(QStringLiteral("on ") + step.title);
            picture(step.route, step.title);
            for (const WalkAction &action : step.actions) {
                auto performing = perform(action);
                co_await std::move(performing);
            }
        }
        if (!scenario_.finishChannel.isEmpty()) {
            auto finishing = waitUntil([this] { return finished_; },
                                       QStringLiteral("a call on \"%1\"").arg(scenario_.finishChannel));
            co_await std::move(finishing);
        }
        // Whatever the walk ends on, the customer must be able to act on it.
        auto settling = QCoro::sleepFor(settleTime);
        co_await std::move(settling);
        if (const QString busy = shell_ ? busyLook(shell_) : QString(); !busy.isEmpty())
            throw WalkFailure(QStringLiteral("the walk ended on %1 with %2 still shown").arg(topRoute(), busy));
        print(QStringLiteral("walk finished: %1 screens pictured").arg(gallery_.size()));
    } catch (const WalkFailure &failure) {
        print(QStringLiteral("walk failed: ") + QString::fromUtf8(failure.what()));
        picture(topRoute(), QStringLiteral("where the walk stopped"));
        passed = false;
    }
    if (!gallery_.writeIndex()) {
        print(QStringLiteral("could not write the gallery's index.html"));
        passed = false;
    }
    co_return passed;
}

} // namespace ekyc::demo
