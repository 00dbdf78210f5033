#include "ApiTestBench.h"
#include "WaitForTask.h"
#include "SandboxBackend.h"

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/HttpClient.h"
#include "core/AppConfig.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

bool openssl(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace

// TLS verification stays on: a server whose certificate chains to a CA the host trusted is
// reached, any other is refused. The test CA is made here and trusted only through the module.
class TestHttps final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void trustedTestCaIsAccepted();
    void unknownCertificateIsRefused();

private:
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_ca;
};

void TestHttps::initTestCase()
{
    const QString dir = m_dir.path();
    QVERIFY(openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                          "-subj", "/CN=eKYC sandbox test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
    QVERIFY(openssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                          "-subj", "/CN=127.0.0.1"}));
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    QVERIFY(extensions.open(QIODevice::WriteOnly));
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    QVERIFY(openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}));
    m_ca = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("ca.pem")));
    QCOMPARE(m_ca.size(), 1);
}

void TestHttps::cleanup()
{
    HttpClient::setExtraCaCertificates({});
}

void TestHttps::trustedTestCaIsAccepted()
{
    SandboxBackend sandbox(QStringLiteral("failures.json"),
                           {m_dir.filePath(QStringLiteral("server.pem")), m_dir.filePath(QStringLiteral("server.key"))});
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    // Without the head's raw bytes the sandbox cannot see headers sent empty, so none are.
    AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("P"), {}, QStringLiteral("C"), {}, {}, {}, {}, {});
    HttpClient::setExtraCaCertificates(m_ca);
    const HttpAnswer answer = waitForTask(ApiHelper().get(bench.context(), QStringLiteral("sandbox/success")));
    QCOMPARE(answer.statusCode, 200);
}

void TestHttps::unknownCertificateIsRefused()
{
    SandboxBackend sandbox(QStringLiteral("failures.json"),
                           {m_dir.filePath(QStringLiteral("server.pem")), m_dir.filePath(QStringLiteral("server.key"))});
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiHelper().get(bench.context(), QStringLiteral("sandbox/success"))));
    QCOMPARE(bench.toasts(), QStringList());
}

QTEST_MAIN(TestHttps)
#include "tst_https.moc"
