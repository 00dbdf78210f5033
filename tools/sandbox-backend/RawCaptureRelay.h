#pragma once

#include <map>
#include <mutex>
#include <string>

// A loopback TCP relay in front of the HTTP server that keeps the exact bytes each client sent
// (request line, headers in their order, body), which the HTTP library does not keep.
class RawCaptureRelay
{
public:
    explicit RawCaptureRelay(int upstreamPort);

    // Binds 127.0.0.1:port (0: any free port) and returns the bound port, or -1.
    int bind(int port);
    // Accepts connections until the process ends.
    void run();

    // The bytes received on the connection the server sees coming from `upstreamLocalPort`.
    std::string take(int upstreamLocalPort);
    void clear();

private:
    void relay(int client);

    int m_upstreamPort;
    int m_listener = -1;
    std::mutex m_mutex;
    std::map<int, std::string> m_captured;
};
