#include "SandboxBackend.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace ekyc::test {

SandboxBackend::SandboxBackend(const QString &scenario, const Tls &tls)
    : m_tls(!tls.certificate.isEmpty())
{
    const QString scenarioFile = QDir::isAbsolutePath(scenario)
        ? scenario
        : qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/tools/sandbox-backend/scenarios/") + scenario;
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"), scenarioFile};
    if (m_tls)
        arguments << QStringLiteral("--tls") << tls.certificate << tls.key;
    // A base URL with a path of its own, as Qt keeps a "//" only after a path segment.
    arguments << QStringLiteral("--base-path") << QStringLiteral("/bank/");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/tools/sandbox-backend/sandbox-backend"),
                    arguments);
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray output;
    while (m_process.waitForReadyRead(5000)) {
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            break;
        }
    }
}

SandboxBackend::~SandboxBackend()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString SandboxBackend::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/bank/").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

QByteArray SandboxBackend::control(const QByteArray &method, const QString &path) const
{
    QNetworkAccessManager manager;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path));
    QNetworkReply *reply = manager.sendCustomRequest(QNetworkRequest(url), method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->readAll();
}

QJsonArray SandboxBackend::received() const
{
    return QJsonDocument::fromJson(control("GET", QStringLiteral("__received"))).array();
}

void SandboxBackend::reset()
{
    control("POST", QStringLiteral("__reset"));
}

} // namespace ekyc::test
