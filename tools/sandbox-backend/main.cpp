// The bank's account-opening API and back-office parse service played from a scenario file, on
// 127.0.0.1, for the demo and the tests.
//
//   sandbox-backend --port P --scenario FILE [--tls CERT KEY] [--base-path /PATH/]
//
// The base URL is http(s)://127.0.0.1:P followed by the base path ("/" by default); routes are the
// paths after it.
// Port 0 picks a free port. The chosen port is printed as "sandbox-backend listening on 127.0.0.1:P".
// GET /__received lists every request received; POST /__reset forgets them.
#include "RawCaptureRelay.h"
#include "Recorder.h"
#include "RequestChecks.h"
#include "Scenario.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

namespace {

struct Options
{
    int port = -1;
    std::string scenario;
    std::string certificate;
    std::string key;
    std::string basePath = "/";
};

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc)
            options.port = std::atoi(argv[++i]);
        else if (arg == "--scenario" && i + 1 < argc)
            options.scenario = argv[++i];
        else if (arg == "--tls" && i + 2 < argc) {
            options.certificate = argv[++i];
            options.key = argv[++i];
        } else if (arg == "--base-path" && i + 1 < argc)
            options.basePath = argv[++i];
        else
            return false;
    }
    return options.port >= 0 && !options.scenario.empty();
}

std::string failEnvelope(const std::string &message, const std::string &path)
{
    return nlohmann::ordered_json{{"status", "FAIL"}, {"code", "SANDBOX"}, {"message", message}, {"path", path}, {"requestId", ""}}
        .dump();
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Sandbox
{
public:
    Sandbox(std::unique_ptr<Scenario> scenario, RawCaptureRelay *relay, std::string basePath)
        : m_scenario(std::move(scenario)), m_relay(relay), m_basePath(std::move(basePath))
    {
    }

    void install(httplib::Server &server)
    {
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            handle(request, response);
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
    }

private:
    void handle(const httplib::Request &request, httplib::Response &response)
    {
        if (request.path == "/__received") {
            response.set_content(m_recorder.received().dump(), "application/json");
            return;
        }
        if (request.path == "/__reset") {
            m_recorder.clear();
            if (m_relay)
                m_relay->clear();
            return;
        }
        // Routes are the paths after the base URL, which ends with "/": "//x" gives the route "/x".
        const bool underBase = request.path.rfind(m_basePath, 0) == 0;
        const std::string route =
            request.method + " " + (underBase ? request.path.substr(m_basePath.size()) : request.path);
        const std::string raw = m_relay ? m_relay->take(request.remote_port) : std::string();
        const nlohmann::json jsonBody = nlohmann::json::parse(request.body, nullptr, false);

        const std::string rawHead = raw.substr(0, raw.find("\r\n\r\n") + 2);
        if (const auto rejection = checkRequest(route, request, rawHead, jsonBody, *m_scenario)) {
            m_recorder.record(route, request, raw, rejection->reason);
            response.status = rejection->status;
            response.set_content(failEnvelope(rejection->reason, request.path), "application/json");
            return;
        }
        m_recorder.record(route, request, raw, std::nullopt);
        const auto answer = m_scenario->answer(route, request, jsonBody);
        if (!answer) {
            response.status = 404;
            response.set_content(failEnvelope("no scenario answer for " + route, request.path), "application/json");
            return;
        }
        sleepMs(answer->delayMs);
        if (answer->drop) {
            // The relay in front closes the client's connection when it sees this row.
            response.set_header(RawCaptureRelay::dropHeader, "1");
            return;
        }
        response.status = answer->status;
        for (const auto &[name, value] : answer->headers)
            response.set_header(name, value);
        if (answer->bodyDelayMs <= 0) {
            response.set_content(answer->body, answer->contentType);
            return;
        }
        // The head goes out at once; the body follows after the delay.
        const std::string body = answer->body;
        const int delay = answer->bodyDelayMs;
        response.set_content_provider(body.size(), answer->contentType,
                                      [body, delay](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                          if (offset == 0)
                                              sleepMs(delay);
                                          sink.write(body.data() + offset, length);
                                          return true;
                                      });
    }

    std::unique_ptr<Scenario> m_scenario;
    RawCaptureRelay *m_relay;
    std::string m_basePath;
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
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: sandbox-backend --port P --scenario FILE [--tls CERT KEY] [--base-path /PATH/]\n";
        return 2;
    }
    std::unique_ptr<Scenario> scenario;
    try {
        scenario = Scenario::load(options.scenario);
    } catch (const std::exception &e) {
        std::cerr << "sandbox-backend: bad scenario " << options.scenario << ": " << e.what() << '\n';
        return 2;
    }

    // The relay takes the public port and keeps the exact bytes of each request (decrypted, with
    // TLS); one request per connection, so each capture belongs to one request.
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    const int upstreamPort = server.bind_to_any_port("127.0.0.1");
    RawCaptureRelay relay(upstreamPort);
    if (!options.certificate.empty() && !relay.useTls(options.certificate, options.key)) {
        std::cerr << "sandbox-backend: cannot use the certificate or key\n";
        return 1;
    }
    const int port = relay.bind(options.port);
    if (upstreamPort < 0 || port < 0) {
        std::cerr << "sandbox-backend: cannot listen on port " << options.port << '\n';
        return 1;
    }
    Sandbox sandbox(std::move(scenario), &relay, options.basePath);
    sandbox.install(server);
    std::thread([&relay] { relay.run(); }).detach();
    announce(port);
    return server.listen_after_bind() ? 0 : 1;
}
