/*
 * Listens on a free loopback port and accepts every connection without ever writing to it. Each
 * socket gets a shared buffer that collects bytes until the blank line ending the head. That
 * counts one request, and later bytes are dropped as body. A disconnect counts one client close
 * and schedules the socket's deletion.
 */
#include "SilentServer.h"

#include <QTcpSocket>

#include <memory>

namespace ekyc::test {

SilentServer::SilentServer()
{
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                const QByteArray bytes = socket->readAll();
                // Once a head is complete, the buffer ends with CRLF CRLF, so all later bytes on
                // this connection are discarded and at most one request is counted per connection.
                if (head->endsWith("\r\n\r\n"))
                    return; // the body: read and dropped
                head->append(bytes);
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Cutting just after the blank line drops any body bytes from the same read and
                // makes the check above true from then on.
                head->truncate(end + 4);
                ++m_requests;
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++m_closedByClient;
                socket->deleteLater();
            });
        }
    });
}

QString SilentServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

} // namespace ekyc::test
