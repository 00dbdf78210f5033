// The sandbox's --fault-at: which arrivals of a request it answers with its fault.
#include "ApiTestBench.h"
#include "SandboxBackend.h"
#include "WaitForTask.h"

#include "api/ApiErrors.h"
#include "api/StepOneApi.h"

#include <QJsonArray>
#include <QJsonObject>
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

QTEST_MAIN(TestSandboxFaults)
#include "tst_sandboxfaults.moc"
