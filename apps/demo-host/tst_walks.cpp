// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them.
#include "SandboxBackend.h"
#include "WalkScenario.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace ekyc::test;

class TestWalks final : public QObject
{
    Q_OBJECT

private slots:
    void registrationStart();
};

void TestWalks::registrationStart()
{
    const QString walkFile =
        qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/walks/registration-start.json");
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(QFileInfo(walk->backendScenario).fileName());
    QVERIFY(sandbox.isRunning());
    const QString build = qEnvironmentVariable("EKYC_BUILD_DIR");
    const QString gallery = build + QStringLiteral("/walk-gallery/registration-start");
    QDir(gallery).removeRecursively();

    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(build + QStringLiteral("/apps/demo-host/ekyc-demo-host"),
               {QStringLiteral("--backend"), sandbox.baseUrl(), QStringLiteral("--walk"),
                walkFile,
                QStringLiteral("--gallery"), gallery});
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromUtf8(host.readAll());
    QVERIFY2(host.exitCode() == 0, qPrintable(output.right(2000)));
    QVERIFY(output.contains(QStringLiteral("[walk] walk finished: 5 screens pictured")));

    QStringList routes;
    for (const QJsonValue &request : sandbox.received())
        routes << request.toObject().value(u"route").toString();
    QCOMPARE(routes, walk->expectedRequests);
    // What the walk typed and what the server handed out never reach the console.
    for (const QString &secret : walk->secrets)
        QVERIFY2(!output.contains(secret), qPrintable(secret));
    QCOMPARE(QDir(gallery).entryList({QStringLiteral("*.png")}).size(), 5);
}

QTEST_MAIN(TestWalks)
#include "tst_walks.moc"
