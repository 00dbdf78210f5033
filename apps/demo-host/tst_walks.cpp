// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them.
#include "SandboxBackend.h"

#include <QDir>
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
    SandboxBackend sandbox(QStringLiteral("happy-path.json"));
    QVERIFY(sandbox.isRunning());
    const QString build = qEnvironmentVariable("EKYC_BUILD_DIR");
    const QString gallery = build + QStringLiteral("/walk-gallery/registration-start");
    QDir(gallery).removeRecursively();

    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(build + QStringLiteral("/apps/demo-host/ekyc-demo-host"),
               {QStringLiteral("--backend"), sandbox.baseUrl(), QStringLiteral("--walk"),
                qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/walks/registration-start.json"),
                QStringLiteral("--gallery"), gallery});
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromUtf8(host.readAll());
    QVERIFY2(host.exitCode() == 0, qPrintable(output.right(2000)));
    QVERIFY(output.contains(QStringLiteral("[walk] walk finished: 5 screens pictured")));

    QStringList routes;
    for (const QJsonValue &request : sandbox.received())
        routes << request.toObject().value(u"route").toString();
    QCOMPARE(routes, (QStringList{"POST user-api/lead-auth/public/api/register",
                                  "POST /user-api/lead-auth/public/api/confirmOTP",
                                  "POST user-api/lead-auth/private/api/search/special-account",
                                  "POST user-api/lead-auth/private/api/select/special-account"}));
    QCOMPARE(QDir(gallery).entryList({QStringLiteral("*.png")}).size(), 5);
}

QTEST_MAIN(TestWalks)
#include "tst_walks.moc"
