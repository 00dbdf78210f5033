// The demo's walks end to end: the demo host, the module and a scripted customer against the sandbox
// backend, as `scripts/demo` runs them. Every walk file of apps/demo-host/walks is a row, the full
// flow is one again on a smaller phone, and some are walked again with a screen reader.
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
#include <QRegularExpression>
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

// What every finished walk must show: a picture per screen, the requests in their order, none of the
// secrets the walk typed or the server handed out on the console, and none of the customer's
// personal values in any line but the demo host's own (its logging category's: what a host receives).
void checkFinishedWalk(const WalkRun &run, const SandboxBackend &sandbox, const ekyc::demo::WalkScenario &walk)
{
    QCOMPARE(run.pictures, int(walk.steps.size()));
    // The gallery names each picture: a page or dialog without a route name by what it is called.
    static const QRegularExpression named(QStringLiteral("<code>([^<]*)</code>"));
    QStringList names;
    for (QRegularExpressionMatchIterator it = named.globalMatch(run.galleryIndex); it.hasNext();)
        names << it.next().captured(1);
    QCOMPARE(names.size(), run.pictures);
    QVERIFY2(!names.contains(QString()), qPrintable(names.join(QStringLiteral(", "))));
    checkRequests(sandbox, walk);
    for (const QString &secret : walk.secrets)
        QVERIFY2(!run.output.contains(secret), qPrintable(QStringLiteral("the console shows ") + secret));
    for (const QString &value : walk.personal) {
        const QStringList showing = run.notHostLines.filter(value);
        QVERIFY2(showing.isEmpty(), qPrintable(QStringLiteral("the console shows %1 in: %2").arg(value, showing.value(0))));
    }
}


// An example of the host guide (docs/host-integration.md): the fenced JSON block under a line
// "<!-- example: WALK CHANNEL.METHOD -->", checked against that call in that walk.
struct GuideExample
{
    QString walk;
    QString call; // "channel.method"
    QJsonValue value;
    int line = 0;
};

QString guidePath()
{
    return qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/docs/host-integration.md");
}

// Every example of the guide; an unreadable marker or block is reported in `error`.
QList<GuideExample> guideExamples(QString *error)
{
    QFile file(guidePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + guidePath();
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    static const QRegularExpression marker(QStringLiteral(R"(^<!-- example: (\S+) (\S+\.\S+) -->$)"));
    QList<GuideExample> examples;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = marker.match(lines[i].trimmed());
        if (!match.hasMatch())
            continue;
        if (i + 1 >= lines.size() || lines[i + 1].trimmed() != QLatin1String("```json")) {
            *error = QStringLiteral("line %1: the example's marker is not followed by a ```json block").arg(i + 1);
            return {};
        }
        QStringList block;
        int end = i + 2;
        for (; end < lines.size() && lines[end].trimmed() != QLatin1String("```"); ++end)
            block << lines[end];
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(block.join(u'\n').toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            *error = QStringLiteral("line %1: the example is not a JSON object (%2)").arg(i + 1).arg(parseError.errorString());
            return {};
        }
        examples.append({match.captured(1), match.captured(2), document.object(), i + 1});
        i = end;
    }
    return examples;
}

// The arguments of every call on `call` the demo host printed ("[host] channel.method(arguments)"), in
// order, as JSON: a text as the JSON object it holds, a map {data: text} by its text.
QList<QJsonValue> printedCalls(const QString &output, const QString &call)
{
    const QString start = QStringLiteral("[host] ") + call + u'(';
    const QString dataMap = QStringLiteral("{data: ");
    QList<QJsonValue> calls;
    for (const QString &printed : output.split(u'\n')) {
        const QString line = printed.trimmed();
        const qsizetype at = line.indexOf(start);
        if (at < 0 || !line.endsWith(u')'))
            continue;
        QString arguments = line.mid(at + start.size());
        arguments.chop(1);
        if (arguments.startsWith(dataMap) && arguments.endsWith(u'}'))
            arguments = arguments.mid(dataMap.size(), arguments.size() - dataMap.size() - 1);
        const QJsonDocument document = QJsonDocument::fromJson(arguments.toUtf8());
        calls.append(document.isObject() ? QJsonValue(document.object()) : QJsonValue(arguments));
    }
    return calls;
}

// The same keys, the same value types and the same values; a text "<...>" in the example stands for
// any text (a file path, an account number the server made).
void compareJson(const QJsonValue &example, const QJsonValue &actual, const QString &where, QStringList &differences)
{
    if (example.type() != actual.type()) {
        const auto typeName = [](const QJsonValue &value) {
            static const QStringList names{QStringLiteral("null"), QStringLiteral("bool"), QStringLiteral("number"),
                                           QStringLiteral("text"), QStringLiteral("array"), QStringLiteral("object")};
            return names.value(int(value.type()), QStringLiteral("nothing"));
        };
        differences << where + QStringLiteral(": the example has a %1, the module sends a %2")
                                   .arg(typeName(example), typeName(actual));
        return;
    }
    if (example.isObject()) {
        const QJsonObject e = example.toObject();
        const QJsonObject a = actual.toObject();
        if (e.keys() != a.keys()) {
            differences << where + QStringLiteral(": the example has the keys ") + e.keys().join(u',')
                               + QStringLiteral(", the module sends ") + a.keys().join(u',');
            return;
        }
        for (const QString &key : e.keys())
            compareJson(e.value(key), a.value(key), where + u'.' + key, differences);
    } else if (example.isArray()) {
        const QJsonArray e = example.toArray();
        const QJsonArray a = actual.toArray();
        if (e.size() != a.size()) {
            differences << where + QStringLiteral(": the example has %1 items, the module sends %2").arg(e.size()).arg(a.size());
            return;
        }
        for (qsizetype i = 0; i < e.size(); ++i)
            compareJson(e.at(i), a.at(i), where + QStringLiteral("[%1]").arg(i), differences);
    } else {
        const QString text = example.toString();
        const bool anyText = example.isString() && text.startsWith(u'<') && text.endsWith(u'>');
        if (!anyText && example != actual)
            differences << where + QStringLiteral(": the example says ") + example.toVariant().toString()
                               + QStringLiteral(", the module sends ") + actual.toVariant().toString();
    }
}

// The guide's examples of this walk against what the module did in it: each must match one of the
// walk's calls on its channel and method. The configuration the host answers ("set_config" on
// "config" or "init_channel") is the walk's own configuration file, once the module has asked for it.
void checkGuideExamples(const WalkRun &run, const ekyc::demo::WalkScenario &walk, const QString &walkName)
{
    QString error;
    const QList<GuideExample> examples = guideExamples(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const GuideExample &example : examples) {
        if (example.walk != walkName)
            continue;
        const QString where = QStringLiteral("guide line %1 (%2)").arg(example.line).arg(example.call);
        QList<QJsonValue> calls = printedCalls(run.output, example.call);
        QVERIFY2(!calls.isEmpty(), qPrintable(where + QStringLiteral(": the walk made no such call")));
        if (example.call.endsWith(QLatin1String(".set_config"))) {
            QFile configuration(walk.configuration);
            QVERIFY(configuration.open(QIODevice::ReadOnly));
            calls = {QJsonDocument::fromJson(configuration.readAll()).object()};
        }
        QStringList differences;
        for (const QJsonValue &call : std::as_const(calls)) {
            QStringList these;
            compareJson(example.value, call, where, these);
            if (these.isEmpty()) {
                differences.clear();
                break;
            }
            differences << these;
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }
}

} // namespace

class TestWalks final : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void guideExamplesNameWalks();
    void registrationOverHttps();
    void cameraPluginMissingIsTold();
    void walkEndingOnABusyScreenFails();
    void swipeUntilItsTargetShows_data();
    void swipeUntilItsTargetShows();
    void walkWhoseResultLacksAnExpectedTextFails();
};

void TestWalks::walk_data()
{
    QTest::addColumn<QString>("walkFile");
    // The demo host's arguments beyond the walk's own.
    QTest::addColumn<QStringList>("hostArguments");
    const QStringList files = QDir(walksDir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).completeBaseName())) << QDir(walksDir()).filePath(file) << QStringList();
    // A smaller phone than the demo's 390 x 844: its pages and lists take more swipes.
    QTest::newRow("full-flow-360x640") << QDir(walksDir()).filePath(QStringLiteral("full-flow.json"))
                                       << QStringList{QStringLiteral("--window"), QStringLiteral("360x640")};
    // A blind customer with a screen reader: she reaches what a finger reaches, and is told each new
    // page, each message and the refusals of step one's fields and of the capture pages.
    for (const char *name : {"full-flow", "back-key", "refusals", "camera-failure"})
        QTest::newRow(qPrintable(QStringLiteral("%1-reader").arg(QLatin1String(name))))
            << QDir(walksDir()).filePath(QLatin1String(name) + QStringLiteral(".json")) << QStringList{QStringLiteral("--reader")};
}

void TestWalks::walk()
{
    QFETCH(QString, walkFile);
    QFETCH(QStringList, hostArguments);
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(walk->backendScenario);
    QVERIFY(sandbox.isRunning());

    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QString::fromLatin1(QTest::currentDataTag()), hostArguments);
    // Exit status 0 also says the walk did not end on a busy screen. Why it failed comes first: QTest
    // cuts a long message short.
    static const QRegularExpression failed(QStringLiteral("^\\[walk\\] walk failed: .*$"), QRegularExpression::MultilineOption);
    QVERIFY2(run.exitCode == 0, qPrintable(failed.match(run.output).captured() + u'\n' + run.output.right(3000)));
    QVERIFY2(run.output.contains(QStringLiteral("[walk] walk finished: %1 screens pictured").arg(walk->steps.size())),
             qPrintable(run.output.right(3000)));
    checkFinishedWalk(run, sandbox, *walk);
    checkGuideExamples(run, *walk, QFileInfo(walkFile).completeBaseName());
}

// Each example of the host guide names a walk that checks it.
void TestWalks::guideExamplesNameWalks()
{
    QString error;
    const QList<GuideExample> examples = guideExamples(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!examples.isEmpty());
    for (const GuideExample &example : examples)
        QVERIFY2(QFileInfo::exists(QDir(walksDir()).filePath(example.walk + QStringLiteral(".json"))),
                 qPrintable(QStringLiteral("guide line %1 names no walk: %2").arg(example.line).arg(example.walk)));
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

// The camera-failure walk on the machine's cameras without their plugin: the camera page says it
// cannot open the camera (the walk sees it) and the console says why.
void TestWalks::cameraPluginMissingIsTold()
{
    QTemporaryDir dir;
    const QString walkFile = copiedWalk(QStringLiteral("camera-failure.json"),
                                        {{"camera", "qt"}, {"camera_faults", QJsonArray()}}, dir);
    QVERIFY(!walkFile.isEmpty());
    QString error;
    const auto walk = ekyc::demo::WalkScenario::load(walkFile, &error);
    QVERIFY2(walk, qPrintable(error));
    SandboxBackend sandbox(walk->backendScenario);
    QVERIFY(sandbox.isRunning());
    // The host looks for its plugins in an empty folder only.
    QTemporaryDir noPlugins;
    const QByteArray pluginPath = qgetenv("EKYC_PLUGIN_PATH");
    const bool hadPluginPath = qEnvironmentVariableIsSet("EKYC_PLUGIN_PATH");
    qputenv("EKYC_PLUGIN_PATH", noPlugins.path().toLocal8Bit());
    const WalkRun run = runHost(walkFile, sandbox.baseUrl(), QStringLiteral("camera-failure-no-plugin"));
    if (hadPluginPath)
        qputenv("EKYC_PLUGIN_PATH", pluginPath);
    else
        qunsetenv("EKYC_PLUGIN_PATH");

    QVERIFY2(run.exitCode == 0, qPrintable(run.output.right(3000)));
    checkFinishedWalk(run, sandbox, *walk);
    for (const QString &cause : {QStringLiteral("The camera library ekyc_camera_qt cannot be loaded"),
                                 QStringLiteral("Camera Error No camera listed")})
        QVERIFY2(run.output.contains(cause), qPrintable(cause + QStringLiteral("\n") + run.output.right(3000)));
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

// Step one in a window too short for its button: swiped towards it, it comes on screen; swiped away
// from it, the page at its top moves nothing and the walk fails at once rather than at its time limit.
void TestWalks::swipeUntilItsTargetShows_data()
{
    QTest::addColumn<QJsonArray>("stroke");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("towards it") << QJsonArray{0.5, 0.8, 0.5, 0.2} << 0 << QStringLiteral("[walk] see \"Tiếp tục\"");
    QTest::newRow("away from it") << QJsonArray{0.5, 0.2, 0.5, 0.8} << 1
                                  << QStringLiteral("[walk] walk failed: a swipe from (180, 80) to (180, 319) no longer moves \"Tiếp tục\", "
                                                    "which is not on screen");
}

void TestWalks::swipeUntilItsTargetShows()
{
    QFETCH(QJsonArray, stroke);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QJsonObject walk;
    walk.insert(u"config", qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/apps/demo-host/config.json"));
    walk.insert(u"steps", QJsonArray{QJsonObject{
                              {"route", "/step_one"},
                              {"do", QJsonArray{QJsonObject{{"swipe", stroke}, {"until", QStringLiteral("Tiếp tục")}}}}}});
    const QString walkFile = dir.filePath(QStringLiteral("swipe.json"));
    QVERIFY(writeJson(walkFile, walk));

    // Step one asks the server nothing before its button is tapped.
    const WalkRun run = runHost(walkFile, QStringLiteral("http://127.0.0.1:9/"),
                                QStringLiteral("swipe-until-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
                                {QStringLiteral("--window"), QStringLiteral("360x400")});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(said), qPrintable(run.output.right(3000)));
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
