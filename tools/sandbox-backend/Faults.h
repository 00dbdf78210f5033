#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What a faulty server answers in place of the scripted answer.
enum class FaultKind {
    Html500,      // HTTP 500 with an HTML page
    CutJson,      // the scripted body cut in half
    FailEnvelope, // a "FAIL" envelope with a message of the server's own
    Dropped,      // the connection closed without an answer, also for the client's own resends
    EmptyBody,    // HTTP 200 without a body
    WrongTypes,   // the scripted JSON with every member of its data of another type
    Late,         // the scripted answer, later than the client's time limit
};

std::optional<FaultKind> faultKindNamed(const std::string &name);
std::string faultKindName(FaultKind kind);
// Every kind's name, in declaration order, joined by `separator`.
std::string faultKindNames(const std::string &separator);

// The scripted JSON with the members of its "data" (or, without one, every member but the
// envelope's) of another type: texts become numbers, numbers and booleans texts, an empty object or
// list a text. Null when `body` is no JSON object.
std::optional<std::string> withWrongTypes(const std::string &body);

// One --fault-at value, "METHOD route[?query][#N]": the request and which of its arrivals, from 1.
struct FaultTarget
{
    std::string request;
    int arrival = 1;

    // The request without its query: what the scenario must serve.
    std::string route() const { return request.substr(0, request.find('?')); }
};

// Throws std::invalid_argument saying what is wrong: no method, or an arrival that is no whole number
// from 1.
FaultTarget faultTargetNamed(const std::string &text);

// Which arrivals the sandbox answers with a fault. A request is "METHOD route" followed by "?query"
// when it has one (listed without its query, it stands for all of them); a listed request is faulted
// at each arrival named for it, and every other arrival gets the scripted answer, so that a retry
// goes through. The resends a client makes of its own after a dropped connection are no arrivals of
// their own. Without a list, the first arrival of every request is faulted.
class FaultPlan
{
public:
    // A request may be listed with several arrivals.
    FaultPlan(FaultKind kind, const std::vector<FaultTarget> &targets);

    FaultKind kind() const { return m_kind; }

    // Whether this arrival of `request` gets the fault. A dropped connection's resends that come
    // within a second of the drop are dropped too.
    bool take(const std::string &request);

private:
    struct Count
    {
        int arrivals = 0;
        // When the last arrival was faulted; unset after one answered normally.
        std::optional<std::chrono::steady_clock::time_point> faultedAt;
    };

    FaultKind m_kind;
    bool m_everyRequest;
    std::map<std::string, std::set<int>> m_occurrences;
    std::map<std::string, Count> m_counts;
    std::mutex m_mutex;
};
