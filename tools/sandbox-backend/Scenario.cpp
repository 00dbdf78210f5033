/*
 * Loads a scenario file into routes of scripted answers and picks the answer each request gets.
 * Scenario::load parses the JSON and turns every entry of every route into a ScriptedAnswer,
 * filling in defaults for missing members. serves and servesQuery let startup checks ask whether a
 * route, or a route with given query parameters, can ever be answered. answer walks a route's
 * answers in file order under the mutex, takes the first whose `when` matches and whose uses are
 * not spent, and spends one use. Matching treats "header:" keys as headers, other keys as query
 * parameters, and keys with no such parameter as JSON body members.
 */
#include "Scenario.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

std::string readFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Missing members take the ScriptedAnswer defaults. body, bodyText and bodyFile are tried in that
// order, so only the first one present sets the body. Its kind sets a content type, which an
// explicit contentType then replaces. A bodyFile path is relative to the scenario's directory.
ScriptedAnswer readAnswer(const nlohmann::json &entry, const std::filesystem::path &directory)
{
    ScriptedAnswer answer;
    answer.when = entry.value("when", nlohmann::json::object());
    answer.times = entry.value("times", -1);
    answer.status = entry.value("status", 200);
    answer.delayMs = entry.value("delayMs", 0);
    answer.bodyDelayMs = entry.value("bodyDelayMs", 0);
    answer.drop = entry.value("drop", false);
    if (entry.contains("body")) {
        answer.body = entry["body"].dump();
        answer.contentType = "application/json";
    } else if (entry.contains("bodyText")) {
        answer.body = entry["bodyText"].get<std::string>();
        answer.contentType = "text/plain; charset=utf-8";
    } else if (entry.contains("bodyFile")) {
        answer.body = readFile(directory / entry["bodyFile"].get<std::string>());
        answer.contentType = "application/octet-stream";
    }
    answer.contentType = entry.value("contentType", answer.contentType);
    const nlohmann::json headers = entry.value("headers", nlohmann::json::object());
    // Each header value must be a JSON string; get<std::string> throws otherwise, and that makes
    // the whole load fail.
    for (const auto &[name, value] : headers.items())
        answer.headers.emplace_back(name, value.get<std::string>());
    return answer;
}

const std::string headerPrefix = "header:";

bool isHeader(const std::string &key)
{
    // rfind at position 0 only tests whether the key starts with the prefix: "header:X-Kind" is a
    // header key, "kind" is not.
    return key.rfind(headerPrefix, 0) == 0;
}

// Whether `when`, headers aside, asks for exactly `query`.
bool asksFor(const nlohmann::json &when, const httplib::Params &query)
{
    // Each non-header key must appear exactly once in the query with the same text, and the final
    // count rejects extra parameters. For example, {"id":"7"} matches ?id=7 but not ?id=7&x=1 (two
    // parameters, one asked) or ?id=7&id=7 (two values).
    std::size_t asked = 0;
    for (const auto &[key, expected] : when.items()) {
        if (isHeader(key))
            continue;
        ++asked;
        const auto [first, last] = query.equal_range(key);
        if (!expected.is_string() || first == last || std::next(first) != last || first->second != expected.get<std::string>())
            return false;
    }
    return asked == query.size();
}

bool matches(const nlohmann::json &when, const httplib::Request &request, const nlohmann::json &jsonBody)
{
    // A non-header key is compared with the query parameter of that name when the request has one,
    // and only otherwise with the body member. A body member is compared as JSON, so 1 does not
    // match "1". A non-string expected value never matches a header or a parameter.
    for (const auto &[key, expected] : when.items()) {
        if (isHeader(key)) {
            // A request without a JSON body (an upload) is told apart by one of its headers.
            const std::string name = key.substr(headerPrefix.size());
            if (!expected.is_string() || !request.has_header(name) || request.get_header_value(name) != expected.get<std::string>())
                return false;
        } else if (request.has_param(key)) {
            if (!expected.is_string() || request.get_param_value(key) != expected.get<std::string>())
                return false;
        } else if (!jsonBody.is_object() || !jsonBody.contains(key) || jsonBody[key] != expected) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<Scenario> Scenario::load(const std::filesystem::path &file)
{
    const nlohmann::json document = nlohmann::json::parse(readFile(file));
    auto scenario = std::make_unique<Scenario>();
    // Missing tokens load as empty strings, while "routes" is required: at() throws without it,
    // failing the load.
    scenario->m_accessToken = document.value("accessToken", "");
    const nlohmann::json backOffice = document.value("backOffice", nlohmann::json::object());
    scenario->m_backOfficeTokenKey = backOffice.value("tokenKey", "");
    scenario->m_backOfficeCsrfToken = backOffice.value("csrfToken", "");
    for (const auto &[key, answers] : document.at("routes").items()) {
        Route route{key, {}};
        // Answers keep their array order, which is the order answer tries them in.
        for (const auto &answer : answers)
            route.answers.push_back(readAnswer(answer, file.parent_path()));
        scenario->m_routes.push_back(std::move(route));
    }
    return scenario;
}

bool Scenario::serves(const std::string &route) const
{
    // The routes are fixed once loaded.
    return std::any_of(m_routes.begin(), m_routes.end(), [&route](const Route &candidate) { return candidate.key == route; });
}

bool Scenario::servesQuery(const std::string &route, const httplib::Params &query) const
{
    return std::any_of(m_routes.begin(), m_routes.end(), [&](const Route &candidate) {
        return candidate.key == route
            && std::any_of(candidate.answers.begin(), candidate.answers.end(),
                           [&query](const ScriptedAnswer &answer) { return asksFor(answer.when, query); });
    });
}

std::optional<ScriptedAnswer> Scenario::answer(const std::string &route, const httplib::Request &request,
                                               const nlohmann::json &jsonBody)
{
    // The lock guards the times counters, which answer decrements from whichever handler thread
    // calls it.
    std::lock_guard lock(m_mutex);
    for (Route &candidate : m_routes) {
        if (candidate.key != route)
            continue;
        for (ScriptedAnswer &answer : candidate.answers) {
            // A spent answer is skipped so that a later one of the same route takes over. -1 is
            // never decremented, so it never reaches 0. With times 2, the first two matching
            // requests get it (counts 1, then 0) and the third falls through.
            if (answer.times == 0 || !matches(answer.when, request, jsonBody))
                continue;
            if (answer.times > 0)
                --answer.times;
            // The caller gets a copy, so changes made to it (a fault cutting the body) never touch
            // the stored answer.
            return answer;
        }
    }
    return std::nullopt;
}
