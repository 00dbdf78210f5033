#include "SandboxBackend.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace ekyc::test {

SandboxBackend::SandboxBackend(const QString &scenario, const Tls &tls, const QString &basePath, const QStringList &options)
    : m_tls(!tls.certificate.isEmpty())
    , m_ca(tls.ca)
    , m_basePath(basePath)
{
    // Port 0 lets the sandbox pick a free port, so parallel runs do not collide; the real port is
    // only known from its output.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"), scenarioFile(scenario)};
    if (m_tls)
        arguments << QStringLiteral("--tls") << tls.certificate << tls.key;
    arguments << QStringLiteral("--base-path") << basePath << options;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), arguments);
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray output;
    // waitForReadyRead gives up after 5 s without new output, or when the process ends; either
    // stops the loop with m_port still 0.
    while (m_process.waitForReadyRead(5000)) {
        output += m_process.readAllStandardOutput();
        // The whole output so far is matched, not just the last read, because the listening line
        // may arrive split over several reads.
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            break;
        }
    }
}

QString SandboxBackend::program()
{
    return qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/tools/sandbox-backend/sandbox-backend");
}

QString SandboxBackend::scenarioFile(const QString &scenario)
{
    return QDir::isAbsolutePath(scenario)
        ? scenario
        : qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/tools/sandbox-backend/scenarios/") + scenario;
}

SandboxBackend::~SandboxBackend()
{
    m_process.kill();
    // The wait lets the killed process be reaped before QProcess is destroyed; it is bounded at 5
    // s.
    m_process.waitForFinished(5000);
}

QString SandboxBackend::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(m_basePath);
}

QByteArray SandboxBackend::control(const QByteArray &method, const QString &path) const
{
    QNetworkAccessManager manager;
    const QUrl url(QStringLiteral("%1://127.0.0.1:%2/%3").arg(m_tls ? "https" : "http").arg(m_port).arg(path));
    QNetworkRequest request(url);
    if (m_tls) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The sandbox's certificate is signed by the test CA, so the CA file is added to the
        // default trust list for these requests.
        tls.addCaCertificates(QSslCertificate::fromPath(m_ca));
        request.setSslConfiguration(tls);
    }
    // An empty body with its length: without one the server waits for a body that never comes.
    QNetworkReply *reply = manager.sendCustomRequest(request, method, QByteArray());
    // A local event loop blocks until the reply finishes; the manager is a local, so the wait must
    // end before this function returns.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    // deleteLater only takes effect when an event loop runs again, so reading the reply after
    // scheduling its deletion is still valid.
    return reply->readAll();
}

QJsonArray SandboxBackend::received() const
{
    // A body that is not a JSON array gives an empty array, as QJsonDocument does for invalid
    // input.
    return QJsonDocument::fromJson(control("GET", QStringLiteral("__received"))).array();
}

QJsonArray SandboxBackend::received(const QString &route) const
{
    QJsonArray requests;
    for (const QJsonValue &request : received()) {
        if (request.toObject().value(u"route").toString() == route)
            requests.append(request);
    }
    return requests;
}

QStringList SandboxBackend::receivedRoutes() const
{
    QStringList routes;
    for (const QJsonValue &request : received())
        routes << request.toObject().value(u"route").toString();
    return routes;
}

void SandboxBackend::reset()
{
    control("POST", QStringLiteral("__reset"));
}

} // namespace ekyc::test
