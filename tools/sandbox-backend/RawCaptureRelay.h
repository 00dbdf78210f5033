#pragma once

#include <map>
#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

// A loopback TCP relay in front of the HTTP server that keeps the exact bytes each client sent
// (request line, headers in their order, body), which the HTTP library does not keep. With TLS it
// also ends the TLS session, so the bytes kept are the decrypted request.
class RawCaptureRelay
{
public:
    // An answer whose head carries this header is not passed on: the client's connection closes
    // without any answer.
    static constexpr const char *dropHeader = "X-Sandbox-Drop";

    explicit RawCaptureRelay(int upstreamPort);
    ~RawCaptureRelay();

    // Clients speak TLS with this certificate (PEM chain) and key. Says which file cannot be used and
    // why, empty when both can.
    std::string useTls(const std::string &certificate, const std::string &key);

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
    SSL_CTX *m_tls = nullptr;
    std::mutex m_mutex;
    std::map<int, std::string> m_captured;
};
