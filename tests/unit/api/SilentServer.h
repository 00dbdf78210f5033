#pragma once

#include <QString>
#include <QTcpServer>

namespace ekyc::test {

// An HTTP server on loopback that takes every request and never answers, holding the connection
// open, as a back office that hangs does. It counts the requests and the connections the client
// closed.
class SilentServer
{
public:
    SilentServer();

    // "http://127.0.0.1:<port>/".
    QString baseUrl() const;
    // Requests whose head has arrived.
    int requests() const { return m_requests; }
    int closedByClient() const { return m_closedByClient; }

private:
    int m_requests = 0;
    int m_closedByClient = 0;
    // Last: its sockets may still report while it goes.
    QTcpServer m_server;
};

} // namespace ekyc::test
