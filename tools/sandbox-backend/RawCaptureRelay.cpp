#include "RawCaptureRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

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
        const ssize_t sent = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

RawCaptureRelay::RawCaptureRelay(int upstreamPort)
    : m_upstreamPort(upstreamPort)
{
}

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

void RawCaptureRelay::run()
{
    for (;;) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0)
            std::thread([this, client] { relay(client); }).detach();
    }
}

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

void RawCaptureRelay::relay(int client)
{
    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(m_upstreamPort);
    if (::connect(upstream, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(upstream);
        ::close(client);
        return;
    }
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(upstream, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    socklen_t length = sizeof address;
    ::getsockname(upstream, reinterpret_cast<sockaddr *>(&address), &length);
    const int localPort = ntohs(address.sin_port);

    pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    char buffer[64 * 1024];
    bool clientOpen = true;
    for (;;) {
        fds[0].events = clientOpen ? POLLIN : 0;
        if (::poll(fds, 2, -1) < 0)
            break;
        if (clientOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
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
            if (got <= 0 || !sendAll(client, buffer, got))
                break;
        }
    }
    ::close(upstream);
    ::close(client);
    std::lock_guard lock(m_mutex);
    m_captured.erase(localPort);
}
