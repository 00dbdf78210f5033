// The full walk against a faulty server, one kind of fault per row: the sandbox answers each request
// the walk sends once with the fault, and the scripted customer retries as the screen offers. Every
// fault must be told to the customer (or, for what the screen does not wait on, change nothing) and
// the retry must get through to the success screen. Prints one cell per request.
#include "SandboxBackend.h"
#include "WalkRun.h"
#include "WalkScenario.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

using namespace ekyc::test;

namespace {

// What the customer does while a request runs.
enum class Waits {
    Customer,   // waits for its answer: a fault must be told, and the retry must get through
    Background, // goes on without it (pictures, an event lookup): a fault changes nothing
    WebPage,    // reads it in the web view, as the server sent it
};

struct Faulted
{
    // As the sandbox names requests: "METHOD route", with "?query" where one route is asked several ways.
    const char *request;
    // Which of its arrivals, counted from 1.
    int occurrence;
    const char *label;
    Waits waits;
    // The screen that sends it: requests one screen sends in a row all answer to its messages.
    const char *screen;
};

// Requests in flight together go to different runs, so that each message answers one fault; the
// second occurrence of a request needs a run where the first went through untouched.
const std::vector<std::vector<Faulted>> runs = {
    {
        {"POST user-api/lead-auth/public/api/register", 1, "step one: register", Waits::Customer, "/step_one"},
        {"POST /user-api/lead-auth/public/api/confirmOTP", 1, "OTP: confirm", Waits::Customer, "otp"},
        {"POST user-api/lead-auth/private/api/search/special-account", 1, "step two: search", Waits::Customer, "/step_two"},
        {"POST user-api/lead-auth/private/api/select/special-account", 1, "step two: choose", Waits::Customer, "/step_two"},
        {"POST user-api/lead-auth/private/api/pid/front", 1, "ID front upload", Waits::Customer, "/step_three_front_camera"},
        {"POST user-api/lead-auth/private/api/pid/back", 1, "ID back upload", Waits::Customer, "/step_three_back_camera"},
        {"POST user-api/lead-auth/private/api/pid/liveness", 1, "liveness video upload", Waits::Customer, "/step_three_liveness"},
        {"GET user-api/lead-auth/private/api/get-lead", 1, "4.1: get-lead", Waits::Customer, "/step_four_point_one"},
        {"GET user-api/static/province/find-all?hasBranch=false", 1, "4.1: provinces", Waits::Customer, "/step_four_point_one"},
        {"GET user-api/static/province/find-all?hasBranch=true", 1, "4.1: provinces with branches", Waits::Customer, "/step_four_point_one"},
        {"POST user-api/lead-auth/private/api/additional/information", 1, "4.1: submit", Waits::Customer, "/step_four_point_one"},
        {"GET user-api/lead-auth/private/api/leadInfo", 1, "4.2: leadInfo", Waits::Customer, "/step_four_point_two"},
        {"POST user-api/lead-auth/private/api/stepFourSubmit", 1, "4.2: stepFourSubmit", Waits::Customer, "/step_four_point_two"},
        {"GET contract", 1, "contract page", Waits::WebPage, "/ekyc_contract"},
        {"POST user-api/lead-auth/private/api/registerOTP", 1, "final OTP: registerOTP", Waits::Customer, "terms"},
        {"POST /user-api/lead-auth/private/api/confirmOTP", 1, "final OTP: confirm", Waits::Customer, "final otp"},
    },
    {
        {"GET user-api/lead-auth/private/api/cardInfo", 1, "4.2: cardInfo", Waits::Customer, "/step_four_point_two"},
        {"GET user-api/lead-auth/public/api/card/images?fileName=napas%20debit.png", 1, "4.2: card picture 1", Waits::Background, "/step_four_point_two"},
        {"GET user-api/lead-auth/public/api/card/images?fileName=visa%26debit.png", 1, "4.2: card picture 2", Waits::Background, "/step_four_point_two"},
        {"GET user-api/lead-auth/private/api/get-lead", 2, "success: get-lead for the event", Waits::Background, "/success_page"},
    },
    {
        {"GET user-api/static/province/find-all?hasBranch=false", 2, "4.2: provinces", Waits::Customer, "/step_four_point_two"},
        {"GET user-api/static/province/find-all?hasBranch=true", 2, "4.2: provinces with branches", Waits::Customer, "/step_four_point_two"},
    },
};

// The module's time limit in the late answers' run, and how late they come.
constexpr int timeLimitMs = 2500;
constexpr int lateMs = 5000;

// One "[walk] @<ms> <kind> #<step> <text>" line of a fault run.
struct Event
{
    qint64 at = 0;
    QString kind;
    int step = -1;
    QString text;
};

std::vector<Event> eventsOf(const QString &output)
{
    static const QRegularExpression line(QStringLiteral("^\\[walk\\] @(\\d+) (\\S+)(?: #(\\d+))?(?: (.*))?$"),
                                         QRegularExpression::MultilineOption);
    std::vector<Event> events;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const auto match = it.next();
        events.push_back({match.captured(1).toLongLong(), match.captured(2),
                          match.captured(3).isEmpty() ? -1 : match.captured(3).toInt(), match.captured(4)});
    }
    return events;
}

QString requestOf(const QJsonObject &received)
{
    const QString target = received.value(u"target").toString();
    const qsizetype query = target.indexOf(u'?');
    return received.value(u"route").toString() + (query < 0 ? QString() : target.mid(query));
}

// When the first fault of a request other than `request` came after `at`; never, when none did.
qint64 nextFaultAfter(const QJsonArray &received, qint64 at, const QString &request)
{
    qint64 next = std::numeric_limits<qint64>::max();
    for (const QJsonValue &value : received) {
        const QJsonObject other = value.toObject();
        const qint64 otherAt = qint64(other.value(u"atMs").toDouble());
        if (other.value(u"fault").isString() && !other.value(u"fault").toString().startsWith(QLatin1String("none"))
            && requestOf(other) != request && otherAt > at)
            next = std::min(next, otherAt);
    }
    return next;
}

struct Cell
{
    QString verdict;
    QString detail;
    bool passes = false;
};

// What became of the fault on `faulted`, from the sandbox's record and the walk's events.
Cell judge(const Faulted &faulted, const std::vector<Faulted> &plan, const QJsonArray &received,
           const std::vector<Event> &events, const WalkRun &run)
{
    const QString request = QString::fromLatin1(faulted.request);
    const auto hit = std::find_if(received.begin(), received.end(), [&request](const QJsonValue &value) {
        const QJsonObject entry = value.toObject();
        const QString name = requestOf(entry);
        return !entry.value(u"fault").isNull() && (name == request || name.section(u'?', 0, 0) == request);
    });
    if (hit == received.end())
        return {QStringLiteral("unreached"), QStringLiteral("the walk ended before this request"), false};
    const QJsonObject entry = hit->toObject();
    if (entry.value(u"fault").toString().startsWith(QLatin1String("none")))
        return {QStringLiteral("n/a"), entry.value(u"fault").toString(), true};
    const qint64 at = qint64(entry.value(u"atMs").toDouble());

    // A request nobody waits on shows nothing: a message before the next fault, or the end, is its
    // own, even when the screen moved on first.
    if (faulted.waits == Waits::Background) {
        const qint64 until = nextFaultAfter(received, at, requestOf(entry));
        for (const Event &event : events) {
            if (event.kind == QLatin1String("told") && event.at >= at && event.at < until)
                return {QStringLiteral("shown"), QStringLiteral("showed \"%1\" for a request nobody waits on").arg(event.text), false};
        }
    }

    // The first thing that happened after the fault: a message, silence, another screen or the end.
    auto outcome = events.end();
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (it->at < at)
            continue;
        if (QStringList{"told", "silent", "arrived", "failed", "finished"}.contains(it->kind)) {
            outcome = it;
            break;
        }
    }
    // A message that came only after the fault of a request another screen sent answers that one:
    // this fault went by without a word (the next screen opened and sent its own requests).
    QString next;
    qint64 nextAt = std::numeric_limits<qint64>::max();
    for (const QJsonValue &value : received) {
        const QJsonObject other = value.toObject();
        const qint64 otherAt = qint64(other.value(u"atMs").toDouble());
        if (!other.value(u"fault").isString() || other.value(u"fault").toString().startsWith(QLatin1String("none"))
            || otherAt <= at || otherAt >= nextAt)
            continue;
        const auto sender = std::find_if(plan.begin(), plan.end(), [&other](const Faulted &candidate) {
            const QString name = QString::fromLatin1(candidate.request);
            return requestOf(other) == name || requestOf(other).section(u'?', 0, 0) == name;
        });
        if (sender != plan.end() && QLatin1String(sender->screen) != QLatin1String(faulted.screen)) {
            next = requestOf(other).section(u'?', 0, 0);
            nextAt = otherAt;
        }
    }
    if (outcome != events.end() && outcome->at > nextAt && outcome->kind != QLatin1String("arrived")) {
        Cell cell{QStringLiteral("on"), QStringLiteral("went on without a word to %1").arg(next), false};
        if (faulted.waits != Waits::Customer)
            cell = {faulted.waits == Waits::WebPage ? QStringLiteral("page") : QStringLiteral("quiet"), cell.detail, true};
        return cell;
    }
    if (outcome == events.end())
        return {QStringLiteral("crash"), QStringLiteral("the host ended without a word (exit %1)").arg(run.exitCode), false};

    Cell cell;
    const bool told = outcome->kind == QLatin1String("told");
    if (told) {
        cell = {QStringLiteral("told"), outcome->text, true};
        // After the message the retry must get the customer to the next fault, or to the end; the
        // screen must not go on by itself.
        const qint64 laterFault = nextFaultAfter(received, outcome->at, requestOf(entry));
        for (auto it = outcome + 1; it != events.end() && it->at < laterFault; ++it) {
            if (it->kind == QLatin1String("went-on")) {
                cell = {QStringLiteral("on"), QStringLiteral("went on after telling \"%1\"").arg(outcome->text), false};
                break;
            }
            if (it->kind == QLatin1String("failed")) {
                cell = {it->text.startsWith(QLatin1String("stuck")) ? QStringLiteral("stuck") : QStringLiteral("dead-end"),
                        QStringLiteral("told \"%1\", then %2").arg(outcome->text, it->text), false};
                break;
            }
        }
    } else if (outcome->kind == QLatin1String("silent")) {
        cell = {QStringLiteral("silent"), outcome->text, false};
    } else if (outcome->kind == QLatin1String("failed")) {
        cell = {outcome->text.startsWith(QLatin1String("stuck")) ? QStringLiteral("stuck") : QStringLiteral("silent"),
                outcome->text, false};
    } else {
        cell = {QStringLiteral("on"), QStringLiteral("went on without a word"), false};
    }
    // What the customer does not wait on passes unless it holds the screen up (or showed a message,
    // above); a web page shows whatever the server sent.
    if (faulted.waits != Waits::Customer && (cell.verdict == QLatin1String("on") || cell.verdict == QLatin1String("told")))
        cell = {faulted.waits == Waits::WebPage ? QStringLiteral("page") : QStringLiteral("quiet"), cell.detail, true};
    return cell;
}

} // namespace

class TestFaultRun final : public QObject
{
    Q_OBJECT

private slots:
    void runsCoverTheFullWalk();
    void faultAtEveryRequest_data();
    void faultAtEveryRequest();
};

// Each request of the full walk is faulted in exactly one run.
void TestFaultRun::runsCoverTheFullWalk()
{
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(QDir(walksDir()).filePath(QStringLiteral("full-flow.json")), &error);
    QVERIFY2(walk, qPrintable(error));
    QStringList expected;
    for (const QStringList &group : walk->expectedRequests)
        expected << group;
    QStringList planned;
    for (const auto &run : runs) {
        for (const Faulted &faulted : run)
            planned << QString::fromLatin1(faulted.request).section(u'?', 0, 0);
    }
    expected.sort();
    planned.sort();
    QCOMPARE(planned, expected);
}

void TestFaultRun::faultAtEveryRequest_data()
{
    QTest::addColumn<QString>("kind");
    // The demo host's arguments beyond the walk's own.
    QTest::addColumn<QStringList>("hostArguments");
    for (const char *kind : {"html500", "cut-json", "fail", "dropped", "empty", "wrong-types", "late"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << QStringList();
    // A customer with a screen reader meets the toasts, the dialogs and a page's "Thử lại" of two
    // kinds, and must be told each.
    for (const char *kind : {"html500", "dropped"})
        QTest::newRow(qPrintable(QStringLiteral("%1-reader").arg(QLatin1String(kind))))
            << QString::fromLatin1(kind) << QStringList{QStringLiteral("--reader")};
}

void TestFaultRun::faultAtEveryRequest()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, hostArguments);
    QTemporaryDir dir;
    QJsonObject overrides{{"retry_when_told", true}};
    if (kind == QLatin1String("late"))
        overrides.insert(u"http_time_limit_ms", timeLimitMs);
    const QString walkFile = copiedWalk(QStringLiteral("full-flow.json"), overrides, dir);
    QVERIFY(!walkFile.isEmpty());
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));

    QStringList table;
    QStringList failures;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        QStringList options{QStringLiteral("--fault"), kind};
        if (kind == QLatin1String("late"))
            options << QStringLiteral("--late-ms") << QString::number(lateMs);
        for (const Faulted &faulted : runs[index])
            options << QStringLiteral("--fault-at") << QStringLiteral("%1#%2").arg(faulted.request).arg(faulted.occurrence);
        SandboxBackend sandbox(walk->backendScenario, {}, QStringLiteral("/bank/"), options);
        QVERIFY(sandbox.isRunning());
        const QString gallery = QStringLiteral("fault-run/%1-%2").arg(QString::fromLatin1(QTest::currentDataTag())).arg(index + 1);
        const WalkRun run = runHost(walkFile, sandbox.baseUrl(), gallery, hostArguments, 600000);
        // The walk's console beside its pictures, to read a cell's story.
        QFile console(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/walk-gallery/") + gallery + QStringLiteral("/console.txt"));
        if (console.open(QIODevice::WriteOnly))
            console.write(run.output.toUtf8());
        // However the faults were met, the customer gets to the end and the host process lives on.
        if (run.exitCode != 0 || !run.output.contains(QStringLiteral("[walk] walk finished")))
            failures << QStringLiteral("run %1 ended before the walk's end (exit code %2)").arg(index + 1).arg(run.exitCode);
        const QJsonArray received = sandbox.received();
        const std::vector<Event> events = eventsOf(run.output);
        for (const Faulted &faulted : runs[index]) {
            const Cell cell = judge(faulted, runs[index], received, events, run);
            const QString row = QStringLiteral("%1 | %2 | %3 | %4")
                                    .arg(QString::fromUtf8(faulted.label).leftJustified(32), kind,
                                         cell.verdict.leftJustified(9), cell.detail);
            table << row;
            if (!cell.passes)
                failures << row;
        }
    }
    qInfo().noquote() << "\nfault run, " + QString::fromLatin1(QTest::currentDataTag()) + ":\n  " + table.join(QStringLiteral("\n  "));
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 cells fall short:\n  %3")
                            .arg(failures.size())
                            .arg(table.size())
                            .arg(failures.join(QStringLiteral("\n  ")))));
}

QTEST_MAIN(TestFaultRun)
#include "tst_faultrun.moc"
