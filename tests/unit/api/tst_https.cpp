#include "ApiTestBench.h"
#include "SandboxBackend.h"
#include "TestCa.h"
#include "WaitForTask.h"

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/HttpClient.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "module/ModuleEntry.h"

#include <QFile>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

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
    void badCertificatesAreRefused_data();
    void badCertificatesAreRefused();
    void systemCasStayTrusted();

private:
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_ca;
};

void TestHttps::initTestCase()
{
    const QString dir = m_dir.path();
    QVERIFY(makeTestCa(dir, QStringLiteral("eKYC sandbox test CA")));

    // Signed by the same CA: one for another host name, one whose validity ended years ago.
    QFile otherHost(m_dir.filePath(QStringLiteral("other-host.ext")));
    QVERIFY(otherHost.open(QIODevice::WriteOnly));
    otherHost.write("subjectAltName=DNS:ekyc.bank.example\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    otherHost.close();
    QVERIFY(openssl(dir, {"req", "-new", "-key", "server.key", "-out", "other-host.csr", "-subj", "/CN=ekyc.bank.example"}));
    QVERIFY(openssl(dir, {"x509", "-req", "-in", "other-host.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", "other-host.pem", "-days", "2", "-extfile", "other-host.ext"}));
    QFile caConfig(m_dir.filePath(QStringLiteral("ca.cnf")));
    QVERIFY(caConfig.open(QIODevice::WriteOnly));
    caConfig.write("[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = index.txt\nnew_certs_dir = .\nserial = ca.serial\n"
                   "default_md = sha256\npolicy = any\n[any]\ncommonName = supplied\n");
    caConfig.close();
    QFile(m_dir.filePath(QStringLiteral("index.txt"))).open(QIODevice::WriteOnly);
    QFile serial(m_dir.filePath(QStringLiteral("ca.serial")));
    QVERIFY(serial.open(QIODevice::WriteOnly));
    serial.write("1000\n");
    serial.close();
    QVERIFY(openssl(dir, {"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key", "-in", "server.csr",
                          "-out", "expired.pem", "-notext", "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
                          "-extfile", "server.ext"}));

    m_ca = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("ca.pem")));
    QCOMPARE(m_ca.size(), 1);
}

void TestHttps::cleanup()
{
    setTrustedCertificates({});
}

void TestHttps::trustedTestCaIsAccepted()
{
    SandboxBackend sandbox(QStringLiteral("failures.json"),
                           {m_dir.filePath(QStringLiteral("server.pem")), m_dir.filePath(QStringLiteral("server.key")),
                            m_dir.filePath(QStringLiteral("ca.pem"))});
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("P"), {}, {}, {}, {}, {}, {}, {});
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-fail"));
    // Trusted the way a host does it, through the module's embedding API.
    setTrustedCertificates(m_ca);
    const HttpAnswer answer = waitForTask(ApiHelper().get(bench.context(), QStringLiteral("sandbox/success")));
    QCOMPARE(answer.statusCode, 200);

    // The wire form is the plain one: our header rows in their order, empty ones included.
    QJsonObject received = sandbox.lastReceived();
    QCOMPARE(normalisedHead(received).section(QStringLiteral("Connection: "), 0, 0),
             QStringLiteral("GET /bank/sandbox/success HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: application/json\r\n"
                            "clientId: MOBILE_QEX/android\r\npartnerCode: P\r\ncampaignCode: \r\ndeviceType: MOBILE\r\n"
                            "lang: vi\r\nchannel: SDK\r\nAuthorization: Bearer sandbox-jwt-fail\r\n"));
    const QString body = QStringLiteral(R"({"otp":"123456","b":"Ế"})");
    QCOMPARE(waitForTask(ApiHelper().post(bench.context(), QStringLiteral("sandbox/success"), body)).statusCode, 200);
    received = sandbox.lastReceived();
    QVERIFY(normalisedHead(received).startsWith(QStringLiteral("POST /bank/sandbox/success HTTP/1.1\r\n")));
    QVERIFY(normalisedHead(received).contains(QStringLiteral("\r\nContent-Type: application/json; charset=utf-8\r\n")));
    QCOMPARE(received.value(u"body").toString(), body);
    for (const QJsonValue &request : sandbox.received())
        QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
    AppData::instance().setValue(QString());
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

void TestHttps::badCertificatesAreRefused_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::newRow("issued for another host name") << "other-host.pem";
    QTest::newRow("expired") << "expired.pem";
}

// Even with its CA trusted, a certificate that does not fit the server is refused: no answer, no toast.
void TestHttps::badCertificatesAreRefused()
{
    QFETCH(QString, certificate);
    SandboxBackend sandbox(QStringLiteral("failures.json"),
                           {m_dir.filePath(certificate), m_dir.filePath(QStringLiteral("server.key"))});
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("P"), {}, QStringLiteral("C"), {}, {}, {}, {}, {});
    setTrustedCertificates(m_ca);
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiHelper().get(bench.context(), QStringLiteral("sandbox/success"))));
    QCOMPARE(bench.toasts(), QStringList());
}

// Naming CAs in a request's TLS settings ends Qt's lookup in the system's store: a request that
// named only the host's CA would refuse every server a public CA vouches for, the bank's included.
void TestHttps::systemCasStayTrusted()
{
    setTrustedCertificates({});
    QCOMPARE(HttpClient::tlsConfiguration(), QSslConfiguration::defaultConfiguration());

    setTrustedCertificates(m_ca);
    const QList<QSslCertificate> trusted = HttpClient::tlsConfiguration().caCertificates();
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    QVERIFY(!system.isEmpty());
    for (const QSslCertificate &ca : system + m_ca)
        QVERIFY2(trusted.contains(ca), qPrintable(ca.subjectDisplayName()));
}

QTEST_MAIN(TestHttps)
#include "tst_https.moc"
