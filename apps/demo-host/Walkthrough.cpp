#include "Walkthrough.h"
#include "HostLog.h"

#include "ScreenReader.h"
#include "UiActions.h"

#include "components/CircularSpinner.h"
#include "components/EKycAlertDialog.h"
#include "platform/AppLifecycle.h"
#include "platform/AppShell.h"
#include "platform/LoadingOverlay.h"
#include "platform/Navigator.h"
#include "platform/WebView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QCoro/QCoroTimer>
#include <QGuiApplication>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ekyc::demo {

namespace {
using namespace std::chrono_literals;

constexpr auto pollInterval = 50ms;
// Lets a new screen finish its first frames (and its entry animation) before it is pictured.
constexpr auto settleTime = 400ms;
// How long a customer takes to read a message before acting on it.
constexpr auto readingTime = 1500ms;
// Recoveries in a row without reaching a further screen before a fault run gives up.
constexpr int maxRecoveries = 6;
// How long a fault run waits on a screen that neither moves on, looks busy nor says anything.
constexpr auto silenceLimit = 15s;
// How long a reader may take to tell a new page.
constexpr auto tellingLimit = 10s;

void print(const QString &line)
{
    HostLog::print(QStringLiteral("[walk] ") + line);
}

class WalkFailure : public std::runtime_error
{
public:
    explicit WalkFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Unwinds a fault run to the step it goes on from after a message.
struct ResumeAt
{
    std::size_t step;
};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// The usable match nearest under `anchor` on the page (scrolled out of view or not).
template<typename Predicate>
QWidget *nearestBelow(QWidget *root, const QWidget *anchor, Predicate matches)
{
    const int anchorBottom = anchor->mapTo(root, QPoint(0, anchor->height())).y();
    QWidget *found = nullptr;
    QPoint foundAt;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!usable(widget) || !matches(widget))
            continue;
        const QPoint at = widget->mapTo(root, QPoint(0, 0));
        if (at.y() >= anchorBottom && (!found || at.y() < foundAt.y() || (at.y() == foundAt.y() && at.x() < foundAt.x()))) {
            found = widget;
            foundAt = at;
        }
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

// Draws a finger across the views around `widget` until `at` (in its coordinates) is in view, then
// taps there, as a customer does; where a finger cannot scroll that far, the walk fails.
void tapWithFinger(QWidget *widget, QPoint at, const QString &what)
{
    if (!scrollIntoView(widget, QRect(at - QPoint(1, 1), QSize(3, 3))))
        throw WalkFailure(QStringLiteral("a finger cannot bring %1 into view").arg(what));
    tapAt(widget, at);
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

// A web page still on its way: a customer waits for it before reading on.
bool webPageLoading(QWidget *root)
{
    for (const WebView *view : root->findChildren<WebView *>()) {
        if (view->isVisible() && !view->hasFinishedLoading())
            return true;
    }
    return false;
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

bool inDialog(const QWidget *widget)
{
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const EKycAlertDialog *>(parent))
            return true;
    }
    return false;
}

bool isRetryButton(const QWidget *widget)
{
    return usable(widget) && qobject_cast<const QAbstractButton *>(widget) && shownText(widget).trimmed() == QStringLiteral("Thử lại");
}

// A message as the customer is shown it, and the texts of it a screen reader must tell (one of them;
// none: an alert of any words, as a page's "Thử lại" comes with its own).
struct Message
{
    QString shown;
    QStringList toldBy;
};

// What the customer is told of a failed request: toasts, dialogs, the camera page's error text and a
// page's own "Thử lại". A form's notes on what was typed are not counted.
QList<Message> messagesShown(QWidget *root)
{
    QList<Message> messages;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (const auto *dialog = qobject_cast<const EKycAlertDialog *>(widget)) {
            QStringList words = QStringList{dialog->title()} + dialog->texts();
            words.removeAll(QString());
            messages.append({dialog->title() + QStringLiteral(": ") + dialog->texts().join(u' '), words});
            continue;
        }
        if (inDialog(widget))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().trimmed().isEmpty()) {
            if (label->objectName() == QLatin1String("toastMessage") || label->objectName() == QLatin1String("cardError"))
                messages.append({label->text().trimmed(), {label->text().trimmed()}});
        } else if (isRetryButton(widget)) {
            messages.append({QStringLiteral("[Thử lại]"), {}});
        }
    }
    return messages;
}

QStringList shownMessages(QWidget *root)
{
    QStringList messages;
    for (const Message &message : messagesShown(root))
        messages << message.shown;
    return messages;
}

// What the reader was told ("focus: ...", "alert: ...", "description: ...") without its kind.
QString toldWords(const QString &told)
{
    return told.section(QStringLiteral(": "), 1).simplified();
}

// What the reader told, for a failure's message.
QString toldList(const QStringList &told)
{
    return told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(" | "));
}

// The first of `told` that tells `message`; empty when none does.
QString tellingOf(const QStringList &told, const Message &message)
{
    for (const QString &entry : told) {
        const QString words = toldWords(entry);
        if (words.isEmpty())
            continue;
        if (message.toldBy.isEmpty() && entry.startsWith(QLatin1String("alert: ")))
            return entry;
        for (const QString &text : message.toldBy) {
            if (words.contains(text.simplified()))
                return entry;
        }
    }
    return {};
}

// The camera page's error text, which stays until the next attempt.
QStringList lastingMessages(QWidget *root)
{
    QStringList messages;
    for (const QLabel *label : root->findChildren<QLabel *>(QStringLiteral("cardError"))) {
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            messages << label->text().trimmed();
    }
    return messages;
}

bool toastShown(QWidget *root)
{
    for (const QLabel *label : root->findChildren<QLabel *>(QStringLiteral("toastMessage"))) {
        if (label->isVisible())
            return true;
    }
    return false;
}

// The button a customer takes on a dialog: its retry, else its first.
QAbstractButton *dialogButton(QWidget *root)
{
    QAbstractButton *found = nullptr;
    for (EKycAlertDialog *dialog : root->findChildren<EKycAlertDialog *>()) {
        if (!dialog->isVisible() || dialog->buttons().isEmpty())
            continue;
        found = dialog->buttons().first();
        for (QAbstractButton *button : dialog->buttons()) {
            if (button->text() == QStringLiteral("Thử lại"))
                found = button;
        }
    }
    return found;
}

QWidget *pageRetryButton(QWidget *root)
{
    return lastMatch(root, [](QWidget *widget) { return !inDialog(widget) && isRetryButton(widget); });
}

// The last match, or with `below` given the match nearest under the text it names.
template<typename Predicate>
QWidget *findMatch(QWidget *root, const QString &below, Predicate matches)
{
    if (below.isEmpty())
        return lastMatch(root, matches);
    const QWidget *anchor = findShown(root, below);
    return anchor ? nearestBelow(root, anchor, matches) : nullptr;
}

// What a tap on `text` reaches: the widget and the point in it.
struct TapTarget
{
    QWidget *widget = nullptr;
    QPoint at;
};

TapTarget findTappable(QWidget *root, const QString &text, const QString &below)
{
    QWidget *widget = findMatch(root, below, [&text](QWidget *widget) {
        return shownText(widget).trimmed() == text || widget->accessibleName() == text;
    });
    if (widget)
        return {widget, widget->rect().center()};
    // A link inside a run of text.
    std::optional<QPoint> link;
    widget = findMatch(root, below, [&text, &link](QWidget *widget) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        return label && (link = linkPosition(label, text));
    });
    return widget ? TapTarget{widget, *link} : TapTarget{};
}

// The list showing a row whose text is `text`, and that row.
struct ListRow
{
    QAbstractItemView *view = nullptr;
    QModelIndex index;
};

ListRow findRow(QWidget *root, const QString &text)
{
    ListRow found;
    lastMatch(root, [&](QWidget *widget) {
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (!view || !view->model())
            return false;
        const QModelIndexList rows = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                          Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (rows.isEmpty())
            return false;
        found = {view, rows.first()};
        return true;
    });
    return found;
}

// Where a text or a list's row is shown: the widget and the area of it (a row's, in its list's viewport).
struct Seen
{
    QWidget *widget = nullptr;
    QRect area;

    bool onScreen() const { return isOnScreen(widget, area); }
};

// The first widget showing `text`, else a list's row whose text is `text`, which no widget of its own shows.
Seen findSeen(QWidget *root, const QString &text)
{
    if (QWidget *shown = findShown(root, text))
        return {shown, shown->rect()};
    const ListRow row = findRow(root, text);
    if (!row.view)
        return {};
    return {row.view->viewport(), row.view->visualRect(row.index)};
}

// A field by its hint or accessible name, or the field that sits with a title showing `text`.
QLineEdit *findField(QWidget *root, const QString &text, const QString &below)
{
    QWidget *field = findMatch(root, below, [&text](QWidget *widget) {
        const auto *edit = qobject_cast<QLineEdit *>(widget);
        return edit && (edit->placeholderText() == text || edit->accessibleName() == text);
    });
    if (field)
        return static_cast<QLineEdit *>(field);
    QWidget *title = findMatch(root, below, [&text](QWidget *widget) {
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

Walkthrough::Walkthrough(WalkScenario scenario, QWidget *window, AppShell *shell, WalkGallery &gallery,
                         test::ScreenReader *reader)
    : scenario_(std::move(scenario))
    , window_(window)
    , shell_(shell)
    , gallery_(gallery)
    , reader_(reader)
{
    if (!reader_)
        return;
    touchWatch_ = std::make_unique<TouchWatch>();
    pagesWatch_ = QObject::connect(&shell_->navigator(), &Navigator::routesChanged, shell_, [this] { routesChanged(); });
    routesChanged();
}

Walkthrough::~Walkthrough()
{
    QObject::disconnect(pagesWatch_);
}

void Walkthrough::routesChanged()
{
    const Route *top = shell_->navigator().top();
    // A page the customer comes back to was told when it came.
    if (top && top->widget() && !pages_.contains(top->widget()))
        newPage_ = true;
    pages_.clear();
    for (const Route *route : shell_->navigator().routes())
        pages_ << route->widget();
}

void Walkthrough::hostCalled(const QString &channel, const QString &method, const QString &arguments)
{
    const QString &finish = scenario_.finishChannel;
    if (finish.isEmpty() || (finish != channel && finish != channel + u'.' + method))
        return;
    // A capture result comes in two calls (front, then back): the one holding everything finishes.
    for (const QString &expected : std::as_const(scenario_.finishShows)) {
        if (!arguments.contains(expected))
            return;
    }
    finished_ = true;
}

QString Walkthrough::topRoute() const
{
    if (!shell_ || !shell_->navigator().top())
        return QStringLiteral("(none)");
    return shell_->navigator().top()->settings().name.value_or(QString());
}

QString Walkthrough::shownName() const
{
    const Route *top = shell_ ? shell_->navigator().top() : nullptr;
    if (!top || !top->widget())
        return QStringLiteral("(none)");
    if (top->settings().name)
        return *top->settings().name;
    if (const auto *dialog = qobject_cast<const EKycAlertDialog *>(top->widget()); dialog && !dialog->title().isEmpty())
        return dialog->title();
    return QString::fromLatin1(top->widget()->metaObject()->className()).section(QStringLiteral("::"), -1);
}

void Walkthrough::picture(const QString &title)
{
    if (!window_)
        return;
    if (!gallery_.add(window_->grab().toImage(), shownName(), title))
        print(QStringLiteral("could not save the picture of ") + title);
}

void Walkthrough::event(const QString &what) const
{
    if (scenario_.retryWhenTold)
        print(QStringLiteral("@%1 %2").arg(steadyMs()).arg(what));
}

bool Walkthrough::shows(const WalkStep &step) const
{
    return topRoute() == step.route && (step.shows.isEmpty() || findShown(shell_, step.shows));
}

std::optional<std::size_t> Walkthrough::stepShown(std::size_t upTo) const
{
    const auto &steps = scenario_.steps;
    for (std::size_t i = std::min(upTo + 1, steps.size()); i-- > 0;) {
        if (shows(steps[i]))
            return i;
    }
    for (std::size_t i = upTo + 1; i < steps.size(); ++i) {
        if (shows(steps[i]))
            return i;
    }
    return std::nullopt;
}

QCoro::Task<> Walkthrough::waitUntil(std::function<bool()> condition, QString what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scenario_.timeoutMs);
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        if (!shell_)
            throw WalkFailure(QStringLiteral("the module's view closed while waiting for ") + what);
        if (reader_) {
            if (!touchWatch_->touched().isEmpty())
                throw WalkFailure(QStringLiteral("a reader's walk gave ") + touchWatch_->touched());
            noteMessages();
        }
        // In a fault run the customer deals with a message before anything else: a toast also
        // swallows the next tap.
        if (scenario_.retryWhenTold && !recovering_ && hasNewMessage()) {
            auto recovering = recover();
            const std::size_t resume = co_await std::move(recovering);
            throw ResumeAt{resume};
        }
        if (condition())
            co_return;
        // A screen that neither moves on nor looks busy nor says anything: the customer tries again.
        if (scenario_.retryWhenTold && !busyLook(shell_).isEmpty())
            idleSince = std::chrono::steady_clock::now();
        if (scenario_.retryWhenTold && !recovering_ && std::chrono::steady_clock::now() - idleSince > silenceLimit) {
            auto goingOn = goOnAfterSilence(what);
            const std::size_t resume = co_await std::move(goingOn);
            throw ResumeAt{resume};
        }
        if (std::chrono::steady_clock::now() > deadline) {
            const QString busy = busyLook(shell_);
            throw WalkFailure(QStringLiteral("waited %1 ms for %2; the screen is %3%4")
                                  .arg(scenario_.timeoutMs)
                                  .arg(what, topRoute(), busy.isEmpty() ? QString() : QStringLiteral(" with ") + busy + QStringLiteral(" shown")));
        }
        auto pause = QCoro::sleepFor(pollInterval);
        co_await std::move(pause);
    }
}

bool Walkthrough::hasNewMessage()
{
    const QStringList shown = shownMessages(shell_);
    // A message that went away may come back as a new one.
    seenMessages_.removeIf([&shown](const QString &message) { return !shown.contains(message); });
    for (const QString &message : shown) {
        if (!seenMessages_.contains(message))
            return true;
    }
    return false;
}

void Walkthrough::noteMessages()
{
    const QList<Message> shown = messagesShown(shell_);
    QStringList showing;
    for (const Message &message : shown)
        showing << message.shown;
    for (const QString &message : std::as_const(untoldMessages_)) {
        if (!showing.contains(message))
            throw WalkFailure(QStringLiteral("\"%1\" was shown and went without the reader telling it; it was told: %2")
                                  .arg(message, toldList(reader_->told())));
    }
    // A message that went may come back, to be told again.
    toldMessages_.removeIf([&showing](const QString &message) { return !showing.contains(message); });
    for (const Message &message : shown) {
        if (toldMessages_.contains(message.shown))
            continue;
        if (const QString telling = tellingOf(reader_->told(), message); !telling.isEmpty()) {
            toldMessages_ << message.shown;
            untoldMessages_.removeAll(message.shown);
            print(QStringLiteral("told by the reader: ") + telling);
        } else if (!untoldMessages_.contains(message.shown)) {
            untoldMessages_ << message.shown;
        }
    }
}

void Walkthrough::checkMessagesTold()
{
    noteMessages();
    if (!untoldMessages_.isEmpty())
        throw WalkFailure(QStringLiteral("\"%1\" is shown and the reader did not tell it; it was told: %2")
                              .arg(untoldMessages_.first(), toldList(reader_->told())));
    // The new page may have been told before the messages (a page whose load failed as it came):
    // that telling counts before the reader listens afresh.
    if (newPage_) {
        if (const QString told = newPageTelling(); !told.isEmpty()) {
            newPage_ = false;
            print(QStringLiteral("told by the reader: ") + told);
        }
    }
    reader_->clearTold();
}

QString Walkthrough::newPageTelling() const
{
    // The reader's focus on a node of the page that has a name, or an alert the page reads: not one
    // of the page that went.
    for (const QString &entry : reader_->told()) {
        const QString words = toldWords(entry);
        if (!words.isEmpty() && (entry.startsWith(QLatin1String("alert: ")) || entry.startsWith(QLatin1String("focus: ")))
            && readerText(shell_, words))
            return entry;
    }
    return {};
}

QCoro::Task<> Walkthrough::hearNewPage()
{
    if (!reader_ || !newPage_)
        co_return;
    newPage_ = false;
    QString told;
    const auto named = [this, &told] {
        told = newPageTelling();
        return !told.isEmpty();
    };
    const QString page = shownName();
    // A page without a word on it (the module's blank root) has nothing to be told by.
    if (busyLook(shell_).isEmpty() && !test::ScreenReader::findRead(shell_, [](QAccessibleInterface *) { return true; })) {
        print(QStringLiteral("told by the reader: nothing, as %1 has nothing to read").arg(page));
        co_return;
    }
    const auto until = std::chrono::steady_clock::now() + tellingLimit;
    auto hearing = waitUntil([&named, until] { return named() || std::chrono::steady_clock::now() >= until; },
                             QStringLiteral("the reader to tell the page ") + page);
    co_await std::move(hearing);
    if (told.isEmpty())
        throw WalkFailure(QStringLiteral("a new page came (%1) and the reader told nothing named of it; it was told: %2")
                              .arg(page, toldList(reader_->told())));
    print(QStringLiteral("told by the reader: ") + told);
}

QCoro::Task<> Walkthrough::beforeActing()
{
    auto hearing = hearNewPage();
    co_await std::move(hearing);
    checkMessagesTold();
}

void Walkthrough::checkReadingOrder(const QString &title)
{
    const QStringList faults = test::ScreenReader::outOfOrder(shell_);
    if (!faults.isEmpty())
        throw WalkFailure(QStringLiteral("the reader reads %1 out of its visual order: %2").arg(title, faults.join(QStringLiteral("; "))));
}

QCoro::Task<QAccessibleInterface *> Walkthrough::waitForNode(QString description, std::function<QAccessibleInterface *()> find)
{
    QAccessibleInterface *found = nullptr;
    try {
        auto waiting = waitUntil([&] { return shell_ && (found = find()) != nullptr; }, description);
        co_await std::move(waiting);
    } catch (const WalkFailure &failure) {
        throw WalkFailure(QString::fromUtf8(failure.what()) + QStringLiteral("; the reader hears: ")
                          + (shell_ ? test::ScreenReader::controls(shell_).join(QStringLiteral(", ")) : QString()));
    }
    co_return found;
}

QCoro::Task<std::size_t> Walkthrough::recover()
{
    recovering_ = true;
    const std::shared_ptr<void> done(nullptr, [this](void *) { recovering_ = false; });
    const QStringList messages = shownMessages(shell_);
    const std::optional<std::size_t> before = stepShown(current_);
    event(QStringLiteral("told #%1 %2").arg(current_).arg(messages.join(QStringLiteral(" | "))));
    print(QStringLiteral("told: ") + messages.join(QStringLiteral(" | ")));
    picture(QStringLiteral("Thông báo: ") + messages.join(QStringLiteral(" | ")));
    if (++recoveries_ > maxRecoveries)
        throw WalkFailure(QStringLiteral("told %1 times in a row without getting further than %2")
                              .arg(recoveries_)
                              .arg(scenario_.steps[furthest_].title));

    // Messages that come while the customer reads (a screen's next failed load) are noted too.
    QStringList noted = messages;
    const auto noteNew = [this, &noted] {
        QStringList fresh = shownMessages(shell_);
        for (const QString &message : std::as_const(noted))
            fresh.removeOne(message);
        if (!fresh.isEmpty())
            event(QStringLiteral("told #%1 %2").arg(current_).arg(fresh.join(QStringLiteral(" | "))));
        noted << fresh;
    };
    const auto readUntil = std::chrono::steady_clock::now() + readingTime;
    auto reading = waitUntil(
        [&noteNew, readUntil] {
            noteNew();
            return std::chrono::steady_clock::now() >= readUntil;
        },
        QStringLiteral("the customer to read the message"));
    co_await std::move(reading);
    // The retry the screen offers: a dialog's button, else the page's "Thử lại"; a toast goes by itself.
    QString how;
    auto acting = waitUntil(
        [this, &how, &noteNew] {
            noteNew();
            QWidget *button = dialogButton(shell_);
            if (!button)
                button = pageRetryButton(shell_);
            if (button && reader_) {
                // The reader finds the retry by its name, in the dialog when one is up.
                const QString name = shownText(button).trimmed();
                QWidget *scope = shell_;
                for (QWidget *parent = button->parentWidget(); parent; parent = parent->parentWidget()) {
                    if (qobject_cast<EKycAlertDialog *>(parent))
                        scope = parent;
                }
                checkMessagesTold();
                how = QStringLiteral("tap \"%1\"").arg(name);
                QAccessibleInterface *node = test::ScreenReader::findRead(scope, [&name](QAccessibleInterface *node) {
                    return test::ScreenReader::isControl(node) && node->text(QAccessible::Name).simplified() == name;
                });
                if (!node || !test::ScreenReader::act(node))
                    throw WalkFailure(QStringLiteral("the reader finds no \"%1\" to act on").arg(name));
                return true;
            }
            if (button) {
                how = QStringLiteral("tap \"%1\"").arg(shownText(button));
                tapWithFinger(button, button->rect().center(), QStringLiteral("\"%1\"").arg(shownText(button)));
                return true;
            }
            return !toastShown(shell_);
        },
        QStringLiteral("the message to go"));
    co_await std::move(acting);
    auto calming = waitUntil([this] { return busyLook(shell_).isEmpty() || !shownMessages(shell_).isEmpty(); },
                             QStringLiteral("the screen to be ready again after the message"));
    co_await std::move(calming);
    auto settling = QCoro::sleepFor(settleTime);
    co_await std::move(settling);
    // A screen between two of the walk's (the camera finding the face again) is waited on, as long as
    // it says nothing.
    const auto until = std::chrono::steady_clock::now() + silenceLimit;
    auto showing = waitUntil(
        [this, until] {
            return stepShown(current_) || !shownMessages(shell_).isEmpty() || std::chrono::steady_clock::now() >= until;
        },
        QStringLiteral("a screen of the walk after the message"));
    co_await std::move(showing);

    // An error text that stays until the next attempt has been read; anything else shown now (a
    // "Thử lại" again, a new toast) is the answer to the retry.
    seenMessages_ = lastingMessages(shell_);
    co_return resumeStep(before, how);
}

QCoro::Task<std::size_t> Walkthrough::goOnAfterSilence(QString what)
{
    event(QStringLiteral("silent #%1 nothing shown while waiting for %2").arg(current_).arg(what));
    print(QStringLiteral("nothing happens while waiting for ") + what);
    picture(QStringLiteral("Không có thông báo"));
    if (++recoveries_ > maxRecoveries)
        throw WalkFailure(QStringLiteral("retried %1 times in a row without getting further than %2")
                              .arg(recoveries_)
                              .arg(scenario_.steps[furthest_].title));
    co_return resumeStep(stepShown(current_), QString());
}

std::size_t Walkthrough::resumeStep(std::optional<std::size_t> before, QString how)
{
    const std::optional<std::size_t> resume = stepShown(current_);
    if (!resume)
        throw WalkFailure(QStringLiteral("the screen is %1, which no step of the walk shows").arg(topRoute()));
    // Nothing retried, yet the screen is the one the walk waited for: the flow went on past the message.
    if (how.isEmpty() && *resume >= current_ && (!before || *resume > *before))
        event(QStringLiteral("went-on #%1 %2").arg(*resume).arg(scenario_.steps[*resume].title));
    if (how.isEmpty())
        how = QStringLiteral("again from \"%1\"").arg(scenario_.steps[*resume].title);
    event(QStringLiteral("retry #%1 %2").arg(*resume).arg(how));
    print(QStringLiteral("retry: ") + how);
    return *resume;
}

QCoro::Task<QWidget *> Walkthrough::waitForWidget(QString description, std::function<QWidget *()> find)
{
    QWidget *found = nullptr;
    auto waiting = waitUntil([&] { return shell_ && (found = find()) != nullptr; }, description);
    co_await std::move(waiting);
    co_return found;
}

QCoro::Task<> Walkthrough::performAsReader(const WalkAction &action)
{
    using test::ScreenReader;
    const QString &target = action.target;
    switch (action.kind) {
    case WalkAction::Kind::Tap: {
        auto finding = waitForNode(QStringLiteral("the reader's node \"%1\"").arg(target),
                                   [this, &action] { return readerTapTarget(shell_, action.target, action.below); });
        co_await std::move(finding);
        auto acting = beforeActing();
        co_await std::move(acting);
        QAccessibleInterface *node = readerTapTarget(shell_, target, action.below);
        if (!node)
            throw WalkFailure(QStringLiteral("the reader's node \"%1\" went before she acted on it").arg(target));
        if (ScreenReader::act(node)) {
            print(QStringLiteral("reader acts on \"%1\"").arg(target));
        } else if (ScreenReader::isControl(node)) {
            throw WalkFailure(QStringLiteral("the reader's node \"%1\" has no action").arg(target));
        } else {
            // A text: she stops there, which moves no focus and acts on nothing.
            print(QStringLiteral("reader reads \"%1\", a text without an action").arg(target));
        }
        break;
    }
    case WalkAction::Kind::Pick: {
        auto finding = waitForNode(QStringLiteral("the reader's row \"%1\"").arg(target),
                                   [this, &target] { return readerRow(shell_, target); });
        co_await std::move(finding);
        auto acting = beforeActing();
        co_await std::move(acting);
        QAccessibleInterface *row = readerRow(shell_, target);
        if (!row || !ScreenReader::act(row))
            throw WalkFailure(QStringLiteral("the reader cannot act on the row \"%1\"").arg(target));
        print(QStringLiteral("reader picks \"%1\"").arg(target));
        break;
    }
    case WalkAction::Kind::Type: {
        if (target.isEmpty()) {
            auto finding = waitUntil([] { return QGuiApplication::focusObject() != nullptr; }, QStringLiteral("a focused field"));
            co_await std::move(finding);
            auto acting = beforeActing();
            co_await std::move(acting);
            print(QStringLiteral("reader types into the focused field"));
            if (!ScreenReader::typeIntoFocused(action.text))
                throw WalkFailure(QStringLiteral("nothing has the focus to type into"));
            break;
        }
        auto finding = waitForNode(QStringLiteral("the reader's field \"%1\"").arg(target),
                                   [this, &action] { return readerField(shell_, action.target, action.below); });
        co_await std::move(finding);
        auto acting = beforeActing();
        co_await std::move(acting);
        // What is typed is not printed: walks type OTP codes and security answers.
        print(QStringLiteral("reader types into \"%1\"").arg(target));
        if (!ScreenReader::type(readerField(shell_, target, action.below), action.text))
            throw WalkFailure(QStringLiteral("the reader cannot focus the field \"%1\"").arg(target));
        break;
    }
    case WalkAction::Kind::See: {
        auto finding = waitForNode(QStringLiteral("the reader's text \"%1\"").arg(target),
                                   [this, &target] { return readerText(shell_, target); });
        co_await std::move(finding);
        print(QStringLiteral("see \"%1\"").arg(target));
        if (!action.heard)
            break;
        QString told;
        auto hearing = waitUntil(
            [this, &target, &told] {
                for (const QString &entry : reader_->told()) {
                    if (toldWords(entry).contains(target.simplified())) {
                        told = entry;
                        return true;
                    }
                }
                return false;
            },
            QStringLiteral("the reader to tell \"%1\"").arg(target));
        co_await std::move(hearing);
        print(QStringLiteral("told by the reader: ") + told);
        break;
    }
    case WalkAction::Kind::Swipe:
        print(QStringLiteral("swipe skipped: a reader needs none"));
        break;
    default:
        break;
    }
}

QCoro::Task<> Walkthrough::perform(const WalkAction &action)
{
    if (reader_) {
        switch (action.kind) {
        case WalkAction::Kind::Tap:
        case WalkAction::Kind::Type:
        case WalkAction::Kind::Pick:
        case WalkAction::Kind::See:
        case WalkAction::Kind::Swipe: {
            auto performing = performAsReader(action);
            co_await std::move(performing);
            auto settling = QCoro::sleepFor(pollInterval);
            co_await std::move(settling);
            co_return;
        }
        case WalkAction::Kind::Back:
        case WalkAction::Kind::Background:
        case WalkAction::Kind::Foreground: {
            auto acting = beforeActing();
            co_await std::move(acting);
            break;
        }
        case WalkAction::Kind::Wait:
            break;
        }
    }
    switch (action.kind) {
    case WalkAction::Kind::Wait: {
        if (!scenario_.retryWhenTold && !reader_) {
            auto pause = QCoro::sleepFor(std::chrono::milliseconds(action.waitMs));
            co_await std::move(pause);
            break;
        }
        // A fault run and a reader keep an eye on messages while they wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(action.waitMs);
        auto pause = waitUntil([until] { return std::chrono::steady_clock::now() >= until; }, QStringLiteral("a pause"));
        co_await std::move(pause);
        break;
    }
    case WalkAction::Kind::See: {
        auto finding = waitForWidget(QStringLiteral("the text \"%1\"%2").arg(action.target, action.onScreen ? " on screen" : ""),
                                     [this, &action]() -> QWidget * {
                                         const Seen seen = findSeen(shell_, action.target);
                                         return seen.widget && (!action.onScreen || seen.onScreen()) ? seen.widget : nullptr;
                                     });
        co_await std::move(finding);
        print(QStringLiteral("see \"%1\"").arg(action.target));
        break;
    }
    case WalkAction::Kind::Swipe: {
        const QLine stroke = action.swipeIn(window_->size());
        const auto swipe = [this, &stroke] {
            print(QStringLiteral("swipe from (%1, %2) to (%3, %4)").arg(stroke.x1()).arg(stroke.y1()).arg(stroke.x2()).arg(stroke.y2()));
            dragAt(window_, stroke.p1(), stroke.p2());
        };
        if (action.target.isEmpty()) {
            swipe();
            break;
        }
        // As a customer looking for something: she swipes until it shows, however tall her phone. A
        // message that comes meanwhile is dealt with as in any wait.
        std::optional<QPoint> beforeStroke;
        auto swiping = waitUntil(
            [this, &action, &stroke, &swipe, &beforeStroke] {
                const Seen seen = findSeen(shell_, action.target);
                if (!seen.widget)
                    return false;
                if (seen.onScreen())
                    return true;
                // A page still loading moves under no stroke: she waits for it before swiping on.
                if (!busyLook(shell_).isEmpty()) {
                    beforeStroke.reset();
                    return false;
                }
                const QPoint at = seen.widget->mapToGlobal(seen.area.topLeft());
                if (at == beforeStroke)
                    throw WalkFailure(QStringLiteral("a swipe from (%1, %2) to (%3, %4) no longer moves \"%5\", which is not on screen")
                                          .arg(stroke.x1()).arg(stroke.y1()).arg(stroke.x2()).arg(stroke.y2()).arg(action.target));
                beforeStroke = at;
                swipe();
                return false;
            },
            QStringLiteral("the text \"%1\" on screen").arg(action.target));
        co_await std::move(swiping);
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
    case WalkAction::Kind::Back:
        // Through the window, as the phone delivers it: to an open menu, the focused widget or, with
        // none, the window itself.
        print(QStringLiteral("press the back key"));
        pressBack(window_);
        break;
    case WalkAction::Kind::Tap: {
        TapTarget target;
        auto finding = waitForWidget(QStringLiteral("\"%1\" to tap").arg(action.target), [this, &action, &target] {
            target = findTappable(shell_, action.target, action.below);
            return target.widget;
        });
        co_await std::move(finding);
        print(QStringLiteral("tap \"%1\"").arg(action.target));
        tapWithFinger(target.widget, target.at, QStringLiteral("\"%1\"").arg(action.target));
        break;
    }
    case WalkAction::Kind::Pick: {
        ListRow row;
        auto finding = waitForWidget(QStringLiteral("the row \"%1\" to pick").arg(action.target), [this, &action, &row] {
            row = findRow(shell_, action.target);
            return row.view;
        });
        co_await std::move(finding);
        print(QStringLiteral("pick \"%1\"").arg(action.target));
        // Draws a finger across the list until the row is in view, as a customer does.
        if (!tapRow(row.view, row.index))
            throw WalkFailure(QStringLiteral("a finger cannot bring the row \"%1\" into view").arg(action.target));
        break;
    }
    case WalkAction::Kind::Type: {
        QWidget *field = nullptr;
        if (action.target.isEmpty()) {
            auto finding = waitForWidget(QStringLiteral("a focused field"), [] { return QApplication::focusWidget(); });
            field = co_await std::move(finding);
        } else {
            auto finding = waitForWidget(QStringLiteral("the field \"%1\"").arg(action.target),
                                         [this, &action]() -> QWidget * {
                                             return findField(shell_, action.target, action.below);
                                         });
            field = co_await std::move(finding);
            tapWithFinger(field, field->rect().center(), QStringLiteral("the field \"%1\"").arg(action.target));
            // What is typed replaces what the field held: the keyboard selects it all first.
            if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                pressKey(field, QKeySequence::SelectAll);
        }
        // What is typed is not printed: walks type OTP codes and security answers.
        print(action.target.isEmpty() ? QStringLiteral("type into the focused field")
                                      : QStringLiteral("type into \"%1\"").arg(action.target));
        typeText(field, action.text);
        break;
    }
    }
    auto settling = QCoro::sleepFor(pollInterval);
    co_await std::move(settling);
}

QCoro::Task<> Walkthrough::walkStep(std::size_t index)
{
    current_ = index;
    const WalkStep &step = scenario_.steps[index];
    // A fault run also waits for the screen to be ready: a screen still loading has not come yet.
    auto arriving = waitUntil(
        [this, &step] { return shows(step) && (!scenario_.retryWhenTold || busyLook(shell_).isEmpty()); },
        QStringLiteral("the screen ") + step.title);
    co_await std::move(arriving);
    event(QStringLiteral("arrived #%1 %2").arg(index).arg(step.title));
    if (index > furthest_) {
        furthest_ = index;
        recoveries_ = 0;
    }
    auto loading = waitUntil([this] { return !webPageLoading(shell_); }, QStringLiteral("the web page of ") + step.title);
    co_await std::move(loading);
    auto settling = QCoro::sleepFor(settleTime);
    co_await std::move(settling);
    auto hearing = hearNewPage();
    co_await std::move(hearing);
    print(QStringLiteral("on ") + step.title);
    picture(step.title);
    if (reader_)
        checkReadingOrder(step.title);
    for (const WalkAction &action : step.actions) {
        auto performing = perform(action);
        co_await std::move(performing);
    }
}

QCoro::Task<bool> Walkthrough::run()
{
    bool passed = true;
    try {
        std::size_t index = 0;
        for (;;) {
            std::optional<std::size_t> resume;
            try {
                if (index < scenario_.steps.size()) {
                    auto walking = walkStep(index);
                    co_await std::move(walking);
                    ++index;
                    continue;
                }
                if (!scenario_.finishChannel.isEmpty()) {
                    const QString showing = scenario_.finishShows.isEmpty()
                        ? QString()
                        : QStringLiteral(" showing ") + scenario_.finishShows.join(QStringLiteral(", "));
                    auto finishing = waitUntil([this] { return finished_; },
                                               QStringLiteral("a call on \"%1\"%2").arg(scenario_.finishChannel, showing));
                    co_await std::move(finishing);
                }
                break;
            } catch (const ResumeAt &at) {
                resume = at.step;
            }
            index = *resume;
        }
        // Whatever the walk ends on, the customer must be able to act on it.
        auto settling = QCoro::sleepFor(settleTime);
        co_await std::move(settling);
        if (const QString busy = shell_ ? busyLook(shell_) : QString(); !busy.isEmpty()) {
            event(QStringLiteral("failed stuck: ended with %1").arg(busy));
            throw WalkFailure(QStringLiteral("the walk ended on %1 with %2 still shown").arg(topRoute(), busy));
        }
        if (reader_ && !touchWatch_->touched().isEmpty())
            throw WalkFailure(QStringLiteral("a reader's walk gave ") + touchWatch_->touched());
        event(QStringLiteral("finished"));
        print(QStringLiteral("walk finished: %1 screens pictured").arg(gallery_.size()));
    } catch (const WalkFailure &failure) {
        const QString why = QString::fromUtf8(failure.what());
        if (!why.startsWith(QLatin1String("the walk ended on ")))
            event(QStringLiteral("failed %1: %2").arg(shell_ && !busyLook(shell_).isEmpty() ? "stuck" : "silent", why));
        print(QStringLiteral("walk failed: ") + why);
        picture(QStringLiteral("where the walk stopped"));
        passed = false;
    }
    if (!gallery_.writeIndex()) {
        print(QStringLiteral("could not write the gallery's index.html"));
        passed = false;
    }
    co_return passed;
}

} // namespace ekyc::demo
