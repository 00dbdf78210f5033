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

#include <unistd.h>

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

// A card picture as an image loader asks for it, without the API headers, and its answer.
QByteArray cardPictureAnswer(int port, const QByteArray &basePath, const QString &fileName)
{
    return exchange(port, "GET " + basePath + "user-api/lead-auth/public/api/card/images?fileName=" + fileName.toLatin1()
                              + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// One letter per arrival of the route: F faulted, s its scripted answer.
QString faultedArrivals(const SandboxBackend &sandbox, const QString &route)
{
    QString answered;
    for (const QJsonValue &arrival : sandbox.received(route))
        answered += arrival.toObject().value(u"fault").isNull() ? u's' : u'F';
    return answered;
}

// Refused at the start with status 2, naming `value` in quotes and saying `reason` (when given), rather
// than a run that does not do what the options meant. Without a terminal or standard input, so that a
// question would end rather than wait.
void expectRefusal(const QStringList &arguments, const QString &value, const QString &reason = {})
{
    QProcess sandbox;
    sandbox.setStandardInputFile(QProcess::nullDevice());
    sandbox.setChildProcessModifier([] { ::setsid(); });
    sandbox.start(SandboxBackend::program(), arguments);
    QVERIFY2(sandbox.waitForFinished(30000), "the sandbox took the options and runs");
    QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sandbox.exitCode(), 2);
    const QString said = QString::fromUtf8(sandbox.readAllStandardError());
    QVERIFY2(said.contains(u'"' + value + u'"'), qPrintable(said));
    QVERIFY2(said.contains(reason), qPrintable(said));
}

} // namespace

class TestSandboxFaults final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedArrivalsAreFaulted_data();
    void namedArrivalsAreFaulted();
    void queriedArrivalsAreFaulted_data();
    void queriedArrivalsAreFaulted();
    void basePathsAreServed_data();
    void basePathsAreServed();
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
    // The server's key under a pass phrase, as PKCS #8 and in the older form with its own header.
    QVERIFY(openssl(m_dir.path(), {"pkey", "-in", "server.key", "-aes-256-cbc", "-passout", "pass:sandbox", "-out",
                                   "encrypted.key"}));
    QVERIFY(openssl(m_dir.path(), {"rsa", "-in", "server.key", "-aes256", "-traditional", "-passout", "pass:sandbox",
                                   "-out", "encrypted-traditional.key"}));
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

void TestSandboxFaults::queriedArrivalsAreFaulted_data()
{
    // The --fault-at targets, the card pictures' file names as sent, in order, and which were faulted.
    QTest::addColumn<QStringList>("faultAt");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("answers");
    // A query names its parameters, however they are percent-encoded, where the target and the request
    // are written alike or not.
    QTest::newRow("written decoded") << QStringList{cardImagesRoute + "?fileName=napas debit.png"}
                                     << QStringList{"napas%20debit.png", "visa%26debit.png"} << "Fs";
    QTest::newRow("sent otherwise encoded") << QStringList{cardImagesRoute + "?fileName=napas%20debit.png"}
                                            << QStringList{"napas+debit.png", "napas%20debit%2Epng", "visa%26debit.png"}
                                            << "Fss";
    // Without its query a target counts every arrival of the route, whatever the query, also beside a
    // target of one of its queries.
    const QStringList mixed{"napas%20debit.png", "visa%26debit.png", "visa%26debit.png", "napas%20debit.png"};
    QTest::newRow("the route's second") << QStringList{cardImagesRoute + "#2"} << mixed << "sFss";
    QTest::newRow("the route's second beside a query's first")
        << QStringList{cardImagesRoute + "#2", cardImagesRoute + "?fileName=napas debit.png"} << mixed << "FFss";
    QTest::newRow("the route's third beside a query's second")
        << QStringList{cardImagesRoute + "?fileName=napas debit.png#2", cardImagesRoute + "#3"} << mixed << "ssFF";
}

void TestSandboxFaults::queriedArrivalsAreFaulted()
{
    QFETCH(QStringList, faultAt);
    QFETCH(QStringList, sent);
    QFETCH(QString, answers);
    QStringList options{QStringLiteral("--fault"), QStringLiteral("fail")};
    for (const QString &request : faultAt)
        options << QStringLiteral("--fault-at") << request;
    SandboxBackend sandbox(QStringLiteral("happy-path.json"), {}, QStringLiteral("/bank/"), options);
    QVERIFY(sandbox.isRunning());
    for (const QString &fileName : sent) {
        const QByteArray answer = cardPictureAnswer(sandbox.port(), "/bank/", fileName);
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    }
    QCOMPARE(faultedArrivals(sandbox, cardImagesRoute), answers);
}

void TestSandboxFaults::basePathsAreServed_data()
{
    QTest::addColumn<QString>("basePath");
    for (const char *basePath : {"/", "/bank/", "/v1.2/a-b_c~d/"})
        QTest::newRow(basePath) << QString::fromLatin1(basePath);
}

// Every character a base path may hold reaches the scenario's routes.
void TestSandboxFaults::basePathsAreServed()
{
    QFETCH(QString, basePath);
    SandboxBackend sandbox(QStringLiteral("happy-path.json"), {}, basePath);
    QVERIFY(sandbox.isRunning());
    const QByteArray answer = cardPictureAnswer(sandbox.port(), basePath.toLatin1(), QStringLiteral("napas%20debit.png"));
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QCOMPARE(sandbox.received(cardImagesRoute).size(), 1);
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
    // A query on a route the module sends with a JSON body, whose answers are picked by body members:
    // no request of the module carries it. Named by its route.
    const QString confirmOtpRoute = QStringLiteral("POST /user-api/lead-auth/public/api/confirmOTP");
    for (const QString &target : {confirmOtpRoute + "?otp=000000", confirmOtpRoute + "?otp=333333#2", registerRoute + "?x=1"})
        QTest::newRow(qPrintable(target)) << QStringList{"--fault", "fail", "--fault-at", target} << target.section(u'?', 0, 0);
    // Queries no answer of the route is picked by, each named: a value the scenario does not have, a
    // query on a route without any, a "&" inside a value left unencoded.
    const QList<std::pair<QString, QString>> wrongQueries{
        {"GET user-api/static/province/find-all", "hasBranch=maybe"},
        {"GET user-api/static/province/find-all", "hasBranch=true&x=1"},
        {"GET user-api/lead-auth/private/api/get-lead", "x=1"},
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
    // The value or option the refusal must name, and what it must say of it.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QString scenario = SandboxBackend::scenarioFile(QStringLiteral("happy-path.json"));
    const QStringList required{"--port", "0", "--scenario", scenario};

    for (const char *port : {"65536", "70000"})
        QTest::addRow("port %s", port) << QStringList{"--port", port, "--scenario", scenario} << port << "not a port number";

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
    const QStringList withEach{"--tls", certificate, key, "--base-path", "/bank/", "--fault", "late", "--late-ms", "200"};
    for (const QStringList &again : givenTwice)
        QTest::addRow("%s twice", qPrintable(again.first())) << required + withEach + again << again.first() << "given twice";

    // An option that only says something of a fault the run does not have: the run would pass for one
    // that tried it.
    QTest::newRow("--fault-at without --fault")
        << required + QStringList{"--fault-at", registerRoute} << "--fault-at"
        << "needs --fault";
    for (const QStringList &fault : {QStringList(), QStringList{"--fault", "fail"}, QStringList{"--fault", "dropped"}})
        QTest::addRow("--late-ms with %s", fault.isEmpty() ? "no fault" : qPrintable(fault.join(u' ')))
            << required + fault + QStringList{"--late-ms", "100"} << "--late-ms" << "needs --fault late";

    // Without its slashes, or with what no client's base URL reaches as written: a dot segment, which
    // the client resolves away, a query or fragment, a percent-encoding, which the server decodes, an
    // empty segment, a space.
    for (const char *basePath :
         {"bank", "/bank", "bank/", "", "/../", "/./", "/bank/../", "/bank?x=1/", "/bank#x/", "/%20/", "//", "/bank//x/", "/a b/"})
        QTest::addRow("base path \"%s\"", basePath) << required + QStringList{"--base-path", basePath} << basePath
                                                     << "a base path is \"/\" or segments";

    // A file the server cannot serve with, named whichever of the two it is; a key that would ask for
    // its pass phrase is refused without asking.
    const QString missing = m_dir.filePath(QStringLiteral("missing.pem"));
    const QString notPem = m_dir.filePath(QStringLiteral("not-pem.txt"));
    const QString otherKey = m_dir.filePath(QStringLiteral("ca.key"));
    QTest::newRow("no certificate file") << required + QStringList{"--tls", missing, key} << missing << "cannot read it";
    QTest::newRow("no key file") << required + QStringList{"--tls", certificate, missing} << missing << "cannot read it";
    QTest::newRow("a folder for the certificate") << required + QStringList{"--tls", m_dir.path(), key} << m_dir.path()
                                                  << "cannot read it";
    QTest::newRow("no PEM certificate") << required + QStringList{"--tls", notPem, key} << notPem << "no PEM certificate in it";
    QTest::newRow("no PEM key") << required + QStringList{"--tls", certificate, notPem} << notPem << "no PEM key in it";
    QTest::newRow("another certificate's key") << required + QStringList{"--tls", certificate, otherKey} << otherKey
                                               << "does not match the certificate";
    for (const char *encrypted : {"encrypted.key", "encrypted-traditional.key"}) {
        const QString file = m_dir.filePath(QLatin1String(encrypted));
        QTest::addRow("%s", encrypted) << required + QStringList{"--tls", certificate, file} << file << "it is encrypted";
    }
}

void TestSandboxFaults::wrongOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    expectRefusal(arguments, value, reason);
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
