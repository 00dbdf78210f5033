// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them. Every walk file of apps/demo-host/walks is a row.
#include "SandboxBackend.h"
#include "TestCa.h"
#include "WalkScenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc::test;

namespace {

QString walksDir()
{
    return qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/walks");
}

bool writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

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

// How a run of the demo host ended: its exit status, its console output and the pictures it left.
struct Run
{
    int exitCode = -1;
    QString output;
    int pictures = 0;
};

// A copy of the walk file `name` in `dir`, its relative paths made absolute, with `overrides` set.
QString copiedWalk(const QString &name, const QJsonObject &overrides, const QTemporaryDir &dir)
{
    QFile original(QDir(walksDir()).filePath(name));
    if (!original.open(QIODevice::ReadOnly))
        return {};
    QJsonObject walk = QJsonDocument::fromJson(original.readAll()).object();
    const QDir base = QFileInfo(original).dir();
    for (const QLatin1String key : {QLatin1String("config"), QLatin1String("backend_scenario")})
        walk.insert(key, base.absoluteFilePath(walk.value(key).toString()));
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        walk.insert(it.key(), it.value());
    const QString path = dir.filePath(name);
    return writeJson(path, walk) ? path : QString();
}

// What every finished walk must show: a picture per screen, the requests in their order, and none
// of the values the walk typed or the server handed out on the console.
void checkFinishedWalk(const Run &run, const SandboxBackend &sandbox, const ekyc::demo::WalkScenario &walk)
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

private:
    // Runs the demo host on `walkFile` against `backendUrl`; the gallery goes under the build tree.
    static Run runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                       const QStringList &extraArguments = {});
};

Run TestWalks::runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                                  const QStringList &extraArguments)
{
    const QString build = qEnvironmentVariable("EKYC_BUILD_DIR");
    const QString gallery = build + QStringLiteral("/walk-gallery/") + galleryName;
    QDir(gallery).removeRecursively();

    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    // Run as the README shows: the host finds the models the build made on its own. The camera frames
    // are the build's as scripts/demo gives them; a walk may name its own camera.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("EKYC_ASSET_DIR"));
    host.setProcessEnvironment(environment);
    host.start(build + QStringLiteral("/apps/demo-host/ekyc-demo-host"),
               QStringList{QStringLiteral("--backend"), backendUrl, QStringLiteral("--camera"),
                           QStringLiteral("files:") + build + QStringLiteral("/assets/camera"), QStringLiteral("--walk"),
                           walkFile, QStringLiteral("--gallery"), gallery}
                   + extraArguments);
    Run run;
    if (!host.waitForFinished(150000)) {
        host.kill();
        host.waitForFinished();
    }
    run.output = QString::fromUtf8(host.readAll());
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.pictures = QDir(gallery).entryList({QStringLiteral("*.png")}).size();
    return run;
}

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

    const Run run = runHost(walkFile, sandbox.baseUrl(), QFileInfo(walkFile).completeBaseName());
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

    const Run run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("registration-start-https"),
                            {QStringLiteral("--trust-ca"), dir.filePath(QStringLiteral("ca.pem"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(3000)));
    checkFinishedWalk(run, sandbox, *walk);

    // Without the CA the same server is refused and the walk stops on step one.
    const Run refused = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("registration-start-https-refused"));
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

    const Run run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("busy-end"));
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

    const Run run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("capture-front-wrong-result"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QStringLiteral("a call on \"close.close_capture\" showing 002099099999")),
             qPrintable(run.output.right(3000)));
}

QTEST_MAIN(TestWalks)
#include "tst_walks.moc"
