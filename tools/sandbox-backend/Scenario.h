#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One scripted answer of a route.
struct ScriptedAnswer
{
    nlohmann::json when;       // members that must equal the request's query parameters or body members,
                               // or, under "header:<name>", its header of that name
    int times = -1;            // how often it may be used; -1 without limit
    int status = 200;
    std::string contentType;
    std::string body;
    int delayMs = 0;           // before anything is sent
    int bodyDelayMs = 0;       // after the head, before the body
    bool drop = false;         // the connection closes without any answer (every resend too)
    std::vector<std::pair<std::string, std::string>> headers; // extra header rows, e.g. a redirect's Location
};

// A scenario file: the access token and back-office tokens the server accepts and, per route
// ("METHOD path" without the base URL's own slash), the answers in order of preference.
class Scenario
{
public:
    static std::unique_ptr<Scenario> load(const std::filesystem::path &file);

    const std::string &accessToken() const { return m_accessToken; }
    const std::string &backOfficeTokenKey() const { return m_backOfficeTokenKey; }
    const std::string &backOfficeCsrfToken() const { return m_backOfficeCsrfToken; }

    // Whether the scenario has answers for the route ("METHOD path").
    bool serves(const std::string &route) const;
    // Whether one of the route's answers is picked by exactly these query parameters: its "when"
    // without headers has these members, with these texts.
    bool servesQuery(const std::string &route, const httplib::Params &query) const;

    // The first answer of the route whose `when` matches and whose uses are not spent.
    std::optional<ScriptedAnswer> answer(const std::string &route, const httplib::Request &request,
                                         const nlohmann::json &jsonBody);

private:
    struct Route
    {
        std::string key;
        std::vector<ScriptedAnswer> answers;
    };

    std::string m_accessToken;
    std::string m_backOfficeTokenKey;
    std::string m_backOfficeCsrfToken;
    std::vector<Route> m_routes;
    std::mutex m_mutex;
};
