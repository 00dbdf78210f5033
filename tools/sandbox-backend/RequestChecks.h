#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class Scenario;

struct Rejection
{
    int status;
    std::string reason;
};

// What the bank's servers check before they answer: the common headers, the bearer token of the
// private endpoints, the members of each JSON body, the parts of each upload, and the back-office
// tokens. `route` is "METHOD path" with the path after the base URL; `rawHead` the head as sent, when
// known (the HTTP library drops headers whose value is empty).
std::optional<Rejection> checkRequest(const std::string &route, const httplib::Request &request,
                                      const std::string &rawHead, const nlohmann::json &jsonBody,
                                      const Scenario &scenario);

// Whether the module sends the route a JSON body, and never a query: a scenario's "when" there names
// members of the body.
bool takesJsonBody(const std::string &route);
