// The sandbox's faults: which arrivals of a request --fault-at answers with its fault, and the fault
// options it refuses rather than fault nothing; and its reset of what it received.
#include "ApiTestBench.h"
#include "SandboxBackend.h"
#include "WaitForTask.h"

#include "api/ApiErrors.h"
#include "api/StepOneApi.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace ekyc;
using namespace ekyc::test;

namespace {

const QString registerRoute = QStringLiteral("POST user-api/lead-auth/public/api/register");

} // namespace

class TestSandboxFaults final : public QObject
{
    Q_OBJECT

private slots:
    void namedArrivalsAreFaulted_data();
    void namedArrivalsAreFaulted();
    void wrongFaultsAreRefused_data();
    void wrongFaultsAreRefused();
    void resetWithoutBody();
};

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
    QString answered;
    for (const QJsonValue &arrival : sandbox.received(registerRoute))
        answered += arrival.toObject().value(u"fault").isNull() ? u's' : u'F';
    QCOMPARE(answered, answers);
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
}

// Refused at the start, naming the value, rather than a run that faults nothing the test meant.
void TestSandboxFaults::wrongFaultsAreRefused()
{
    QFETCH(QStringList, options);
    QFETCH(QString, value);
    QProcess sandbox;
    const QString scenario = SandboxBackend::scenarioFile(QStringLiteral("happy-path.json"));
    sandbox.start(SandboxBackend::program(), QStringList{"--port", "0", "--scenario", scenario} + options);
    QVERIFY2(sandbox.waitForFinished(30000), "the sandbox took the options and runs");
    QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sandbox.exitCode(), 2);
    const QString said = QString::fromUtf8(sandbox.readAllStandardError());
    QVERIFY2(said.contains(u'"' + value + u'"'), qPrintable(said));
}

// A reset sent without any body (no Content-Length), as a plain HTTP client may send it.
void TestSandboxFaults::resetWithoutBody()
{
    SandboxBackend sandbox(QStringLiteral("happy-path.json"));
    QVERIFY(sandbox.isRunning());
    ApiTestBench bench(sandbox);
    waitForTask(StepOneApi(bench.context()).stepOneSubmit("0912345678", "001099012345", "", "", ""));
    QCOMPARE(sandbox.received(registerRoute).size(), 1);

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(sandbox.port()));
    QVERIFY(socket.waitForConnected(30000));
    socket.write("POST /__reset HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        answer += socket.readAll();
    answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QCOMPARE(sandbox.received().size(), 0);
}

QTEST_MAIN(TestSandboxFaults)
#include "tst_sandboxfaults.moc"
