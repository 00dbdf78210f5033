// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them. Every walk file of apps/demo-host/walks is a row.
#include "SandboxBackend.h"
#include "TestCa.h"
#include "WalkRun.h"
#include "WalkScenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc::test;

namespace {

// The requests the sandbox received against the walk's expected order, both listed when they differ
// (a list comparison names only the first difference).
void checkRequests(const SandboxBackend &sandbox, const ekyc::demo::WalkScenario &walk)
{
    const QStringList received = sandbox.receivedRoutes();
    const QStringList expected = walk.expectedOrder(received);
    if (received != expected)
        qWarning().noquote() << "received:\n  " + received.join(QStringLiteral("\n  ")) << "\nexpected:\n  " + expected.join(QStringLiteral("\n  "));
    QCOMPARE(received, expected);
}

// What every finished walk must show: a picture per screen, the requests in their order, and none
// of the values the walk typed or the server handed out on the console.
void checkFinishedWalk(const WalkRun &run, const SandboxBackend &sandbox, const ekyc::demo::WalkScenario &walk)
{
    QCOMPARE(run.pictures, int(walk.steps.size()));
    checkRequests(sandbox, walk);
    for (const QString &secret : walk.secrets)
        QVERIFY2(!run.output.contains(secret), qPrintable(QStringLiteral("the console shows ") + secret));
}

} // namespace

class TestWalks final : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void registrationOverHttps();
    void walkEndingOnABusyScreenFails();
    void walkWhoseResultLacksAnExpectedTextFails();
};

void TestWalks::walk_data()
{
    QTest::addColumn<QString>("walkFile");
    const QStringList files = QDir(walksDir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).completeBaseName())) << QDir(walksDir()).filePath(file);
}

void TestWalks::walk()
{
    QFETCH(QString, walkFile);
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(walk->backendScenario);
    QVERIFY(sandbox.isRunning());

    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QFileInfo(walkFile).completeBaseName());
    // Exit status 0 also says the walk did not end on a busy screen.
    QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(3000)));
    QVERIFY2(run.output.contains(QStringLiteral("[walk] walk finished: %1 screens pictured").arg(walk->steps.size())),
             qPrintable(run.output.right(3000)));
    checkFinishedWalk(run, sandbox, *walk);
}

// The same walk over HTTPS to a server whose certificate chains to a CA made here; the host trusts
// it through the module, verification stays on.
void TestWalks::registrationOverHttps()
{
    QTemporaryDir dir;
    QVERIFY(makeTestCa(dir.path(), QStringLiteral("eKYC walk test CA")));
    // Over TLS the sandbox sees parsed headers only, so none may be sent empty: the host names a
    // campaign and a referrer.
    QFile baseConfiguration(qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/config.json"));
    QVERIFY(baseConfiguration.open(QIODevice::ReadOnly));
    QJsonObject configuration = QJsonDocument::fromJson(baseConfiguration.readAll()).object();
    configuration.insert(u"campaign_id", QStringLiteral("CAMPAIGN-1"));
    configuration.insert(u"referral_code", QStringLiteral("REF-1"));
    QVERIFY(writeJson(dir.filePath(QStringLiteral("config.json")), configuration));
    const QString walkFile = copiedWalk(QStringLiteral("registration-start.json"),
                                        {{"config", dir.filePath(QStringLiteral("config.json"))}}, dir);
    QVERIFY(!walkFile.isEmpty());
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(walk->backendScenario,
                           {dir.filePath(QStringLiteral("server.pem")), dir.filePath(QStringLiteral("server.key")),
                            dir.filePath(QStringLiteral("ca.pem"))});
    QVERIFY(sandbox.isRunning());
    QVERIFY(sandbox.baseUrl().startsWith(QLatin1String("https://")));

    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("registration-start-https"),
                            {QStringLiteral("--trust-ca"), dir.filePath(QStringLiteral("ca.pem"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(3000)));
    checkFinishedWalk(run, sandbox, *walk);

    // Without the CA the same server is refused and the walk stops on step one.
    const WalkRun refused = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("registration-start-https-refused"));
    QVERIFY(refused.exitCode != 0);
    QVERIFY2(refused.output.contains(QStringLiteral("[walk] walk failed")), qPrintable(refused.output.right(3000)));
}

// A walk that stops while step one waits for a slow answer fails, naming what looks busy.
void TestWalks::walkEndingOnABusyScreenFails()
{
    QTemporaryDir dir;
    const QString source = qEnvironmentVariable("EKYC_SOURCE_DIR");
    QJsonObject walk;
    walk.insert(u"config", source + QStringLiteral("/apps/demo-host/config.json"));
    walk.insert(u"steps", QJsonArray{QJsonObject{
                              {"route", "/step_one"},
                              {"do", QJsonArray{QJsonObject{{"type", "0900000408"}, {"into", "09xx xxx xxx"}},
                                                QJsonObject{{"type", "001099012345"}, {"into", "187xxxxxxx"}},
                                                QJsonObject{{"tap", QStringLiteral("Tiếp tục")}}}}}});
    const QString walkFile = dir.filePath(QStringLiteral("busy.json"));
    QVERIFY(writeJson(walkFile, walk));
    // Register answers 0900000408 after 3 s.
    SandboxBackend sandbox(QStringLiteral("flow-failures.json"));
    QVERIFY(sandbox.isRunning());

    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("busy-end"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("[walk] walk failed: the walk ended on /step_one with ")),
             qPrintable(run.output.right(3000)));
}

// The capture walk expecting an ID number the host never receives: the walk fails on the finish call.
void TestWalks::walkWhoseResultLacksAnExpectedTextFails()
{
    QTemporaryDir dir;
    const QString walkFile = copiedWalk(
        QStringLiteral("capture-front.json"),
        {{"finish_shows", QJsonArray{QStringLiteral("002099099999")}}, {"timeout_ms", 5000}}, dir);
    QVERIFY(!walkFile.isEmpty());
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(walk->backendScenario);
    QVERIFY(sandbox.isRunning());

    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("capture-front-wrong-result"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("a call on \"close.close_capture\" showing 002099099999")),
             qPrintable(run.output.right(3000)));
}

QTEST_MAIN(TestWalks)
#include "tst_walks.moc"
