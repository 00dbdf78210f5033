// The bank's account-opening API and back-office parse service played from a scenario file, on
// 127.0.0.1, for the demo and the tests. `sandbox-backend --help` lists the options;
// docs/sandbox-backend.md says what a scenario holds.
#include "Faults.h"
#include "RawCaptureRelay.h"
#include "Recorder.h"
#include "RequestChecks.h"
#include "Scenario.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Command-line settings. A port of -1 means "not given", which parse reports as missing.
struct Options
{
    int port = -1;
    std::string scenario;
    std::string certificate;
    std::string key;
    std::string basePath = "/";
    std::optional<FaultKind> fault;
    std::vector<FaultTarget> faultTargets;
    int lateMs = 5000;
};

// from_chars must consume the whole text and the value must be non-negative. "12" passes; "",
// "12x", "-1", "+5" and values beyond int fail.
bool readNumber(const char *text, int &number)
{
    const char *end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, number);
    return error == std::errc() && last == end && number >= 0;
}

bool readPort(const char *text, int &port)
{
    return readNumber(text, port) && port <= 65535;
}

const std::string basePathRule = "\"/\" or segments of ASCII letters, digits, \"-\", \".\", \"_\" and \"~\", each "
                                 "followed by \"/\", none of them \".\" or \"..\"";

// What a client reaches as written: no percent-encoding, which the server decodes before it matches,
// no query or fragment, no dot segment, which a client resolves away, no empty segment.
bool isBasePath(const std::string &path)
{
    static const std::string unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    if (path.empty() || path.front() != '/' || path.back() != '/')
        return false;
    // Each pass takes the text up to the next "/". The path ends with "/", so the last pass ends
    // there and start moves past the end. "/api/v1/" gives "api" and "v1"; "/" skips the loop;
    // "/a//" fails on its empty segment.
    for (std::size_t start = 1; start < path.size();) {
        const std::size_t end = path.find('/', start);
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || segment.find_first_not_of(unreserved) != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

// One option as the parser takes it and --help shows it.
struct CommandOption
{
    const char *name;
    const char *values; // as shown by --help
    // How many argv entries after the option apply reads; parse skips them afterwards.
    int valueCount;
    std::string help;
    // Takes the values into the options; says what is wrong with them, empty when they are taken.
    std::string (*apply)(char **values, Options &options);
    // Only such an option may be given more than once: a second value would silently replace the first.
    bool repeatable = false;
};

const std::vector<CommandOption> &commandOptions()
{
    // The table is both the parser's lookup and the --help listing, so an option added here
    // appears in both. It is built once, on the first call.
    static const std::vector<CommandOption> table{
        {"--port", "P", 1,
         "the port on 127.0.0.1 (required), from 0 to 65535; 0 picks a free one, printed as \"sandbox-backend listening on "
         "127.0.0.1:P\"",
         [](char **v, Options &o) { return readPort(v[0], o.port) ? std::string() : "not a port number from 0 to 65535"; }},
        {"--scenario", "FILE", 1, "the scenario file of the answers (required)",
         [](char **v, Options &o) {
             o.scenario = v[0];
             return std::string();
         }},
        {"--tls", "CERT KEY", 2, "serve HTTPS with this PEM certificate and its key",
         [](char **v, Options &o) {
             o.certificate = v[0];
             o.key = v[1];
             return std::string();
         }},
        {"--base-path", "/PATH/", 1, "the base URL's path, \"/\" by default: " + basePathRule + "; routes are the paths after it",
         [](char **v, Options &o) {
             o.basePath = v[0];
             return isBasePath(o.basePath) ? std::string() : "a base path is " + basePathRule;
         }},
        {"--fault", "KIND", 1,
         "answer chosen arrivals with a fault instead of their scripted answer: " + faultKindNames(", "),
         [](char **v, Options &o) {
             o.fault = faultKindNamed(v[0]);
             return o.fault ? std::string() : "no such fault, the kinds are " + faultKindNames(", ");
         }},
        {"--fault-at", "REQUEST[#N]", 1,
         "with --fault, the Nth arrival (1st by default) of REQUEST (\"METHOD route\", plus \"?query\" when the "
         "request has one, decoded or percent-encoded; without one, the arrivals of the route are counted whatever "
         "their query) gets the fault; the scenario must have the route and an answer picked by the query, and a "
         "route the module sends with a JSON body takes no query. May be repeated, for other "
         "requests or other arrivals of the same one, and each arrival named is faulted. Without it, the first "
         "arrival of every request. Other arrivals get their scripted answer",
         [](char **v, Options &o) {
             // faultTargetNamed reports a malformed REQUEST by throwing invalid_argument; the
             // exception's text becomes the problem shown to the user.
             try {
                 o.faultTargets.push_back(faultTargetNamed(v[0]));
                 return std::string();
             } catch (const std::invalid_argument &e) {
                 return std::string(e.what());
             }
         },
         true},
        {"--late-ms", "MS", 1, "with --fault late, how late it answers, 5000 by default",
         [](char **v, Options &o) { return readNumber(v[0], o.lateMs) ? std::string() : "not a number of milliseconds"; }},
    };
    return table;
}

std::string usage()
{
    std::string text = "usage: sandbox-backend --port P --scenario FILE [option]...\n\n"
                       "Plays the bank's account-opening API and back-office parse service on 127.0.0.1 from a\n"
                       "scenario file. The base URL is http(s)://127.0.0.1:P followed by the base path. Besides\n"
                       "the scenario's routes, GET /__received lists every request received and POST /__reset\n"
                       "forgets them.\n\n";
    for (const CommandOption &option : commandOptions())
        text += "  " + std::string(option.name) + " " + option.values + "\n      " + option.help + "\n";
    return text + "  --help\n      this text\n\nEach option but --fault-at is given at most once.\n";
}

enum class Parsed { Run, Help, Wrong };

// `problem`: what is wrong, when the command line is.
Parsed parse(int argc, char **argv, Options &options, std::string &problem)
{
    const auto &table = commandOptions();
    std::set<std::string> given;
    // --help anywhere ends parsing with Help, unless an earlier argument has already returned
    // Wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Parsed::Help;
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&](const CommandOption &candidate) { return std::strcmp(argv[i], candidate.name) == 0; });
        if (option == table.end()) {
            problem = "unknown option \"" + std::string(argv[i]) + "\"";
            return Parsed::Wrong;
        }
        // Only non-repeatable names go into `given`, and insert's second is false the second time
        // one is seen. `given` also tells the checks below whether --late-ms was written.
        if (!option->repeatable && !given.insert(option->name).second) {
            problem = "option \"" + std::string(option->name) + "\" is given twice";
            return Parsed::Wrong;
        }
        // The option's last value must still be inside argv. With argc 3, "--port" at i=2 needs
        // argv[3], and 2+1>=3 rejects it.
        if (i + option->valueCount >= argc) {
            problem = std::string(option->name) + " takes " + option->values;
            return Parsed::Wrong;
        }
        // apply receives the entries after the option; a complaint quotes all of them, joined by
        // spaces.
        if (const std::string wrong = option->apply(argv + i + 1, options); !wrong.empty()) {
            std::string values;
            for (int v = 1; v <= option->valueCount; ++v)
                values += (v > 1 ? " " : "") + std::string(argv[i + v]);
            problem = std::string(option->name) + " \"" + values + "\": " + wrong;
            return Parsed::Wrong;
        }
        i += option->valueCount;
    }
    // The missing required options are reported first; the dependencies of --fault-at and
    // --late-ms are checked only when both are present.
    if (options.port < 0 || options.scenario.empty())
        problem = "--port and --scenario are required";
    else if (!options.fault && !options.faultTargets.empty())
        problem = "option \"--fault-at\" needs --fault";
    // A delay no fault uses would let a run pass for one that tried it.
    else if (given.count("--late-ms") && options.fault != FaultKind::Late)
        problem = "option \"--late-ms\" needs --fault late";
    return problem.empty() ? Parsed::Run : Parsed::Wrong;
}

// Why no request can ever meet the target, empty when one can: a fault never met would let a test pass
// without the fault. `file`: the scenario's.
std::string unmet(const FaultTarget &target, const Scenario &scenario, const std::string &file)
{
    // A target without a query needs only its route. With a query, a route that takes a JSON body
    // is refused before its answers are searched for one picked by that query.
    if (!scenario.serves(target.route))
        return file + " has no route \"" + target.route + "\"";
    if (!target.query)
        return {};
    if (takesJsonBody(target.route))
        return "the module sends \"" + target.route + "\" without a query: its answers are picked by its JSON body";
    if (!scenario.servesQuery(target.route, *target.query))
        return file + " has no answer of \"" + target.route + "\" picked by the query \"" + target.queryText + "\"";
    return {};
}

std::string failEnvelope(const std::string &message, const std::string &path)
{
    // ordered_json keeps the members in the written order when dumped.
    return nlohmann::ordered_json{{"status", "FAIL"}, {"code", "SANDBOX"}, {"message", message}, {"path", path}, {"requestId", ""}}
        .dump();
}

void sleepMs(int ms)
{
    // Zero and negative delays return at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Sandbox
{
public:
    Sandbox(std::unique_ptr<Scenario> scenario, RawCaptureRelay *relay, std::string basePath,
            std::unique_ptr<FaultPlan> faults, int lateMs)
        : m_scenario(std::move(scenario)), m_relay(relay), m_basePath(std::move(basePath)), m_faults(std::move(faults)),
          m_lateMs(lateMs)
    {
    }

    void install(httplib::Server &server)
    {
        // GET and POST on every path go to handle, which serves the two control paths as well as
        // the scenario's routes.
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            handle(request, response);
        };
        server.Get(".*", handler);
        // Taken before the library reads a body: a POST without Content-Length would have it wait for
        // the connection to close, then answer 400. A reset reads a body only when one is announced.
        server.Post("/__reset", [this](const httplib::Request &request, httplib::Response &,
                                       const httplib::ContentReader &body) {
            if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding"))
                body([](const char *, std::size_t) { return true; });
            reset();
        });
        server.Post(".*", handler);
    }

private:
    void reset()
    {
        m_recorder.clear();
        if (m_relay)
            m_relay->clear();
    }

    void handle(const httplib::Request &request, httplib::Response &response)
    {
        // The control paths are compared with the full path before the base path is taken off, so
        // they work whatever the base path is. A GET of /__reset resets too.
        if (request.path == "/__received") {
            response.set_content(m_recorder.received().dump(), "application/json");
            return;
        }
        if (request.path == "/__reset") {
            reset();
            return;
        }
        // Routes are the paths after the base URL, which ends with "/": "//x" gives the route "/x".
        const bool underBase = request.path.rfind(m_basePath, 0) == 0;
        // Outside the base path the whole path stays in the route: with base "/api/", "GET /other"
        // keeps "/other".
        const std::string route =
            request.method + " " + (underBase ? request.path.substr(m_basePath.size()) : request.path);
        // Each connection carries one request, so the capture keyed by the client's port is this
        // request's bytes. Without a relay, raw is empty.
        const std::string raw = m_relay ? m_relay->take(request.remote_port) : std::string();
        // With exceptions off, a body that is not JSON, an empty one included, parses to a
        // discarded value instead of throwing.
        const nlohmann::json jsonBody = nlohmann::json::parse(request.body, nullptr, false);

        // The head as sent, up to the CRLF ending its last header row, without the blank line.
        const std::string rawHead = raw.substr(0, raw.find("\r\n\r\n") + 2);
        // A rejected request is still recorded, with its reason, and gets the failure envelope at
        // the check's status. It returns before the fault plan, so it neither counts as an arrival
        // for a fault target nor spends a scripted answer.
        if (const auto rejection = checkRequest(route, request, rawHead, jsonBody, *m_scenario)) {
            m_recorder.record(route, request, raw, rejection->reason);
            response.status = rejection->status;
            response.set_content(failEnvelope(rejection->reason, request.path), "application/json");
            return;
        }
        const std::size_t query = request.target.find('?');
        const httplib::Params parameters =
            query == std::string::npos ? httplib::Params() : queryParameters(request.target.substr(query + 1));
        // take decides whether this arrival is one of the faulted ones. A faulted arrival is
        // recorded inside answerWithFault, together with the fault applied.
        if (m_faults && m_faults->take(route, parameters)) {
            answerWithFault(route, request, raw, jsonBody, response);
            return;
        }
        // Recorded before the lookup, so /__received also lists requests that then get the 404.
        m_recorder.record(route, request, raw, std::nullopt);
        const auto answer = m_scenario->answer(route, request, jsonBody);
        if (!answer) {
            response.status = 404;
            response.set_content(failEnvelope("no scenario answer for " + route, request.path), "application/json");
            return;
        }
        send(*answer, response);
    }

    // The relay in front closes the client's connection when it sees this header in an answer.
    static void dropConnection(httplib::Response &response)
    {
        response.set_header(RawCaptureRelay::dropHeader, "1");
    }

    static void send(const ScriptedAnswer &answer, httplib::Response &response)
    {
        // The delay holds this handler thread before anything is sent, a drop included.
        sleepMs(answer.delayMs);
        if (answer.drop) {
            dropConnection(response);
            return;
        }
        response.status = answer.status;
        for (const auto &[name, value] : answer.headers)
            response.set_header(name, value);
        if (answer.bodyDelayMs <= 0) {
            response.set_content(answer.body, answer.contentType);
            return;
        }
        // The head goes out at once; the body follows after the delay.
        const std::string body = answer.body;
        const int delay = answer.bodyDelayMs;
        response.set_content_provider(body.size(), answer.contentType,
                                      [body, delay](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                          if (offset == 0)
                                              sleepMs(delay);
                                          sink.write(body.data() + offset, length);
                                          return true;
                                      });
    }

    void answerWithFault(const std::string &route, const httplib::Request &request, const std::string &raw,
                         const nlohmann::json &jsonBody, httplib::Response &response)
    {
        // Faults that replace the whole answer need no scripted answer and spend none. CutJson,
        // WrongTypes and Late take the scripted answer, spending one use, and change only the
        // returned copy.
        const FaultKind kind = m_faults->kind();
        std::string recorded = faultKindName(kind);
        switch (kind) {
        case FaultKind::Html500:
            response.status = 500;
            response.set_content("<html><head><title>500 Internal Server Error</title></head>"
                                 "<body><h1>Internal Server Error</h1></body></html>",
                                 "text/html; charset=utf-8");
            break;
        case FaultKind::FailEnvelope:
            response.set_content(nlohmann::ordered_json{{"status", "FAIL"},
                                                        {"code", "SANDBOX-FAULT"},
                                                        {"message", "Hệ thống đang bận, Quý khách vui lòng thử lại sau"},
                                                        {"path", request.path},
                                                        {"requestId", ""}}
                                     .dump(),
                                 "application/json");
            break;
        case FaultKind::Dropped:
            dropConnection(response);
            break;
        case FaultKind::EmptyBody:
            response.set_content("", "application/json");
            break;
        case FaultKind::CutJson:
        case FaultKind::WrongTypes:
        case FaultKind::Late: {
            std::optional<ScriptedAnswer> answer = m_scenario->answer(route, request, jsonBody);
            if (!answer) {
                // With no scripted answer to alter, the client gets a bare 404 with no body, and
                // the record notes why.
                recorded += " (no scripted answer)";
                response.status = 404;
                break;
            }
            if (kind == FaultKind::CutJson) {
                // Half the body, rounded down: 41 bytes keep 20. The content type stays as
                // scripted.
                answer->body.resize(answer->body.size() / 2);
            } else if (kind == FaultKind::WrongTypes) {
                // withWrongTypes gives nothing for a body that is not JSON. The body then goes out
                // unchanged, and the record says no fault was applied.
                if (const auto retyped = withWrongTypes(answer->body))
                    answer->body = *retyped;
                else
                    recorded = "none: not JSON";
            } else {
                // Late adds to any scripted delay: delayMs 200 with --late-ms 5000 waits 5200 ms
                // before anything is sent.
                answer->delayMs += m_lateMs;
            }
            m_recorder.record(route, request, raw, std::nullopt, recorded);
            send(*answer, response);
            return;
        }
        }
        // Every kind that does not return above, including the 404 with no scripted answer, is
        // recorded here after the response is set.
        m_recorder.record(route, request, raw, std::nullopt, recorded);
    }

    std::unique_ptr<Scenario> m_scenario;
    RawCaptureRelay *m_relay;
    std::string m_basePath;
    std::unique_ptr<FaultPlan> m_faults;
    int m_lateMs;
    Recorder m_recorder;
};

void announce(int port)
{
    std::cout << "sandbox-backend listening on 127.0.0.1:" << port << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string problem;
    switch (parse(argc, argv, options, problem)) {
    case Parsed::Help:
        std::cout << usage();
        return 0;
    case Parsed::Wrong:
        std::cerr << "sandbox-backend: " << problem << "\n\n" << usage();
        return 2;
    case Parsed::Run:
        break;
    }
    std::unique_ptr<Scenario> scenario;
    // Any exception from load (unreadable file, bad JSON, no "routes", a member of the wrong type)
    // exits with 2, like the command-line errors.
    try {
        scenario = Scenario::load(options.scenario);
    } catch (const std::exception &e) {
        std::cerr << "sandbox-backend: bad scenario " << options.scenario << ": " << e.what() << '\n';
        return 2;
    }
    // Targets are checked against the loaded scenario before anything listens, so a target that no
    // request could meet stops the start.
    for (const FaultTarget &target : options.faultTargets) {
        if (const std::string why = unmet(target, *scenario, options.scenario); !why.empty()) {
            std::cerr << "sandbox-backend: --fault-at \"" << target.text << "\": " << why << '\n';
            return 2;
        }
    }

    // The relay takes the public port and keeps the exact bytes of each request (decrypted, with
    // TLS); one request per connection, so each capture belongs to one request.
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    // The server behind the relay gets a free loopback port, or -1 on failure, which is checked
    // only after the relay has tried to bind.
    const int upstreamPort = server.bind_to_any_port("127.0.0.1");
    RawCaptureRelay relay(upstreamPort);
    if (!options.certificate.empty()) {
        if (const std::string wrong = relay.useTls(options.certificate, options.key); !wrong.empty()) {
            std::cerr << "sandbox-backend: --tls: " << wrong << '\n';
            return 2;
        }
    }
    // The relay takes the requested public port; 0 gives a free one, and announce prints its
    // number.
    const int port = relay.bind(options.port);
    if (upstreamPort < 0 || port < 0) {
        std::cerr << "sandbox-backend: cannot listen on port " << options.port << '\n';
        return 1;
    }
    auto faults = options.fault ? std::make_unique<FaultPlan>(*options.fault, options.faultTargets) : nullptr;
    Sandbox sandbox(std::move(scenario), &relay, options.basePath, std::move(faults), options.lateMs);
    sandbox.install(server);
    // The relay runs on its own detached thread, while listen_after_bind blocks this one serving
    // the forwarded requests.
    std::thread([&relay] { relay.run(); }).detach();
    // The line is printed only once both ports are bound, so a client that reads it can connect.
    // listen_after_bind's result gives exit code 0 or 1.
    announce(port);
    return server.listen_after_bind() ? 0 : 1;
}
