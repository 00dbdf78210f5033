// The sandbox's faults: which arrivals of a request --fault-at answers with its fault, what the fault
// wrong-types answers, and the options it refuses rather than run otherwise than asked; and its reset
// of what it received.
#include "ApiTestBench.h"
#include "SandboxBackend.h"
#include "TestCa.h"
#include "WaitForTask.h"

#include "api/ApiErrors.h"
#include "api/StepOneApi.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ekyc;
using namespace ekyc::test;

namespace {

const QString registerRoute = QStringLiteral("POST user-api/lead-auth/public/api/register");
const QString cardImagesRoute = QStringLiteral("GET user-api/lead-auth/public/api/card/images");

// One request written as it goes on the wire, so that a target keeps the encoding it was written in;
// the answer as received, the connection closed after it.
QByteArray exchange(int port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(30000))
        return {};
    socket.write(request);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

// One letter per arrival of the route: F faulted, s its scripted answer.
QString faultedArrivals(const SandboxBackend &sandbox, const QString &route)
{
    QString answered;
    for (const QJsonValue &arrival : sandbox.received(route))
        answered += arrival.toObject().value(u"fault").isNull() ? u's' : u'F';
    return answered;
}

// Refused at the start with status 2, naming `value` in quotes, rather than a run that does not do
// what the options meant.
void expectRefusal(const QStringList &arguments, const QString &value)
{
    QProcess sandbox;
    sandbox.start(SandboxBackend::program(), arguments);
    QVERIFY2(sandbox.waitForFinished(30000), "the sandbox took the options and runs");
    QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sandbox.exitCode(), 2);
    const QString said = QString::fromUtf8(sandbox.readAllStandardError());
    QVERIFY2(said.contains(u'"' + value + u'"'), qPrintable(said));
}

} // namespace

class TestSandboxFaults final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedArrivalsAreFaulted_data();
    void namedArrivalsAreFaulted();
    void queriesMatchDecodedOrEncoded_data();
    void queriesMatchDecodedOrEncoded();
    void wrongTypesRetypeTheEnvelope();
    void wrongFaultsAreRefused_data();
    void wrongFaultsAreRefused();
    void wrongOptionsAreRefused_data();
    void wrongOptionsAreRefused();
    void resetWithoutBody();

private:
    QTemporaryDir m_dir;
};

// A certificate and key the sandbox can serve, to pair with files it cannot use.
void TestSandboxFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(makeTestCa(m_dir.path(), QStringLiteral("eKYC sandbox options test CA")));
    QFile notPem(m_dir.filePath(QStringLiteral("not-pem.txt")));
    QVERIFY(notPem.open(QIODevice::WriteOnly));
    notPem.write("not a PEM file\n");
}

void TestSandboxFaults::namedArrivalsAreFaulted_data()
{
    QTest::addColumn<QStringList>("faultAt");
    // One letter per arrival of the request: F faulted, s its scripted answer.
    QTest::addColumn<QString>("answers");
    QTest::newRow("every request's first arrival") << QStringList() << "Fsss";
    QTest::newRow("the first by default") << QStringList{registerRoute} << "Fsss";
    QTest::newRow("the second") << QStringList{registerRoute + "#2"} << "sFss";
    QTest::newRow("two in a row") << QStringList{registerRoute + "#1", registerRoute + "#2"} << "FFss";
    QTest::newRow("the first and the third") << QStringList{registerRoute, registerRoute + "#3"} << "FsFs";
    QTest::newRow("named twice") << QStringList{registerRoute + "#2", registerRoute + "#2"} << "sFss";
}

void TestSandboxFaults::namedArrivalsAreFaulted()
{
    QFETCH(QStringList, faultAt);
    QFETCH(QString, answers);
    QStringList options{QStringLiteral("--fault"), QStringLiteral("fail")};
    for (const QString &request : faultAt)
        options << QStringLiteral("--fault-at") << request;
    SandboxBackend sandbox(QStringLiteral("happy-path.json"), {}, QStringLiteral("/bank/"), options);
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);

    for (qsizetype i = 0; i < answers.size(); ++i) {
        try {
            waitForTask(StepOneApi(bench.context()).stepOneSubmit("0912345678", "001099012345", "", "", ""));
        } catch (const ApiException &) {
            // A refusal may end the call; what the sandbox answered is what counts.
        }
    }
    QCOMPARE(faultedArrivals(sandbox, registerRoute), answers);
}

void TestSandboxFaults::queriesMatchDecodedOrEncoded_data()
{
    // The query of --fault-at as written, and the card pictures' file names as sent, in order.
    QTest::addColumn<QString>("faultAtQuery");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("answers");
    QTest::newRow("written decoded") << "fileName=napas debit.png" << QStringList{"napas%20debit.png", "visa%26debit.png"}
                                     << "Fs";
    QTest::newRow("sent otherwise encoded") << "fileName=napas%20debit.png"
                                            << QStringList{"napas+debit.png", "napas%20debit%2Epng", "visa%26debit.png"}
                                            << "Fss";
}

// A query names its parameters, however they are percent-encoded, where the target and the request
// are written alike or not.
void TestSandboxFaults::queriesMatchDecodedOrEncoded()
{
    QFETCH(QString, faultAtQuery);
    QFETCH(QStringList, sent);
    QFETCH(QString, answers);
    SandboxBackend sandbox(QStringLiteral("happy-path.json"), {}, QStringLiteral("/bank/"),
                           {"--fault", "fail", "--fault-at", cardImagesRoute + u'?' + faultAtQuery});
    QVERIFY(sandbox.isRunning());
    for (const QString &fileName : sent) {
        const QByteArray answer =
            exchange(sandbox.port(), "GET /bank/user-api/lead-auth/public/api/card/images?fileName=" + fileName.toLatin1()
                                         + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    }
    QCOMPARE(faultedArrivals(sandbox, cardImagesRoute), answers);
}

// The envelope's code and message change type too, not only the data's members, so that the module's
// reading of them meets the fault (its tests with this fault expect the customer told); the status stays.
void TestSandboxFaults::wrongTypesRetypeTheEnvelope()
{
    SandboxBackend sandbox(QStringLiteral("failures.json"), {}, QStringLiteral("/bank/"), {"--fault", "wrong-types"});
    QVERIFY(sandbox.isRunning());
    const QByteArray answer = exchange(sandbox.port(), "GET /bank/sandbox/success HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                       "clientId: MOBILE_QEX/android\r\nlang: vi\r\nchannel: SDK\r\n"
                                                       "partnerCode: \r\ncampaignCode: \r\ndeviceType: \r\n"
                                                       "Content-Type: application/json\r\nConnection: close\r\n\r\n");
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    const QJsonObject envelope = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(envelope.value(u"status").toString(), QStringLiteral("SUCCESS"));
    for (const char *member : {"code", "message", "path", "requestId"})
        QVERIFY2(!envelope.value(QLatin1String(member)).isString() && !envelope.value(QLatin1String(member)).isUndefined(),
                 member);
}

void TestSandboxFaults::wrongFaultsAreRefused_data()
{
    QTest::addColumn<QStringList>("options");
    // The value the refusal must name.
    QTest::addColumn<QString>("value");
    QTest::newRow("an unknown kind") << QStringList{"--fault", "html-500"} << "html-500";
    const QStringList wrongTargets{
        registerRoute + "#abc",
        registerRoute + "#0",
        registerRoute + "#-2",
        registerRoute + "#",
        registerRoute + "#2x",
        registerRoute + "#99999999999999999999",
        // No method.
        "user-api/lead-auth/public/api/register",
        " user-api/lead-auth/public/api/register",
        // Requests the scenario does not serve: another route, the route with a leading slash, another
        // method (a query does not make up for it).
        "POST user-api/lead-auth/public/api/unknown",
        "POST /user-api/lead-auth/public/api/register",
        "GET user-api/lead-auth/public/api/register?x=1",
    };
    for (const QString &target : wrongTargets)
        QTest::newRow(qPrintable(target)) << QStringList{"--fault", "fail", "--fault-at", target} << target;
    // Queries no answer of the route is picked by, each named: a value the scenario does not have, a
    // query on a route without any, a "&" inside a value left unencoded.
    const QList<std::pair<QString, QString>> wrongQueries{
        {"GET user-api/static/province/find-all", "hasBranch=maybe"},
        {"GET user-api/static/province/find-all", "hasBranch=true&x=1"},
        {registerRoute, "x=1"},
        {cardImagesRoute, "fileName=visa&debit.png"},
    };
    for (const auto &[route, query] : wrongQueries)
        QTest::newRow(qPrintable(route + u'?' + query)) << QStringList{"--fault", "fail", "--fault-at", route + u'?' + query} << query;
}

// Refused at the start, naming the value, rather than a run that faults nothing the test meant.
void TestSandboxFaults::wrongFaultsAreRefused()
{
    QFETCH(QStringList, options);
    QFETCH(QString, value);
    const QString scenario = SandboxBackend::scenarioFile(QStringLiteral("happy-path.json"));
    expectRefusal(QStringList{"--port", "0", "--scenario", scenario} + options, value);
}

void TestSandboxFaults::wrongOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The value or option the refusal must name.
    QTest::addColumn<QString>("value");
    const QString scenario = SandboxBackend::scenarioFile(QStringLiteral("happy-path.json"));
    const QStringList required{"--port", "0", "--scenario", scenario};

    for (const char *port : {"65536", "70000"})
        QTest::addRow("port %s", port) << QStringList{"--port", port, "--scenario", scenario} << port;

    // Every option but --fault-at a second time: the second value would replace the first unseen.
    const QString certificate = m_dir.filePath(QStringLiteral("server.pem"));
    const QString key = m_dir.filePath(QStringLiteral("server.key"));
    const QList<QStringList> givenTwice{
        {"--port", "0"},
        {"--scenario", SandboxBackend::scenarioFile(QStringLiteral("failures.json"))},
        {"--tls", certificate, key},
        {"--base-path", "/other/"},
        {"--fault", "late"},
        {"--late-ms", "100"},
    };
    const QStringList withEach{"--tls", certificate, key, "--base-path", "/bank/", "--fault", "fail", "--late-ms", "200"};
    for (const QStringList &again : givenTwice)
        QTest::addRow("%s twice", qPrintable(again.first())) << required + withEach + again << again.first();

    for (const char *basePath : {"bank", "/bank", "bank/", ""})
        QTest::addRow("base path \"%s\"", basePath) << required + QStringList{"--base-path", basePath} << basePath;

    // A file the server cannot serve with, named whichever of the two it is.
    const QString missing = m_dir.filePath(QStringLiteral("missing.pem"));
    const QString notPem = m_dir.filePath(QStringLiteral("not-pem.txt"));
    const QString otherKey = m_dir.filePath(QStringLiteral("ca.key"));
    QTest::newRow("no certificate file") << required + QStringList{"--tls", missing, key} << missing;
    QTest::newRow("no key file") << required + QStringList{"--tls", certificate, missing} << missing;
    QTest::newRow("a folder for the certificate") << required + QStringList{"--tls", m_dir.path(), key} << m_dir.path();
    QTest::newRow("no PEM certificate") << required + QStringList{"--tls", notPem, key} << notPem;
    QTest::newRow("no PEM key") << required + QStringList{"--tls", certificate, notPem} << notPem;
    QTest::newRow("another certificate's key") << required + QStringList{"--tls", certificate, otherKey} << otherKey;
}

void TestSandboxFaults::wrongOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    expectRefusal(arguments, value);
}

// A reset sent without any body (no Content-Length), as a plain HTTP client may send it.
void TestSandboxFaults::resetWithoutBody()
{
    SandboxBackend sandbox(QStringLiteral("happy-path.json"));
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    waitForTask(StepOneApi(bench.context()).stepOneSubmit("0912345678", "001099012345", "", "", ""));
    QCOMPARE(sandbox.received(registerRoute).size(), 1);

    const QByteArray answer =
        exchange(sandbox.port(), "POST /__reset HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QCOMPARE(sandbox.received().size(), 0);
}

QTEST_MAIN(TestSandboxFaults)
#include "tst_sandboxfaults.moc"
