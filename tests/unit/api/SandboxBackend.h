#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ekyc::test {

// The sandbox backend as a child process on a free loopback port, playing a scenario of
// tools/sandbox-backend/scenarios (or one at an absolute path).
class SandboxBackend
{
public:
    struct Tls
    {
        QString certificate;
        QString key;
        // The CA the test's own requests to the sandbox (received(), reset()) trust.
        QString ca;
    };

    // `basePath` starts and ends with "/"; the bank's own addresses have the path "/". `options`: more of
    // the sandbox's command-line options (the faults it injects).
    explicit SandboxBackend(const QString &scenario, const Tls &tls = {}, const QString &basePath = QStringLiteral("/bank/"),
                            const QStringList &options = {});
    ~SandboxBackend();

    // The sandbox's program, and the file of a scenario named as the constructor takes it.
    static QString program();
    static QString scenarioFile(const QString &scenario);

    bool isRunning() const { return m_port > 0; }
    // "http://127.0.0.1:<port>" + the base path (or https), ending with "/" like the bank's base URLs.
    QString baseUrl() const;
    int port() const { return m_port; }

    // Every request received since the start or the last reset (with TLS, through the CA given).
    QJsonArray received() const;
    // The requests received on one route ("POST user-api/..."), in order.
    QJsonArray received(const QString &route) const;
    // The route of every request received, in order.
    QStringList receivedRoutes() const;
    QJsonObject lastReceived() const { return received().last().toObject(); }
    void reset();

private:
    QByteArray control(const QByteArray &method, const QString &path) const;

    QProcess m_process;
    int m_port = 0;
    bool m_tls = false;
    QString m_ca;
    QString m_basePath;
};

} // namespace ekyc::test
