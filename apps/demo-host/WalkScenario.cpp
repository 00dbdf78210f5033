/*
 * Parses a hand-written walk scenario (JSON, via nlohmann::json) into top-level options and a list
 * of steps, each holding its actions. load() limits file size and nesting depth, checks the types
 * of known keys, ignores unknown ones, and resolves file paths against the scenario's folder.
 * Every error becomes a message in *error, and load() then returns nothing. expectedOrder and
 * swipeIn are used after loading: the first reconciles the received request order with groups that
 * may arrive in any order, the second maps a fractional swipe onto a window size.
 */
#include "WalkScenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ekyc::demo {

namespace {
using Json = nlohmann::json;

// Scenario files are written by hand; anything deeper than this is not one.
constexpr int maxDepth = 32;
// 1 MiB, checked against the file's size before it is read.
constexpr qint64 maxBytes = 1 << 20;

QString text(const Json &object, const char *key)
{
    // A missing key and a non-string value both give an empty string, so callers that require a
    // value test only for emptiness.
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QStringList textsOf(const Json &list, const std::string &what)
{
    // `what` names the offending key or group, so the message says which list is wrong.
    if (!list.is_array())
        throw std::invalid_argument(what + " is a list of texts");
    QStringList texts;
    for (const Json &item : list) {
        if (!item.is_string())
            throw std::invalid_argument(what + " is a list of texts");
        texts << QString::fromStdString(item.get<std::string>());
    }
    return texts;
}

QStringList texts(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // An absent key gives an empty list; a present key must hold only strings, or loading fails.
    return it == object.end() ? QStringList() : textsOf(*it, std::string("\"") + key + '"');
}

QString resolved(const QDir &base, const QString &path)
{
    // An empty path stays empty rather than becoming the base folder. cleanPath folds "..", e.g.
    // base "/w/walks" with "../cfg/a.json" gives "/w/cfg/a.json".
    return path.isEmpty() ? path : QDir::cleanPath(base.absoluteFilePath(path));
}

WalkAction action(const Json &entry)
{
    // The first key found in this fixed order decides the kind: tap, type, see, pick, swipe, app,
    // key, wait. An entry holding both "tap" and "see" is a tap, and the other key is ignored.
    if (!entry.is_object())
        throw std::invalid_argument("an action is an object");
    WalkAction action;
    if (entry.contains("tap")) {
        action.kind = WalkAction::Kind::Tap;
        action.target = text(entry, "tap");
        // "below" is optional; when it is empty, the first match in reading order is used.
        action.below = text(entry, "below");
        if (action.target.isEmpty())
            throw std::invalid_argument("\"tap\" takes the visible text of what is tapped");
    } else if (entry.contains("type")) {
        action.kind = WalkAction::Kind::Type;
        // Neither the typed text nor "into" is required, so both may be empty.
        action.text = text(entry, "type");
        action.target = text(entry, "into");
        action.below = text(entry, "below");
    } else if (entry.contains("see")) {
        action.kind = WalkAction::Kind::See;
        action.target = text(entry, "see");
        if (action.target.isEmpty())
            throw std::invalid_argument("\"see\" takes the text that must be shown");
        // "on_screen" and "heard" are optional; when absent, they keep WalkAction's defaults, and
        // a non-boolean value fails the load.
        if (entry.contains("on_screen")) {
            if (!entry["on_screen"].is_boolean())
                throw std::invalid_argument("\"on_screen\" is true or false");
            action.onScreen = entry["on_screen"].get<bool>();
        }
        if (entry.contains("heard")) {
            if (!entry["heard"].is_boolean())
                throw std::invalid_argument("\"heard\" is true or false");
            action.heard = entry["heard"].get<bool>();
        }
    } else if (entry.contains("pick")) {
        action.kind = WalkAction::Kind::Pick;
        action.target = text(entry, "pick");
        if (action.target.isEmpty())
            throw std::invalid_argument("\"pick\" takes the text of the row that is tapped");
    } else if (entry.contains("swipe")) {
        action.kind = WalkAction::Kind::Swipe;
        const Json &points = entry["swipe"];
        // Exactly four numbers, each between 0 and 1 inclusive; integers 0 and 1 are accepted too.
        if (!points.is_array() || points.size() != 4 || !std::all_of(points.begin(), points.end(), [](const Json &p) {
                return p.is_number() && p.get<double>() >= 0 && p.get<double>() <= 1;
            }))
            throw std::invalid_argument("\"swipe\" takes [x1, y1, x2, y2]: where the finger goes down and where it lifts, "
                                        "as fractions (0 to 1) of the window's width and height");
        // The line runs from (x1, y1) to (x2, y2) and still holds fractions; swipeIn turns them
        // into pixels.
        action.swipe = QLineF(points[0].get<double>(), points[1].get<double>(), points[2].get<double>(), points[3].get<double>());
        // Without "until", target stays empty.
        if (entry.contains("until")) {
            action.target = text(entry, "until");
            if (action.target.isEmpty())
                throw std::invalid_argument("\"until\" takes the text or the list's row the swipes bring on screen");
        }
    } else if (entry.contains("app")) {
        const QString state = text(entry, "app");
        if (state == QLatin1String("background"))
            action.kind = WalkAction::Kind::Background;
        else if (state == QLatin1String("foreground"))
            action.kind = WalkAction::Kind::Foreground;
        else
            throw std::invalid_argument("\"app\" is \"background\" or \"foreground\"");
    } else if (entry.contains("key")) {
        if (text(entry, "key") != QLatin1String("back"))
            throw std::invalid_argument("\"key\" is \"back\"");
        action.kind = WalkAction::Kind::Back;
    } else if (entry.contains("wait")) {
        action.kind = WalkAction::Kind::Wait;
        // Only non-negative integers pass; negative or fractional numbers are rejected.
        if (!entry["wait"].is_number_unsigned())
            throw std::invalid_argument("\"wait\" takes milliseconds");
        action.waitMs = entry["wait"].get<int>();
    } else {
        throw std::invalid_argument("an action is one of \"tap\", \"type\", \"see\", \"pick\", \"swipe\", \"app\", \"key\" or \"wait\"");
    }
    return action;
}
} // namespace

// Goes through the groups in order, taking as many received entries as each group has, starting
// where the previous groups ended. If that slice holds the same names as the group (compared after
// sorting), the received order is kept; otherwise the group's own order is used. Example: groups
// [[a],[b,c]] with received [a,c,b] give [a,c,b]; with received [a,c,d] they give [a,b,c]. When
// received runs short, the shorter slice differs and the group is used.
QStringList WalkScenario::expectedOrder(const QStringList &received) const
{
    QStringList order;
    for (const QStringList &group : expectedRequests) {
        QStringList taken = received.mid(order.size(), group.size());
        QStringList sortedTaken = taken;
        QStringList sortedGroup = group;
        sortedTaken.sort();
        sortedGroup.sort();
        order << (sortedTaken == sortedGroup ? taken : group);
    }
    return order;
}

QLine WalkAction::swipeIn(QSize size) const
{
    const auto at = [size](QPointF fraction) {
        // Scaling by size minus one maps 0 to the first pixel and 1 to the last. Example: for
        // 390x844, the point (1, 0.5) becomes (389, 422).
        return QPoint(qRound(fraction.x() * (size.width() - 1)), qRound(fraction.y() * (size.height() - 1)));
    };
    return {at(swipe.p1()), at(swipe.p2())};
}

std::optional<WalkScenario> WalkScenario::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the walk scenario %1").arg(path);
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > maxBytes) {
        *error = QStringLiteral("The walk scenario %1 is larger than 1 MiB").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    try {
        int depth = 0;
        // The callback counts open objects and arrays. Its exception aborts parsing and reaches
        // the catch below; returning true keeps every parsed value.
        const Json root = Json::parse(bytes.begin(), bytes.end(), [&depth](int, Json::parse_event_t event, Json &) {
            if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
                if (++depth > maxDepth)
                    throw std::invalid_argument("nested too deeply");
            } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
                --depth;
            }
            return true;
        });
        if (!root.is_object() || !root.contains("steps") || !root["steps"].is_array())
            throw std::invalid_argument("a walk scenario is an object with \"steps\"");

        // Relative paths are resolved against the scenario's own folder, not the working
        // directory.
        const QDir base = QFileInfo(path).absoluteDir();
        WalkScenario scenario;
        scenario.backendScenario = resolved(base, text(root, "backend_scenario"));
        scenario.camera = text(root, "camera");
        // Only the part after the first colon is resolved, e.g. "files:frames/id" becomes
        // "files:<scenario folder>/frames/id". Other camera values are kept as written.
        if (scenario.camera.startsWith(QLatin1String("files:")) || scenario.camera.startsWith(QLatin1String("video:"))) {
            const qsizetype colon = scenario.camera.indexOf(u':');
            scenario.camera = scenario.camera.left(colon + 1) + resolved(base, scenario.camera.mid(colon + 1));
        }
        scenario.configuration = resolved(base, text(root, "config"));
        scenario.finishChannel = text(root, "finish_channel");
        scenario.finishShows = texts(root, "finish_shows");
        // Optional, but when present it must be a boolean.
        if (root.contains("push_config")) {
            if (!root["push_config"].is_boolean())
                throw std::invalid_argument("\"push_config\" is true or false");
            scenario.pushConfiguration = root["push_config"].get<bool>();
        }
        scenario.cameraFaults = texts(root, "camera_faults");
        if (root.contains("http_time_limit_ms")) {
            if (!root["http_time_limit_ms"].is_number_unsigned())
                throw std::invalid_argument("\"http_time_limit_ms\" takes milliseconds");
            scenario.httpTimeLimitMs = root["http_time_limit_ms"].get<int>();
        }
        if (root.contains("retry_when_told")) {
            if (!root["retry_when_told"].is_boolean())
                throw std::invalid_argument("\"retry_when_told\" is true or false");
            scenario.retryWhenTold = root["retry_when_told"].get<bool>();
        }
        // Unlike http_time_limit_ms, a value of the wrong type here is ignored rather than
        // rejected.
        if (root.contains("timeout_ms") && root["timeout_ms"].is_number_unsigned())
            scenario.timeoutMs = root["timeout_ms"].get<int>();
        if (const auto requests = root.find("expected_requests"); requests != root.end()) {
            if (!requests->is_array())
                throw std::invalid_argument("\"expected_requests\" is a list of requests and groups of them");
            for (const Json &request : *requests) {
                // A bare string becomes a group of one, and an empty list is rejected.
                if (request.is_string())
                    scenario.expectedRequests.push_back({QString::fromStdString(request.get<std::string>())});
                else
                    scenario.expectedRequests.push_back(textsOf(request, "a group of \"expected_requests\""));
                if (scenario.expectedRequests.back().isEmpty())
                    throw std::invalid_argument("a group of \"expected_requests\" names its requests");
            }
        }
        scenario.secrets = texts(root, "secrets");
        scenario.personal = texts(root, "personal");
        // Every step needs a string "route"; an empty route denotes a dialog.
        for (const Json &entry : root["steps"]) {
            if (!entry.is_object() || !entry.contains("route") || !entry["route"].is_string())
                throw std::invalid_argument("each step names its \"route\"");
            WalkStep step;
            step.route = text(entry, "route");
            step.title = text(entry, "title");
            step.shows = text(entry, "shows");
            // When no title is given, the title is the route, or "dialog" for an empty route.
            if (step.title.isEmpty())
                step.title = step.route.isEmpty() ? QStringLiteral("dialog") : step.route;
            // "do" is optional. Actions keep their listed order, and the first invalid action
            // fails the whole load.
            if (entry.contains("do")) {
                if (!entry["do"].is_array())
                    throw std::invalid_argument("\"do\" is a list of actions");
                for (const Json &item : entry["do"])
                    step.actions.push_back(action(item));
            }
            scenario.steps.push_back(std::move(step));
        }
        return scenario;
    } catch (const std::exception &failure) {
        *error = QStringLiteral("The walk scenario %1 is not valid: %2").arg(path, QString::fromUtf8(failure.what()));
        // Parser errors and the invalid_argument exceptions thrown above both end here, so a bad
        // scenario never yields a partial result.
        return std::nullopt;
    }
}

} // namespace ekyc::demo
