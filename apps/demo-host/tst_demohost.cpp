/*
 * Tests the demo host both in-process and as a separately started program. For each in-process
 * test, init installs a message handler that captures the module's and the host's console lines,
 * then starts a DemoHost with a fixed configuration and a temporary screenshot folder; the tests
 * talk to it through MethodChannel calls awaited with waitForTask. cleanup destroys the host
 * before restoring the earlier handler. Some tests restart the host with other options; others
 * launch the built executable offscreen and check its exit code, merged output and screenshot
 * files.
 */
#include "DemoHost.h"
#include "HostLog.h"
#include "WaitForTask.h"

#include "platform/AppShell.h"
#include "platform/MethodChannel.h"
#include "platform/MissingPluginException.h"

#include <QtTest>

using namespace ekyc;
using namespace ekyc::demo;

namespace {
// The configuration every in-process host starts with; its token value is checked never to reach
// the captured lines.
const QString configText = QStringLiteral(R"({"partner_code": "P1", "kro_token_key": "secret-key"})");

// The module's lines and the demo host's own, as the demo host writes them; the host's apart.
QMutex printedMutex;
// Holds lines from both captured categories in arrival order, guarded by printedMutex.
QStringList printed;
// Only the lines logged under HostLog::category, so tests can tell the host's own output from the
// module's.
QStringList printedByTheHost;
// The handler that was in place before init; messages of every other category are passed on to it,
// and cleanup reinstalls it.
QtMessageHandler otherMessages = nullptr;

// Any thread that logs can call a Qt message handler, so both lists are changed only under the
// mutex.
void keepLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Category names are compared as C strings by content, so this does not depend on the pointer
    // HostLog uses.
    const bool hosts = qstrcmp(context.category, HostLog::category) == 0;
    if (!hosts && qstrcmp(context.category, "ekyc.console") != 0) {
        otherMessages(type, context, message);
        return;
    }
    QMutexLocker lock(&printedMutex);
    printed << message;
    if (hosts)
        printedByTheHost << message;
}
} // namespace

class TestDemoHost final : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoHost> host;
    // One folder for the whole test object, created once with it rather than per test.
    QTemporaryDir shots;

    // Assigning to host destroys any earlier host first; the window is shown before start, and the
    // call blocks until the start task finishes.
    void startHost(DemoHost::Options options)
    {
        host = std::make_unique<DemoHost>(std::move(options));
        host->show();
        waitForTask(host->start());
    }

    struct ProgramRun
    {
        // Stays -1 when the program crashed or had to be killed.
        int exitCode = -1;
        QString output;
    };

    // The program started as the README starts it, offscreen, until it quits by itself.
    static ProgramRun runProgram(const QStringList &arguments)
    {
        QProcess demo;
        // Merged channels put stderr into output too, so the host's logged lines can be counted
        // there.
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(EKYC_DEMO_HOST_EXE), QStringList{"--offscreen"} + arguments);
        // After 30 seconds the program is killed, and the second wait lets readAll collect
        // everything it wrote before dying.
        if (!demo.waitForFinished(30000)) {
            demo.kill();
            demo.waitForFinished();
        }
        return {demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1, QString::fromUtf8(demo.readAll())};
    }

private slots:
    void init()
    {
        printed.clear();
        printedByTheHost.clear();
        // Installed before the host starts, so lines written during start are captured too.
        otherMessages = qInstallMessageHandler(keepLine);
        startHost({HostConfiguration{configText}, false, QDir(shots.path())});
    }
    void cleanup()
    {
        // The host goes first, so lines it writes while being destroyed still reach keepLine.
        host.reset();
        qInstallMessageHandler(otherMessages);
    }

    void answersConfigurationPulls_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::newRow("config") << "config";
        QTest::newRow("init_channel") << "init_channel";
    }
    void answersConfigurationPulls()
    {
        QFETCH(QString, channel);
        // set_config on either channel answers with the exact configuration text, while an unknown
        // method raises MissingPluginException.
        const EncodableValue reply = waitForTask(MethodChannel(channel).invokeMethod("set_config"));
        QCOMPARE(reply.toString(), configText);
        QVERIFY(!printed.join('\n').contains("secret-key"));
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 waitForTask(MethodChannel(channel).invokeMethod("get_something")));
    }

    void printsReportsDecodedAndAgreesToClose()
    {
        waitForTask(MethodChannel("event").invokeMethod("REGISTER_eKYC_OTP", R"({"dataArray": []})"));
        waitForTask(MethodChannel("success").invokeMethod("success", EncodableMap{{"data", "{}"}}));
        const EncodableValue closeReply =
            waitForTask(MethodChannel("close").invokeMethod("close", EncodableMap{{"data", "EKyc Closing"}}));
        // Closing is agreed to with the string "true", not a boolean.
        QCOMPARE(closeReply, EncodableValue("true"));
        // What the host receives is the host's to print, in a log of its own, not the module's.
        QVERIFY(printedByTheHost.contains(R"([host] event.REGISTER_eKYC_OTP({"dataArray": []}))"));
        QVERIFY(printedByTheHost.contains("[host] success.success({data: {}})"));
        QVERIFY(printedByTheHost.contains("[host] close.close({data: EKyc Closing})"));
    }

    void keepsTheViewAfterTheCardFrontOnly_data()
    {
        QTest::addColumn<QString>("screenId");
        QTest::addColumn<QString>("answer");
        // Only the card front answers "false", which keeps the view open; back and liveness answer
        // "true".
        QTest::newRow("front") << "/capture_front_id" << "false";
        QTest::newRow("back") << "/capture_back_id" << "true";
        QTest::newRow("liveness") << "/capture_liveness" << "true";
    }
    void keepsTheViewAfterTheCardFrontOnly()
    {
        QFETCH(QString, screenId);
        QFETCH(QString, answer);
        const QString result = QStringLiteral(R"({"capture": {}, "screen_id": "%1", "data": {}})").arg(screenId);
        const EncodableValue reply = waitForTask(MethodChannel("close").invokeMethod("close_capture", result));
        QCOMPARE(reply, EncodableValue(answer));
    }

    void dismissRequestClosesTheWindow()
    {
        QVERIFY(host->isVisible());
        // Called statically, with no host pointer; the window hides asynchronously, hence the
        // retrying check.
        HostBridge::requestDismiss();
        QTRY_VERIFY(!host->isVisible());
    }

    void screenshotAfterEachNavigation()
    {
        auto *shell = host->findChild<AppShell *>();
        QVERIFY(shell);
        // Starting alone yields the first picture; each navigation adds one with the next
        // three-digit counter, and an unknown route is named after NoRoutePage.
        QTRY_COMPARE(QDir(shots.path()).entryList({"*.png"}), QStringList{"001-root.png"});
        shell->navigator().pushNamed("/");
        shell->navigator().pushNamed("/nowhere");
        QTRY_COMPARE(QDir(shots.path()).entryList({"*.png"}),
                     (QStringList{"001-root.png", "002-root.png", "003-NoRoutePage.png"}));
        host->saveExitScreenshot();
        // The exit picture takes the next number, 004, and the default window is 390 by 844.
        QCOMPARE(QImage(shots.filePath("004-exit.png")).size(), QSize(390, 844));
    }

    void backOfficeAddressFollowsTheBackend_data()
    {
        QTest::addColumn<QString>("kroUrl");
        QTest::addColumn<QString>("pulled");
        QTest::newRow("relative") << "kro/" << "http://127.0.0.1:9/bank/kro/";
        QTest::newRow("absolute") << "https://kro.example/" << "https://kro.example/";
        QTest::newRow("empty") << "" << "";
    }
    void backOfficeAddressFollowsTheBackend()
    {
        QFETCH(QString, kroUrl);
        QFETCH(QString, pulled);
        host.reset();
        const QString text = QStringLiteral(R"({"kro_url": "%1", "kro_token_key": "secret-key"})").arg(kroUrl);
        // This host has no screenshot folder, and the fifth option gives the backend address.
        startHost({HostConfiguration{text}, false, std::nullopt, nullptr, QStringLiteral("http://127.0.0.1:9/bank")});
        const EncodableValue reply = waitForTask(MethodChannel("init_channel").invokeMethod("set_config"));
        const QJsonObject answered = QJsonDocument::fromJson(reply.toString().toUtf8()).object();
        QCOMPARE(answered.value("kro_url").toString(), pulled);
        QCOMPARE(answered.value("kro_token_key").toString(), "secret-key");
    }

    void configurationFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::newRow("object") << QByteArray(R"({"env": "dev"})") << true;
        QTest::newRow("array") << QByteArray("[1]") << false;
        QTest::newRow("broken") << QByteArray(R"({"env": )") << false;
    }
    void configurationFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QTemporaryFile file;
        QVERIFY(file.open());
        // A trailing newline is written, yet the comparison below expects the loaded text without
        // it.
        file.write(content + "\n");
        file.close();
        QString error;
        const auto loaded = HostConfiguration::load(file.fileName(), &error);
        QCOMPARE(loaded.has_value(), valid);
        // The error text is filled exactly when loading fails.
        QCOMPARE(error.isEmpty(), valid);
        if (valid)
            QCOMPARE(loaded->text, QString::fromUtf8(content));
    }

    // A start of the program as the README runs it: the push alone configures the module, so the
    // screen it names opens; no pull races it.
    void startTakesThePushedScreen()
    {
        QTemporaryDir dir;
        QFile config(dir.filePath("config.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"({"partner_code": "P1", "env": "dev", "screen_id": "/step_two"})");
        config.close();
        const ProgramRun run = runProgram({"--config", config.fileName(), "--screenshots", dir.filePath("shots"),
                                           "--quit-when-shown", "step_two"});
        QCOMPARE(run.exitCode, 0);
        // The configuration is pushed once, and the module never pulls it with set_config.
        QCOMPARE(run.output.count("[host] pushing the host configuration on config"), 1);
        QCOMPARE(run.output.count("[host] config.set_config"), 0);
        QStringList shots = QDir(dir.filePath("shots")).entryList({"*.png"}, QDir::Files, QDir::Name);
        QVERIFY2(shots.size() >= 2, qPrintable(run.output));
        // Names sort by their counter prefix, so the last picture is the exit one and the one
        // before it is the named screen; section drops the counter.
        QCOMPARE(shots.takeLast().section('-', 1), "exit.png");
        QCOMPARE(shots.takeLast().section('-', 1), "step_two.png");
    }

    // The window of another phone's size, its pages pictured at that size; a size that is none is
    // refused before the module starts.
    void windowOfAnotherPhone_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("window");
        QTest::newRow("360x640") << "360x640" << QSize(360, 640);
        QTest::newRow("320x568") << "320x568" << QSize(320, 568);
        QTest::newRow("no height") << "360" << QSize();
        QTest::newRow("zero wide") << "0x640" << QSize();
        QTest::newRow("three numbers") << "360x640x2" << QSize();
        QTest::newRow("not numbers") << "wide" << QSize();
    }
    void windowOfAnotherPhone()
    {
        QFETCH(QString, size);
        QFETCH(QSize, window);
        QTemporaryDir dir;
        const ProgramRun run = runProgram({"--window", size, "--screenshots", dir.filePath("shots"), "--quit-when-shown", "step_one"});
        const QStringList shots = QDir(dir.filePath("shots")).entryList({"*.png"}, QDir::Files, QDir::Name);
        if (!window.isValid()) {
            // A malformed size ends the program with exit code 2 and a usage line, before any
            // picture is taken.
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.output.contains("--window takes WIDTHxHEIGHT in pixels"), qPrintable(run.output));
            QVERIFY(shots.isEmpty());
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(shots.size() >= 2, qPrintable(run.output));
        // Every picture, the exit one included, has the requested window size.
        for (const QString &shot : shots)
            QCOMPARE(QImage(QDir(dir.filePath("shots")).filePath(shot)).size(), window);
    }

    void missingConfigurationFile()
    {
        QString error;
        // A missing file gives an empty result, and the error names the path.
        QVERIFY(!HostConfiguration::load("/nonexistent/config.json", &error));
        QVERIFY(error.contains("/nonexistent/config.json"));
    }
};

QTEST_MAIN(TestDemoHost)
#include "tst_demohost.moc"
