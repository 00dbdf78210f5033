/*
 * Sits on a loopback port between clients and the HTTP server and copies each connection's bytes
 * both ways, on a detached thread per connection. Bytes from the client are appended to m_captured
 * under the local port of the relay's upstream socket. That port is the peer port the server sees,
 * so a handler can fetch the bytes with take until the relay erases them when the connection ends.
 * Once useTls has set up a context, each client is TLS-accepted first and the capture holds
 * decrypted bytes. The server's answer head is held back until it is complete, and a head carrying
 * dropHeader closes the client without any answer. The calls go useTls if wanted, then bind, then
 * run.
 */
#include "RawCaptureRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Once a connection's capture reaches 32 MiB nothing more is kept, though forwarding goes on. The
// last append can go past the limit by up to one 64 KiB read.
constexpr std::size_t captureLimit = 32 * 1024 * 1024;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. A result of zero or less ends the
        // loop as a failure.
        const ssize_t sent = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// The client side of one connection, plain or TLS.
class ClientSide
{
public:
    ClientSide(int fd, SSL *ssl)
        : m_fd(fd), m_ssl(ssl)
    {
    }
    // Owns both the socket and the SSL object, so every return from relay closes the client,
    // including after a failed handshake.
    ~ClientSide()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ::close(m_fd);
    }

    int fd() const { return m_fd; }
    // Decrypted bytes can wait inside the TLS layer while the socket has nothing new.
    bool hasBuffered() const { return m_ssl && SSL_pending(m_ssl) > 0; }

    // SSL_read's zero and negative results, a clean TLS close among them, all become -1, so the
    // caller only tests for more than zero.
    ssize_t receive(char *buffer, std::size_t size)
    {
        if (!m_ssl)
            return ::recv(m_fd, buffer, size, 0);
        const int got = SSL_read(m_ssl, buffer, int(size));
        return got > 0 ? got : -1;
    }

    // SSL_write may write only part of the data, so it loops until all of it is sent or a write
    // fails.
    bool sendAll(const char *data, ssize_t size)
    {
        if (!m_ssl)
            return ::sendAll(m_fd, data, size);
        while (size > 0) {
            const int sent = SSL_write(m_ssl, data, int(size));
            if (sent <= 0)
                return false;
            data += sent;
            size -= sent;
        }
        return true;
    }

private:
    int m_fd;
    SSL *m_ssl;
};

// Gives no pass phrase and notes, at `asked` (a bool) when there is one, that a file wanted one: the
// library's own callback asks a terminal and waits.
int refusePassPhrase(char *, int, int, void *asked)
{
    if (asked)
        *static_cast<bool *>(asked) = true;
    // -1 tells OpenSSL that no pass phrase was given, so reading an encrypted key fails instead of
    // waiting for input.
    return -1;
}

} // namespace

RawCaptureRelay::RawCaptureRelay(int upstreamPort)
    : m_upstreamPort(upstreamPort)
{
}

RawCaptureRelay::~RawCaptureRelay()
{
    if (m_tls)
        SSL_CTX_free(m_tls);
}

// The steps run in a fixed order: context, certificate chain, key readable, key parsed, key
// matching the certificate, key installed. The first step that fails returns its message and skips
// the rest.
std::string RawCaptureRelay::useTls(const std::string &certificate, const std::string &key)
{
    const auto cannotUse = [](const char *what, const std::string &file, const std::string &why) {
        return std::string("cannot use the ") + what + " \"" + file + "\": " + why;
    };
    const auto readable = [](const std::string &file) {
        std::error_code error;
        // A directory counts as unreadable, so it is reported as "cannot read it" rather than "no
        // PEM".
        return std::ifstream(file).good() && !std::filesystem::is_directory(file, error);
    };
    m_tls = SSL_CTX_new(TLS_server_method());
    if (!m_tls)
        return "cannot set up TLS";
    SSL_CTX_set_default_passwd_cb(m_tls, refusePassPhrase);
    if (SSL_CTX_use_certificate_chain_file(m_tls, certificate.c_str()) != 1)
        return cannotUse("certificate", certificate, readable(certificate) ? "no PEM certificate in it" : "cannot read it");
    if (!readable(key))
        return cannotUse("key", key, "cannot read it");
    // The key is read here through the callback so that the `encrypted` flag can tell an encrypted
    // key from a file with no key in it.
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(key.c_str(), "r"), &BIO_free);
    bool encrypted = false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> privateKey(
        file ? PEM_read_bio_PrivateKey(file.get(), nullptr, refusePassPhrase, &encrypted) : nullptr, &EVP_PKEY_free);
    if (!privateKey)
        return cannotUse("key", key, encrypted ? "it is encrypted, and the sandbox takes no pass phrase" : "no PEM key in it");
    // Compared with the leaf certificate of the chain already loaded into the context.
    if (X509_check_private_key(SSL_CTX_get0_certificate(m_tls), privateKey.get()) != 1)
        return cannotUse("key", key, "it does not match the certificate \"" + certificate + "\"");
    if (SSL_CTX_use_PrivateKey(m_tls, privateKey.get()) != 1)
        return cannotUse("key", key, "TLS cannot serve with it");
    return {};
}

// SO_REUSEADDR lets a restart bind a port whose old connections are still closing. With port 0 the
// kernel picks a free port, which getsockname reads back.
int RawCaptureRelay::bind(int port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(port);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listener, 64) != 0)
        return -1;
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

// Every connection gets a detached thread that uses `this`, so the relay must outlive all of them.
// The loop never returns.
void RawCaptureRelay::run()
{
    for (;;) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0)
            std::thread([this, client] { relay(client); }).detach();
    }
}

// Moves the bytes out and erases the entry, so a second take for the same port, or a take for an
// unknown port, returns empty.
std::string RawCaptureRelay::take(int upstreamLocalPort)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_captured.find(upstreamLocalPort);
    if (it == m_captured.end())
        return {};
    std::string bytes = std::move(it->second);
    m_captured.erase(it);
    return bytes;
}

void RawCaptureRelay::clear()
{
    std::lock_guard lock(m_mutex);
    m_captured.clear();
}

void RawCaptureRelay::relay(int clientFd)
{
    SSL *ssl = nullptr;
    if (m_tls) {
        ssl = SSL_new(m_tls);
        SSL_set_fd(ssl, clientFd);
    }
    ClientSide client(clientFd, ssl);
    // The handshake completes before anything is connected upstream, so a client that fails TLS
    // never reaches the server.
    if (ssl && SSL_accept(ssl) <= 0)
        return;
    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(m_upstreamPort);
    if (::connect(upstream, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(upstream);
        return;
    }
    const int yes = 1;
    ::setsockopt(clientFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(upstream, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The local port of the upstream socket is the key that take is later called with.
    socklen_t length = sizeof address;
    ::getsockname(upstream, reinterpret_cast<sockaddr *>(&address), &length);
    const int localPort = ntohs(address.sin_port);

    pollfd fds[2] = {{clientFd, POLLIN, 0}, {upstream, POLLIN, 0}};
    char buffer[64 * 1024];
    bool clientOpen = true;
    // One request per connection, so one answer head.
    std::optional<std::string> head = std::string();
    for (;;) {
        fds[0].events = clientOpen ? POLLIN : 0;
        // TLS can hold decrypted bytes that poll cannot see, so in that case poll returns at once
        // instead of waiting.
        const bool buffered = clientOpen && client.hasBuffered();
        if (::poll(fds, 2, buffered ? 0 : -1) < 0)
            break;
        if (clientOpen && (buffered || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))) {
            const ssize_t got = client.receive(buffer, sizeof buffer);
            if (got <= 0) {
                // The client has finished sending. Half-closing upstream tells the server the
                // request is over, and the client is no longer polled while the answer is still
                // read.
                clientOpen = false;
                ::shutdown(upstream, SHUT_WR);
            } else {
                {
                    // Kept before forwarding, so the server's handler always finds the whole request.
                    std::lock_guard lock(m_mutex);
                    std::string &captured = m_captured[localPort];
                    if (captured.size() < captureLimit)
                        captured.append(buffer, std::size_t(got));
                }
                if (!sendAll(upstream, buffer, got))
                    break;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(upstream, buffer, sizeof buffer, 0);
            // The server closed or failed, so the loop ends and the client connection closes
            // through ClientSide.
            if (got <= 0)
                break;
            if (head) {
                // The head is held back until it is whole, to see whether it asks for a drop.
                head->append(buffer, std::size_t(got));
                const std::size_t end = head->find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                // Putting "\r\n" before the name restricts the match to a header line rather than
                // the status line. The match is case-sensitive.
                if (head->substr(0, end).find(std::string("\r\n") + dropHeader + ":") != std::string::npos)
                    break;
                const std::string whole = std::move(*head);
                head.reset();
                // Anything read past the blank line is in `whole` too, so body bytes that came
                // with the head are forwarded with it.
                if (!client.sendAll(whole.data(), ssize_t(whole.size())))
                    break;
                continue;
            }
            if (!client.sendAll(buffer, got))
                break;
        }
    }
    ::close(upstream);
    // The capture is erased when the connection ends, so take must be called while the connection
    // is still open.
    std::lock_guard lock(m_mutex);
    m_captured.erase(localPort);
}
