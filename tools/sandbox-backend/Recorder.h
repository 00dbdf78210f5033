#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

// Keeps every request the sandbox received, for tests to read back (GET /__received).
class Recorder
{
public:
    // `raw`: the exact bytes the client sent, when the relay captured them; `fault`: the fault kind
    // the request was answered with, if any. Each entry keeps its arrival on the steady clock
    // ("atMs"), which a walk's own events share.
    void record(const std::string &route, const httplib::Request &request, const std::string &raw,
                const std::optional<std::string> &rejection, const std::optional<std::string> &fault = std::nullopt);
    nlohmann::json received() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    nlohmann::json m_received = nlohmann::json::array();
};
