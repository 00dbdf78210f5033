// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them. Every walk file of apps/demo-host/walks is a row.
#include "SandboxBackend.h"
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

bool openssl(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// A CA and a server certificate for 127.0.0.1 signed by it, made in `dir`.
bool makeTestCa(const QString &dir)
{
    if (!openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
                       "2", "-subj", "/CN=eKYC walk test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"}))
        return false;
    if (!openssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                       "/CN=127.0.0.1"}))
        return false;
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    return openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

bool writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

// "METHOD route" of every request the sandbox received, in order.
QStringList receivedRoutes(const SandboxBackend &sandbox)
{
    QStringList routes;
    for (const QJsonValue &request : sandbox.received())
        routes << request.toObject().value(u"route").toString();
    return routes;
}

// The requests the sandbox received against the walk's expected order, both listed when they differ
// (a list comparison names only the first difference).
void checkRequests(const SandboxBackend &sandbox, const ekyc::demo::WalkScenario &walk)
{
    const QStringList received = receivedRoutes(sandbox);
    const QStringList expected = walk.expectedOrder(received);
    if (received != expected)
        qWarning().noquote() << "received:\n  " + received.join(QStringLiteral("\n  ")) << "\nexpected:\n  " + expected.join(QStringLiteral("\n  "));
    QCOMPARE(received, expected);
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
    struct Run
    {
        int exitCode = -1;
        QString output;
        int pictures = 0;
    };
    // Runs the demo host on `walkFile` against `backendUrl`; the gallery goes under the build tree.
    static Run runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                       const QStringList &extraArguments = {});
};

TestWalks::Run TestWalks::runHost(const QString &walkFile, const QString &backendUrl, const QString &galleryName,
                                  const QStringList &extraArguments)
{
    const QString build = qEnvironmentVariable("EKYC_BUILD_DIR");
    const QString gallery = build + QStringLiteral("/walk-gallery/") + galleryName;
    QDir(gallery).removeRecursively();

    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    // The models and camera frames the build made, as scripts/demo gives them; a walk may name its own camera.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EKYC_ASSET_DIR"), build + QStringLiteral("/assets"));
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
    QCOMPARE(run.pictures, int(walk->steps.size()));

    checkRequests(sandbox, *walk);
    // What the walk typed and what the server handed out never reach the console.
    for (const QString &secret : walk->secrets)
        QVERIFY2(!run.output.contains(secret), qPrintable(QStringLiteral("the console shows ") + secret));
}

// The same walk over HTTPS to a server whose certificate chains to a CA made here; the host trusts
// it through the module, verification stays on.
void TestWalks::registrationOverHttps()
{
    QTemporaryDir dir;
    QVERIFY(makeTestCa(dir.path()));
    // Over TLS the sandbox sees parsed headers only, so none may be sent empty: the host names a
    // campaign and a referrer.
    QFile baseConfiguration(qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/config.json"));
    QVERIFY(baseConfiguration.open(QIODevice::ReadOnly));
    QJsonObject configuration = QJsonDocument::fromJson(baseConfiguration.readAll()).object();
    configuration.insert(u"campaign_id", QStringLiteral("CAMPAIGN-1"));
    configuration.insert(u"referral_code", QStringLiteral("REF-1"));
    QVERIFY(writeJson(dir.filePath(QStringLiteral("config.json")), configuration));
    QFile original(QDir(walksDir()).filePath(QStringLiteral("registration-start.json")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QJsonObject walkObject = QJsonDocument::fromJson(original.readAll()).object();
    walkObject.insert(u"config", dir.filePath(QStringLiteral("config.json")));
    walkObject.insert(u"backend_scenario", QFileInfo(original).dir().absoluteFilePath(walkObject.value(u"backend_scenario").toString()));
    const QString walkFile = dir.filePath(QStringLiteral("walk.json"));
    QVERIFY(writeJson(walkFile, walkObject));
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
    QCOMPARE(run.pictures, int(walk->steps.size()));
    checkRequests(sandbox, *walk);
    for (const QString &secret : walk->secrets)
        QVERIFY2(!run.output.contains(secret), qPrintable(QStringLiteral("the console shows ") + secret));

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
    QFile original(QDir(walksDir()).filePath(QStringLiteral("capture-front.json")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QJsonObject walkObject = QJsonDocument::fromJson(original.readAll()).object();
    const QDir base = QFileInfo(original).dir();
    for (const char *key : {"config", "backend_scenario"})
        walkObject.insert(QLatin1String(key), base.absoluteFilePath(walkObject.value(QLatin1String(key)).toString()));
    walkObject.insert(u"finish_shows", QJsonArray{QStringLiteral("002099099999")});
    walkObject.insert(u"timeout_ms", 5000);
    const QString walkFile = dir.filePath(QStringLiteral("walk.json"));
    QVERIFY(writeJson(walkFile, walkObject));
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
