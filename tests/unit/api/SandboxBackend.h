#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace ekyc::test {

// The sandbox backend as a child process on a free loopback port, playing a scenario of
// tools/sandbox-backend/scenarios (by file name) or any scenario file (by absolute path).
class SandboxBackend
{
public:
    struct Tls
    {
        QString certificate;
        QString key;
    };

    explicit SandboxBackend(const QString &scenario, const Tls &tls = {});
    ~SandboxBackend();

    bool isRunning() const { return m_port > 0; }
    // "http://127.0.0.1:<port>/bank/" (or https), ending with "/" like the bank's base URLs.
    QString baseUrl() const;
    int port() const { return m_port; }

    // Every request received since the start or the last reset (plain HTTP only).
    QJsonArray received() const;
    QJsonObject lastReceived() const { return received().last().toObject(); }
    void reset();

private:
    QByteArray control(const QByteArray &method, const QString &path) const;

    QProcess m_process;
    int m_port = 0;
    bool m_tls = false;
};

} // namespace ekyc::test
