#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What a faulty server answers in place of the scripted answer.
enum class FaultKind {
    Html500,      // HTTP 500 with an HTML page
    CutJson,      // the scripted body cut in half
    FailEnvelope, // a "FAIL" envelope with a message of the server's own
    Dropped,      // the connection closed without an answer, also for the client's own resends
    EmptyBody,    // HTTP 200 without a body
    WrongTypes,   // the scripted JSON with every member but its status of another type
    Late,         // the scripted answer, later than the client's time limit
};

std::optional<FaultKind> faultKindNamed(const std::string &name);
std::string faultKindName(FaultKind kind);
// Every kind's name, in declaration order, joined by `separator`.
std::string faultKindNames(const std::string &separator);

// The scripted JSON with every member but "status" of another type, the envelope's "code" and
// "message" too, and those of its data at any depth: texts become numbers, numbers and booleans
// texts, an empty object or list a text. Null when `body` is no JSON object.
std::optional<std::string> withWrongTypes(const std::string &body);

// The parameters of a query text ("a=1&b=x%20y", without its "?"), decoded as the server decodes a
// request's: a query matches whether it is written decoded or encoded.
httplib::Params queryParameters(const std::string &query);

// One --fault-at value, "METHOD route[?query][#N]": the request and which of its arrivals, from 1.
struct FaultTarget
{
    std::string text; // as given
    std::string route; // "METHOD path"
    std::string queryText; // as written, after the "?"
    std::optional<httplib::Params> query; // unset without a "?": every query of the route
    int arrival = 1;
};

// Throws std::invalid_argument saying what is wrong: no method, or an arrival that is no whole number
// from 1.
FaultTarget faultTargetNamed(const std::string &text);

// Which arrivals the sandbox answers with a fault. A request is its route and its query's parameters;
// listed without a query, it stands for its route whatever the query, and its arrivals are those of
// the route, counted together. A listed request is faulted at each arrival named for it, and every
// other arrival gets the scripted answer, so that a retry goes through. The resends a client makes of
// its own after a dropped connection are no arrivals of their own. Without a list, the first arrival
// of every request is faulted.
class FaultPlan
{
public:
    // A request may be listed with several arrivals.
    FaultPlan(FaultKind kind, const std::vector<FaultTarget> &targets);

    FaultKind kind() const { return m_kind; }

    // Whether this arrival of the request gets the fault. A dropped connection's resends that come
    // within a second of the drop are dropped too.
    bool take(const std::string &route, const httplib::Params &query);

private:
    // A route and its query; without one, the route whatever the query.
    using Request = std::pair<std::string, std::optional<httplib::Params>>;

    // Whether the listed request has this arrival named.
    bool named(const Request &request, int arrival) const;

    FaultKind m_kind;
    bool m_everyRequest;
    std::map<Request, std::set<int>> m_occurrences;
    std::map<Request, int> m_arrivals;
    // When the last arrival of a request (route and query) was faulted; none after one answered normally.
    std::map<Request, std::chrono::steady_clock::time_point> m_faultedAt;
    std::mutex m_mutex;
};
