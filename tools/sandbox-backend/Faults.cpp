/*
 * Names the fault kinds, turns --fault-at texts into targets, rewrites the member types of a JSON
 * body, and decides for each arrival whether a request gets a fault. faultTargetNamed splits a
 * target into a route, an optional decoded query and an arrival number. FaultPlan keys those
 * targets by route and query. Its take counts arrivals under one mutex, both for the exact request
 * and for the route as a whole. For Dropped, take also keeps the time each exact request was last
 * faulted, so the client's resends are dropped without being counted.
 */
#include "Faults.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace {

// Both name lookups scan this table in order, and its order is the order faultKindNames lists the
// names in.
constexpr std::array<std::pair<FaultKind, const char *>, 7> names{{
    {FaultKind::Html500, "html500"},
    {FaultKind::CutJson, "cut-json"},
    {FaultKind::FailEnvelope, "fail"},
    {FaultKind::Dropped, "dropped"},
    {FaultKind::EmptyBody, "empty"},
    {FaultKind::WrongTypes, "wrong-types"},
    {FaultKind::Late, "late"},
}};

// Long enough for the client's immediate resends, short enough that a customer's retry gets through.
constexpr auto dropWindow = std::chrono::milliseconds(1000);

// Returns a value of another JSON type and recurses into containers, so {"a":"x","b":[true,2]}
// becomes {"a":1,"b":["true","2"]}.
nlohmann::json retyped(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array: {
        // An empty container has no members to change, so the whole container becomes a text
        // instead.
        if (value.empty())
            return "SANDBOX";
        // The input is const, so members are rewritten in a copy.
        nlohmann::json copy = value;
        for (auto &member : copy)
            member = retyped(member);
        return copy;
    }
    case nlohmann::json::value_t::string:
        return 1;
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        // dump gives the JSON spelling, so 2.5 becomes "2.5" and false becomes "false".
        return value.dump();
    default:
        // Null falls here and keeps its value.
        return value;
    }
}

} // namespace

// Exact, case-sensitive match against the table. An unknown name gives nullopt.
std::optional<FaultKind> faultKindNamed(const std::string &name)
{
    for (const auto &[kind, text] : names) {
        if (name == text)
            return kind;
    }
    return std::nullopt;
}

// The separator goes only between names: with ", " the result starts "html500, cut-json" and ends
// with "late".
std::string faultKindNames(const std::string &separator)
{
    std::string list;
    for (const auto &[kind, text] : names)
        list += (list.empty() ? "" : separator) + text;
    return list;
}

// Gives an empty string for a kind that is not in the table.
std::string faultKindName(FaultKind kind)
{
    for (const auto &[candidate, text] : names) {
        if (candidate == kind)
            return text;
    }
    return {};
}

std::optional<std::string> withWrongTypes(const std::string &body)
{
    // With allow_exceptions false, malformed text gives a discarded value instead of throwing, and
    // is_object then rejects it.
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    // The status stays: a changed one would be another fault, an unknown status.
    for (auto &[key, member] : json.items()) {
        if (key != "status")
            member = retyped(member);
    }
    return json.dump();
}

httplib::Params queryParameters(const std::string &query)
{
    // The server's own parser, so that a target and a request read alike.
    httplib::Params parameters;
    httplib::detail::parse_query_text(query, parameters);
    return parameters;
}

// For "GET /a?x=1#2", the arrival 2 comes from after the last '#', the route becomes "GET /a" and
// the query becomes {x: "1"}.
FaultTarget faultTargetNamed(const std::string &text)
{
    std::string request = text;
    FaultTarget target{text};
    if (const std::size_t hash = text.rfind('#'); hash != std::string::npos) {
        request = text.substr(0, hash);
        const char *first = text.data() + hash + 1;
        const char *last = text.data() + text.size();
        // from_chars must use up every character after the '#', so "#2x", a bare "#", "#0" and an
        // out-of-range number all throw.
        const auto [end, error] = std::from_chars(first, last, target.arrival);
        if (error != std::errc() || end != last || target.arrival < 1)
            throw std::invalid_argument("the arrival after \"#\" must be a whole number from 1");
    }
    const std::size_t space = request.find(' ');
    // The first character that is not a capital letter must be the first space. "GET /x" passes,
    // while "get /x", " /x" and "GET " fail.
    const bool method = space != std::string::npos && space > 0 && space + 1 < request.size()
        && request.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == space;
    if (!method)
        throw std::invalid_argument("the request must be \"METHOD route\"");
    const std::size_t question = request.find('?');
    target.route = request.substr(0, question);
    // A bare trailing "?" sets an empty parameter set, which matches only requests without
    // parameters. With no "?", the query stays unset and matches any query.
    if (question != std::string::npos) {
        target.queryText = request.substr(question + 1);
        target.query = queryParameters(target.queryText);
    }
    return target;
}

// An empty target list makes the plan fault the first arrival of every request. Otherwise each
// target adds its arrival to the set kept for its route and query.
FaultPlan::FaultPlan(FaultKind kind, const std::vector<FaultTarget> &targets)
    : m_kind(kind)
    , m_everyRequest(targets.empty())
{
    for (const FaultTarget &target : targets)
        m_occurrences[{target.route, target.query}].insert(target.arrival);
}

bool FaultPlan::named(const Request &request, int arrival) const
{
    const auto listed = m_occurrences.find(request);
    return listed != m_occurrences.end() && listed->second.count(arrival);
}

// With the target "GET /a#2", requests GET /a?x=1 and then GET /a?x=2 are arrivals 1 and 2 of the
// route. The second one is faulted even though each exact request is at its own arrival 1.
bool FaultPlan::take(const std::string &route, const httplib::Params &query)
{
    std::lock_guard lock(m_mutex);
    const Request exact{route, query};
    const Request anyQuery{route, std::nullopt};
    const auto now = std::chrono::steady_clock::now();
    // A resend is the same request again, so a drop of another query of the route is no reason.
    const auto faultedAt = m_faultedAt.find(exact);
    // This is checked before counting. A resend inside the window neither advances the counters
    // nor renews the fault time, and one that comes 1000 ms or later counts as a new arrival.
    if (m_kind == FaultKind::Dropped && faultedAt != m_faultedAt.end() && now - faultedAt->second < dropWindow)
        return true;
    // Both counters advance on every counted arrival, whichever of the two keys the plan lists.
    const int arrival = ++m_arrivals[exact];
    const int routeArrival = ++m_arrivals[anyQuery];
    // Without a list, only arrival 1 of each exact request is faulted, so a retry of the same
    // route and query gets the scripted answer.
    const bool faulted = m_everyRequest ? arrival == 1 : named(exact, arrival) || named(anyQuery, routeArrival);
    if (faulted)
        m_faultedAt[exact] = now;
    else if (faultedAt != m_faultedAt.end())
        m_faultedAt.erase(faultedAt);
    return faulted;
}
