/*
 * Drives ApiHelper against a sandbox backend child process and checks the bytes sent, the answers
 * returned, the toasts shown and the console lines printed. Before each test, init starts a
 * sandbox playing failures.json and a bench pointed at it, sets the platform to Android, a 60 s
 * limit for JSON calls and the default upload limit. cleanup tears down the bench before the
 * sandbox. Tests that need other answers write a scenario file into a temporary directory and swap
 * the sandbox with useScenario, or start a second sandbox of their own. Coroutine tasks are
 * awaited synchronously with waitForTask.
 */
#include "ApiTestBench.h"
#include "WaitForTask.h"
#include "SandboxBackend.h"

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/Settings.h"
#include "platform/Platform.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// The toast text expected after a timed-out call, and also after the refused picture upload in
// imageUploadFailure.
const QString timeoutText = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
// The body of a timed-out answer, compared byte for byte, so its spacing and member order are part
// of what is checked.
const QString timeoutBody = QStringLiteral(
    R"({"status": "FAIL", "path": "", "requestId": "", "message": "Không thể kết nối được máy chủ, vui lòng thử lại sau", "code": "TIMED_OUT"})");

void configure(std::optional<QString> partnerCode, std::optional<QString> campaignId, std::optional<QString> deviceType,
               std::optional<QString> env = std::nullopt)
{
    // Only the third, fourth, sixth and eleventh arguments of setConfig are set here; the seven
    // others are passed empty.
    AppConfig::instance().setConfig({}, {}, deviceType, partnerCode, {}, campaignId, {}, {}, {}, {}, env);
}

// Returns the file's full path inside the temporary directory; it serves both as an upload file
// and as a sandbox scenario.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

} // namespace

class TestApiHelper final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void baseUrlByEnvironment_data();
    void baseUrlByEnvironment();
    void headBytes_data();
    void headBytes();
    void postBodies();
    void answers_data();
    void answers();
    void undecodableBodyFailsWithoutToast_data();
    void undecodableBodyFailsWithoutToast();
    void timeOut_data();
    void timeOut();
    void imageUpload();
    void uploadsTimeOut_data();
    void uploadsTimeOut();
    void uploadTimeLimits_data();
    void uploadTimeLimits();
    void imageUploadFailure();
    void videoUpload_data();
    void videoUpload();
    void unreadableFileFails();
    void consoleMasksSecretsAndPersonalData();
    void consolePrintsCodesNotTexts_data();
    void consolePrintsCodesNotTexts();
    void cardImageNameIsEncoded();
    void oversizedAnswerIsRefused();
    void redirectsAreNotFollowed_data();
    void redirectsAreNotFollowed();

private:
    // The sandbox plays `scenario` from here on.
    void useScenario(const QString &scenario);

    // Declared before m_bench, so on destruction the bench goes first, as in cleanup.
    std::unique_ptr<SandboxBackend> m_sandbox;
    std::unique_ptr<ApiTestBench> m_bench;
};

void TestApiHelper::init()
{
    // failures.json is the default scenario; tests that need other answers replace it.
    m_sandbox = std::make_unique<SandboxBackend>(QStringLiteral("failures.json"));
    QVERIFY(m_sandbox->isRunning());
    // The bench takes the sandbox's base URL in its constructor, so the sandbox must already be
    // listening; QVERIFY above returns early otherwise.
    m_bench = std::make_unique<ApiTestBench>(*m_sandbox);
    Platform::set(Platform::Android);
    ApiHelper::setTimeLimit(60s);
    ApiHelper::setUploadTimeLimit(ApiHelper::defaultUploadTimeLimit);
}

void TestApiHelper::cleanup()
{
    // The bench goes before the sandbox, so its console sink and settings are dropped before the
    // server they point at stops.
    m_bench.reset();
    m_sandbox.reset();
}

void TestApiHelper::useScenario(const QString &scenario)
{
    // The old bench is dropped first; assigning the new sandbox then kills the old process. The
    // new bench clears AppConfig and AppData, so callers set their token after this call.
    m_bench.reset();
    m_sandbox = std::make_unique<SandboxBackend>(scenario);
    QVERIFY(m_sandbox->isRunning());
    m_bench = std::make_unique<ApiTestBench>(*m_sandbox);
}

void TestApiHelper::baseUrlByEnvironment_data()
{
    QTest::addColumn<std::optional<QString>>("env");
    QTest::addColumn<QString>("expected");

    // Only the exact lower-case words "dev" and "pilot" pick the test and pilot URLs. Absent,
    // empty, "prod", capitals and surrounding blanks all fall back to production.
    QTest::newRow("dev") << std::optional<QString>(QStringLiteral("dev")) << "https://test/";
    QTest::newRow("pilot") << std::optional<QString>(QStringLiteral("pilot")) << "https://pilot/";
    QTest::newRow("absent") << std::optional<QString>() << "https://prod/";
    QTest::newRow("empty") << std::optional<QString>(QString()) << "https://prod/";
    QTest::newRow("prod") << std::optional<QString>(QStringLiteral("prod")) << "https://prod/";
    QTest::newRow("capitals") << std::optional<QString>(QStringLiteral("DEV")) << "https://prod/";
    QTest::newRow("blank before") << std::optional<QString>(QStringLiteral(" pilot")) << "https://prod/";
    QTest::newRow("blank after") << std::optional<QString>(QStringLiteral("dev ")) << "https://prod/";
}

void TestApiHelper::baseUrlByEnvironment()
{
    QFETCH(std::optional<QString>, env);
    QFETCH(QString, expected);
    // Starts from the current settings so that only the three base URLs differ from what the bench
    // set.
    Settings settings = Settings::current();
    settings.baseUrlTest = QStringLiteral("https://test/");
    settings.baseUrlPilot = QStringLiteral("https://pilot/");
    settings.baseUrlProduction = QStringLiteral("https://prod/");
    Settings::set(settings);
    configure({}, {}, {}, env);
    QCOMPARE(ApiHelper().getUrl(), expected);
}

void TestApiHelper::headBytes_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("ios");
    QTest::addColumn<std::optional<QString>>("deviceType");
    QTest::addColumn<QString>("expected");

    // An absent device type is sent as "MOBILE" and an empty one as an empty row. campaignCode is
    // always an empty row because configure gets no campaign. As each row's name says, deviceType
    // is last without a token, and with a token it follows campaignCode while Authorization comes
    // last.
    QTest::newRow("without token: deviceType last")
        << QString() << false << std::optional<QString>()
        << "GET /bank/sandbox/success HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: application/json\r\n"
           "clientId: MOBILE_QEX/android\r\npartnerCode: PARTNER\r\ncampaignCode: \r\nlang: vi\r\nchannel: SDK\r\n"
           "deviceType: MOBILE\r\n";
    QTest::newRow("with token: Authorization last")
        << QStringLiteral("jwt-1") << true << std::optional<QString>(QStringLiteral("TABLET"))
        << "GET /bank/sandbox/success HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: application/json\r\n"
           "clientId: MOBILE_QEX/ios\r\npartnerCode: PARTNER\r\ncampaignCode: \r\ndeviceType: TABLET\r\nlang: vi\r\n"
           "channel: SDK\r\nAuthorization: Bearer jwt-1\r\n";
    QTest::newRow("empty device type sent empty")
        << QString() << false << std::optional<QString>(QString())
        << "GET /bank/sandbox/success HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: application/json\r\n"
           "clientId: MOBILE_QEX/android\r\npartnerCode: PARTNER\r\ncampaignCode: \r\nlang: vi\r\nchannel: SDK\r\n"
           "deviceType: \r\n";
}

void TestApiHelper::headBytes()
{
    QFETCH(QString, token);
    QFETCH(bool, ios);
    QFETCH(std::optional<QString>, deviceType);
    QFETCH(QString, expected);

    // Sets the partner code and the device type of the row; the environment stays empty.
    configure(QStringLiteral("PARTNER"), {}, deviceType);
    // An empty QString is the row's "no token" case.
    AppData::instance().setValue(token);
    Platform::set(ios ? Platform::IOS : Platform::Android);
    // sandbox/success answers 200, so the comparison below sees a completed request.
    const HttpAnswer answer = waitForTask(ApiHelper().get(m_bench->context(), QStringLiteral("sandbox/success")));
    QCOMPARE(answer.statusCode, 200);
    // What Qt adds after our rows (connection, encodings, language, agent) is not ours to pin.
    QCOMPARE(normalisedHead(m_sandbox->lastReceived()).section(QStringLiteral("Connection: "), 0, 0), expected);
}

void TestApiHelper::postBodies()
{
    const Context context = m_bench->context();
    // The body holds a non-ASCII character, members out of alphabetical order and a null, to show
    // it is sent exactly as given, as UTF-8 with a charset in its Content-Type.
    waitForTask(ApiHelper().post(context, QStringLiteral("sandbox/success"), QStringLiteral(R"({"b":"Ế","a":null})")));
    QJsonObject received = m_sandbox->lastReceived();
    QVERIFY(normalisedHead(received).contains(QStringLiteral("\r\nContent-Type: application/json; charset=utf-8\r\n")));
    QCOMPARE(received.value(u"body").toString(), QStringLiteral(R"({"b":"Ế","a":null})"));

    // Without a body, the Content-Type has no charset and Content-Length is 0.
    waitForTask(ApiHelper().post(context, QStringLiteral("/sandbox/success")));
    received = m_sandbox->lastReceived();
    // The path is appended to the base path untouched: "/bank/" plus "/sandbox/success" gives a
    // double slash.
    QCOMPARE(received.value(u"target").toString(), QStringLiteral("/bank//sandbox/success"));
    QVERIFY(normalisedHead(received).contains(QStringLiteral("\r\nContent-Type: application/json\r\n")));
    QVERIFY(normalisedHead(received).contains(QStringLiteral("\r\nContent-Length: 0\r\n")));
    QCOMPARE(received.value(u"body").toString(), QString());
}

void TestApiHelper::answers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("toasts");

    // A toast appears for an upper-case FAIL envelope and carries the server's message, which
    // gives "error: " when there is none. For the POST 500 and 502 rows it carries a generic text
    // instead. A lower-case "fail" passes silently, and a GET does not look at the HTTP status.
    QTest::newRow("POST 200 SUCCESS") << QByteArray("POST") << "sandbox/success" << 200 << QStringList();
    QTest::newRow("POST 200 FAIL: server's message")
        << QByteArray("POST") << "sandbox/fail-envelope" << 200 << QStringList{"error: Yêu cầu bị từ chối"};
    QTest::newRow("POST 500 FAIL: generic text only")
        << QByteArray("POST") << "sandbox/http-500-json" << 500 << QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"};
    QTest::newRow("POST lower-case fail") << QByteArray("POST") << "sandbox/fail-lowercase" << 200 << QStringList();
    QTest::newRow("POST FAIL without message")
        << QByteArray("POST") << "sandbox/fail-without-message" << 200 << QStringList{"error: "};
    QTest::newRow("GET 200 FAIL") << QByteArray("GET") << "sandbox/fail-envelope" << 200 << QStringList{"error: Yêu cầu bị từ chối"};
    QTest::newRow("GET 404 SUCCESS: status not tested") << QByteArray("GET") << "sandbox/http-404-success" << 404 << QStringList();
    // A failed call whose body is an HTML page is still a failed call, not a decoding error.
    QTest::newRow("POST 502 HTML: generic text")
        << QByteArray("POST") << "sandbox/http-502-html" << 502 << QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"};
    QTest::newRow("GET 502 HTML: status not tested") << QByteArray("GET") << "sandbox/http-502-html" << 502 << QStringList();
}

void TestApiHelper::answers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QStringList, toasts);

    const Context context = m_bench->context();
    // POST sends "{}" as its body; both branches yield the answer with its status.
    const HttpAnswer answer = method == "GET" ? waitForTask(ApiHelper().get(context, path))
                                              : waitForTask(ApiHelper().post(context, path, QStringLiteral("{}")));
    QCOMPARE(answer.statusCode, status);
    QCOMPARE(m_bench->toasts(), toasts);
}

void TestApiHelper::undecodableBodyFailsWithoutToast_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("POST 200 not JSON") << QByteArray("POST") << "sandbox/not-json";
    QTest::newRow("GET 200 not JSON") << QByteArray("GET") << "sandbox/not-json";
}

void TestApiHelper::undecodableBodyFailsWithoutToast()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);

    const Context context = m_bench->context();
    // A 200 answer that is not JSON throws DecodeError from either method, and the check below
    // shows no toast was raised for it.
    QVERIFY_THROWS_EXCEPTION(DecodeError, method == "GET" ? waitForTask(ApiHelper().get(context, path))
                                                          : waitForTask(ApiHelper().post(context, path)));
    QCOMPARE(m_bench->toasts(), QStringList());
}

void TestApiHelper::timeOut_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("GET") << QByteArray("GET");
    QTest::newRow("POST") << QByteArray("POST");
}

void TestApiHelper::timeOut()
{
    QFETCH(QByteArray, method);

    // A 200 ms limit against a route that answers later forces the timeout path.
    ApiHelper::setTimeLimit(200ms);
    const Context context = m_bench->context();
    const QString path = QStringLiteral("sandbox/slow?phone=0912345678");
    const HttpAnswer answer = method == "GET" ? waitForTask(ApiHelper().get(context, path))
                                              : waitForTask(ApiHelper().post(context, path));
    // A timed-out call yields an answer synthesised by the client: status 408, no headers, and the
    // fixed body above.
    QCOMPARE(answer.statusCode, 408);
    QVERIFY(answer.headers.isEmpty());
    QCOMPARE(QString::fromUtf8(answer.body), timeoutBody);
    QCOMPARE(m_bench->toasts(), QStringList{"error: " + timeoutText});
    // The console line masks query values: "phone=0912345678" is printed as "phone=***".
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("TIMED OUT REQUEST: ")),
             QStringList{"TIMED OUT REQUEST: " + m_sandbox->baseUrl() + "sandbox/slow?phone=***"});
}

void TestApiHelper::imageUpload()
{
    QTemporaryDir dir;
    // The content contains CRLF and "--", the characters that delimit multipart parts, to show the
    // file's bytes are sent unchanged inside the part.
    const QString file = writeFile(dir, QStringLiteral("any.jpg"), QByteArray("\xFF\xD8jpeg\r\n--bytes\xFF\xD9", 16));
    // A second sandbox and bench for this test alone; building this bench re-points the settings
    // at it.
    SandboxBackend happy(QStringLiteral("happy-path.json"));
    ApiTestBench bench(happy);
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));

    const HttpAnswer answer = waitForTask(
        ApiHelper().upload(bench.context(), QStringLiteral("user-api/lead-auth/private/api/pid/front"), file, QStringLiteral("front")));
    QCOMPARE(answer.statusCode, 200);
    const QJsonObject received = happy.lastReceived();
    QCOMPARE(received.value(u"rejected"), QJsonValue());
    const QString head = normalisedHead(received);
    // Section 2 of the head is its third line, after the request line and Host. Only one
    // Content-Type may appear: the multipart one replaces the JSON one.
    QCOMPARE(head.section(QStringLiteral("\r\n"), 2, 2), QStringLiteral("Content-Type: multipart/form-data; boundary=BOUNDARY"));
    QCOMPARE(head.count(QStringLiteral("Content-Type")), 1);
    // The real boundary is read from the second recorded header, stored as a [name, value] pair,
    // so that the expected body can be rebuilt byte for byte.
    const QString boundary = received.value(u"headers").toArray().at(1).toArray().at(1).toString().section(u'=', 1);
    // One part named "file", with its filename made from the given "front" plus ".jpeg" and its
    // type "file/jpeg", followed by the closing boundary with its trailing "--".
    QCOMPARE(QByteArray::fromBase64(received.value(u"bodyBase64").toString().toLatin1()),
             "--" + boundary.toLatin1() + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"front.jpeg\"\r\n"
                 "Content-Type: file/jpeg\r\n\r\n" + QByteArray("\xFF\xD8jpeg\r\n--bytes\xFF\xD9", 16) + "\r\n--"
                 + boundary.toLatin1() + "--\r\n");
    // An upload prints no API_REQUEST lines.
    QCOMPARE(bench.consoleLinesStartingWith(QStringLiteral("API_REQUEST")), QStringList());
    QCOMPARE(bench.toasts(), QStringList());
}

void TestApiHelper::uploadsTimeOut_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<std::optional<QString>>("campaign"); // "silent": the server takes the file and never answers

    // "silent" is passed as the campaign id, which makes the sandbox take the file and never
    // answer. Without a campaign, the head comes at once and the body late.
    QTest::newRow("ID picture, no answer at all") << false << std::optional<QString>(QStringLiteral("silent"));
    QTest::newRow("ID picture, head at once, body late") << false << std::optional<QString>();
    QTest::newRow("video, no answer at all") << true << std::optional<QString>(QStringLiteral("silent"));
}

// The upload limit runs from when the file has been sent, whatever part of the answer is missing.
void TestApiHelper::uploadsTimeOut()
{
    QFETCH(bool, video);
    QFETCH(std::optional<QString>, campaign);

    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("upload"), "bytes");
    configure({}, campaign, {});
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-fail"));
    // 300 ms is short enough for the missing answer to hit the limit in either case.
    ApiHelper::setUploadTimeLimit(300ms);
    const Context context = m_bench->context();
    HttpAnswer answer;
    // Without a limit the wait itself fails: the upload never ends.
    QVERIFY_THROWS_NO_EXCEPTION(
        answer = video ? waitForTask(ApiHelper().uploadVideo(context, file))
                       : waitForTask(ApiHelper().upload(context, QStringLiteral("user-api/lead-auth/private/api/pid/front"),
                                                        file, QStringLiteral("front"))));
    // An upload that runs out of time yields the same 408 answer, toast and body as a JSON call.
    QCOMPARE(answer.statusCode, 408);
    QCOMPARE(QString::fromUtf8(answer.body), timeoutBody);
    QCOMPARE(m_bench->toasts(), QStringList{"error: " + timeoutText});
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("TIMED OUT REQUEST: ")).size(), 1);
    // Exactly one request reached the sandbox: the timed-out upload is not sent again.
    QCOMPARE(m_sandbox->received().size(), 1);
}

void TestApiHelper::uploadTimeLimits_data()
{
    QTest::addColumn<std::optional<std::chrono::milliseconds>>("cap");
    QTest::addColumn<std::chrono::milliseconds>("picture");
    QTest::addColumn<std::chrono::milliseconds>("video");

    // From the rows: a picture's limit is the smaller of a minute and the set limit (1500 ms gives
    // 1500 ms, 90 s gives 60 s). A video's limit follows the set limit (90 s gives 90 s). The
    // value init sets gives 60 s and 3 min.
    QTest::newRow("as built: a minute for a picture, three for the video")
        << std::optional<std::chrono::milliseconds>() << std::chrono::milliseconds(60s) << std::chrono::milliseconds(3min);
    QTest::newRow("a walk's short limit shortens both")
        << std::optional<std::chrono::milliseconds>(1500ms) << std::chrono::milliseconds(1500ms)
        << std::chrono::milliseconds(1500ms);
    QTest::newRow("a cap between the two shortens only the video")
        << std::optional<std::chrono::milliseconds>(90s) << std::chrono::milliseconds(60s) << std::chrono::milliseconds(90s);
    QTest::newRow("the video's default lifts the cap")
        << std::optional<std::chrono::milliseconds>(ApiHelper::defaultUploadTimeLimit) << std::chrono::milliseconds(60s)
        << std::chrono::milliseconds(3min);
}

// How long each upload waits for its answer once its file has been sent.
void TestApiHelper::uploadTimeLimits()
{
    QFETCH(std::optional<std::chrono::milliseconds>, cap);
    QFETCH(std::chrono::milliseconds, picture);
    QFETCH(std::chrono::milliseconds, video);

    // Without a cap, the limit set in init stays in force.
    if (cap)
        ApiHelper::setUploadTimeLimit(*cap);
    QCOMPARE(ApiHelper::uploadTimeLimit(ApiHelper::Upload::Picture).count(), picture.count());
    QCOMPARE(ApiHelper::uploadTimeLimit(ApiHelper::Upload::Video).count(), video.count());
}

void TestApiHelper::imageUploadFailure()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("back.jpg"), "jpeg");
    // This token makes the failures scenario refuse the back picture.
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-fail"));
    const HttpAnswer answer = waitForTask(ApiHelper().upload(
        m_bench->context(), QStringLiteral("user-api/lead-auth/private/api/pid/back"), file, QStringLiteral("back")));
    // The caller still receives the 500 body with the server's message, while the toast shows the
    // generic text rather than that message.
    QCOMPARE(answer.statusCode, 500);
    QCOMPARE(QJsonDocument::fromJson(answer.body).object().value(u"message").toString(), QStringLiteral("Ảnh mờ"));
    QCOMPARE(m_bench->toasts(), QStringList{"error: " + timeoutText});
}

void TestApiHelper::videoUpload_data()
{
    QTest::addColumn<bool>("ios");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("partType");
    // The platform picks both the part's filename and its content type; names are compared exactly
    // as sent.
    QTest::newRow("iOS") << true << "livenss.mov" << "file/video/quicktime";
    QTest::newRow("Android") << false << "liveness.mp4" << "file/video/mp4";
}

void TestApiHelper::videoUpload()
{
    QFETCH(bool, ios);
    QFETCH(QString, filename);
    QFETCH(QString, partType);

    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("video"), "moov");
    Platform::set(ios ? Platform::IOS : Platform::Android);
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-fail"));
    ApiHelper::setTimeLimit(200ms); // the sandbox answers after 1.5 s: the limit of JSON requests is not the upload's
    const HttpAnswer answer = waitForTask(ApiHelper().uploadVideo(m_bench->context(), file));
    QCOMPARE(answer.statusCode, 200);
    // The sandbox records the multipart body split into parts; the first and only part is checked.
    const QJsonObject part = m_sandbox->lastReceived().value(u"parts").toArray().at(0).toObject();
    QCOMPARE(part.value(u"name").toString(), QStringLiteral("file"));
    QCOMPARE(part.value(u"filename").toString(), filename);
    QCOMPARE(part.value(u"contentType").toString(), partType);
    QCOMPARE(part.value(u"content").toString(), QStringLiteral("moov"));
    QCOMPARE(m_bench->toasts(), QStringList());
}

void TestApiHelper::unreadableFileFails()
{
    // A path that does not exist makes the upload throw NetworkError instead of returning an
    // answer.
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiHelper().upload(m_bench->context(), QStringLiteral("x"),
                                                                             QStringLiteral("/nonexistent/front.jpg"),
                                                                             QStringLiteral("front"))));
}

void TestApiHelper::consoleMasksSecretsAndPersonalData()
{
    // The body mixes members the console must mask with one (partnerCode) it keeps.
    const QString body = QStringLiteral(R"({"phone":"0912345678","pid":"001099012345","partnerCode":"DEMO",)"
                                        R"("sessionToConfirmed":"s-1","otp":"123456","answerQuestion":"dog"})");
    waitForTask(ApiHelper().post(m_bench->context(), QStringLiteral("sandbox/success?pid=001099012345"), body));
    // Both the query value in the URL and the personal or secret members of the body are printed
    // as "***"; partnerCode is printed as is.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_REQUEST: ")),
             (QStringList{"API_REQUEST: " + m_sandbox->baseUrl() + "sandbox/success?pid=***",
                          R"(API_REQUEST: {"phone":"***","pid":"***","partnerCode":"DEMO",)"
                          R"("sessionToConfirmed":"***","otp":"***","answerQuestion":"***"})"}));
    // One response line is printed for the one call.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_RESPONSE: ")).size(), 1);
    // The body really sent is untouched.
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(), body);
}

void TestApiHelper::consolePrintsCodesNotTexts_data()
{
    QTest::addColumn<QByteArray>("method"); // GET, GET (no log), POST or UPLOAD (the ID card's front)
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QStringList>("printed");

    const QString json = QStringLiteral("application/json");
    const QString html = QStringLiteral("text/html");
    // For example, errorPage is 34 characters long, so its line reads "API_RESPONSE: HTTP 500 (not
    // shown: 34 characters that are not JSON)".
    const auto notShown = [](const QString &status, const QString &body) {
        return QStringLiteral("API_RESPONSE: HTTP %1 (not shown: %2 characters that are not JSON)").arg(status).arg(body.size());
    };
    // message and path are masked; status, code and requestId stay.
    QTest::newRow("POST refused: its body, its message masked")
        << QByteArray("POST") << 200
        << R"({"status":"FAIL","code":"LEAD-05","message":"Khách hàng PHẠM THỊ HỒNG NHUNG (CCCD 079185004321) đang có hồ sơ khác",)"
           R"("path":"/user-api/lead/079185004321","requestId":"rq-31"})"
        << json
        << QStringList{R"(API_RESPONSE: HTTP 200 {"status":"FAIL","code":"LEAD-05","message":"***","path":"***","requestId":"rq-31"})"};
    QTest::newRow("POST 500 with an envelope")
        << QByteArray("POST") << 500 << R"({"status":"FAIL","code":"E500","message":"Lỗi hồ sơ 079185004321"})" << json
        << QStringList{R"(API_RESPONSE: HTTP 500 {"status":"FAIL","code":"E500","message":"***"})"};
    // In this row both the top-level message and, inside data, message and requestId are masked.
    // The top-level requestId and kroStatus stay.
    QTest::newRow("GET: the data's message and request id")
        << QByteArray("GET") << 200
        << R"({"status":"SUCCESS","code":"00","message":"Mã OTP đã được gửi tới số điện thoại 0387654219","requestId":"rq-32",)"
           R"("data":{"message":"Chúc mừng PHẠM THỊ HỒNG NHUNG đã mở tài khoản","requestId":"079185004321","kroStatus":"SUCCESS"}})"
        << json
        << QStringList{R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"***","requestId":"rq-32",)"
                       R"("data":{"message":"***","requestId":"***","kroStatus":"SUCCESS"}})"};
    // The module reads one of a member written twice; the console cannot know which the bank meant.
    QTest::newRow("GET: the envelope's status written twice")
        << QByteArray("GET") << 200 << R"({"status":"038190007766","status":"SUCCESS","code":"00","data":{"kroStatus":"SUCCESS"}})" << json
        << QStringList{R"(API_RESPONSE: HTTP 200 {"status":"***","status":"***","code":"00","data":{"kroStatus":"SUCCESS"}})"};
    // A page or a cut body cannot be masked, so it is not shown; its status tells a 500 from a 502.
    const QString errorPage = QStringLiteral("<html>Internal Server Error</html>");
    // An HTML page is not parsed or masked: only its status and length are printed.
    QTest::newRow("POST 500, an HTML page") << QByteArray("POST") << 500 << errorPage << html
                                            << QStringList{notShown("500", errorPage)};
    const QString gatewayPage = QStringLiteral("<html><body><h1>502 Bad Gateway</h1></body></html>");
    QTest::newRow("GET 502, an HTML page") << QByteArray("GET") << 502 << gatewayPage << html
                                           << QStringList{notShown("502", gatewayPage)};
    const QString cut = QStringLiteral(R"({"status":"FAIL","message":"Khách hàng PHẠM THỊ HỒNG NHUNG, 0387654219)");
    // A JSON body cut short is treated like a page: the length is printed, not the text.
    QTest::newRow("GET 503, a body cut short") << QByteArray("GET") << 503 << cut << json << QStringList{notShown("503", cut)};
    // Every answer has its line, whatever becomes of it after.
    const QString cutContract = QStringLiteral(R"({"status":"SUCCESS","message":"Hợp đồng của TRỊNH THỊ MAI ANH, CCCD 038190007766)");
    QTest::newRow("POST 200, a body cut short")
        << QByteArray("POST") << 200 << cutContract << json << QStringList{notShown("200", cutContract)};
    // When members have unexpected types, the strings inside an array or object are masked while
    // code stays.
    QTest::newRow("POST 200, an envelope of the wrong types")
        << QByteArray("POST") << 200 << R"({"status":["TRỊNH THỊ MAI ANH"],"code":"00","message":{"phone":"0976543120"}})" << json
        << QStringList{R"(API_RESPONSE: HTTP 200 {"status":["***"],"code":"00","message":{"phone":"***"}})"};
    QTest::newRow("GET 200, a body cut short") << QByteArray("GET") << 200 << cutContract << json
                                                << QStringList{notShown("200", cutContract)};
    // The province lists are long: their status alone.
    QTest::newRow("the province lists' 500, an HTML page")
        << QByteArray("GET (no log)") << 500 << errorPage << html << QStringList{"API_RESPONSE (no log): HTTP 500"};
    // getNoLog prints only the status, on a line of its own label, whatever the body.
    QTest::newRow("the province lists' 200") << QByteArray("GET (no log)") << 200
                                             << R"({"status":"SUCCESS","data":{"provinceInfos":[]}})" << json
                                             << QStringList{"API_RESPONSE (no log): HTTP 200"};
    // The upload's data members that carry personal values are masked, while type stays.
    QTest::newRow("the ID card's front")
        << QByteArray("UPLOAD") << 200
        << R"({"status":"SUCCESS","code":"00","message":"Nhận dạng thành công","data":{"pid":"079185004321",)"
           R"("name":"PHẠM THỊ HỒNG NHUNG","phone":"0387654219","message":"Khách hàng PHẠM THỊ HỒNG NHUNG","requestId":"079185004321",)"
           R"("residentialWardCode":"26740","type":"CCCD"}})"
        << json
        << QStringList{R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"***","data":{"pid":"***",)"
                       R"("name":"***","phone":"***","message":"***","requestId":"***",)"
                       R"("residentialWardCode":"***","type":"CCCD"}})"};
    const QString refusedPicture = QStringLiteral(R"({"status":"FAIL","message":"Ảnh của PHẠM THỊ HỒNG NHUNG bị mờ"})");
    // A refused picture's message is masked like any other.
    QTest::newRow("the ID card's front refused")
        << QByteArray("UPLOAD") << 500 << refusedPicture << json
        << QStringList{R"(API_RESPONSE: HTTP 500 {"status":"FAIL","message":"***"})"};
}

// The console prints an answer's HTTP status and the bank's codes, never a text the bank wrote: a
// customer's name, ID number and phone stand in its messages here.
void TestApiHelper::consolePrintsCodesNotTexts()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, contentType);
    QFETCH(QStringList, printed);

    QTemporaryDir dir;
    // An upload uses the real front-picture route; other methods take their first word, so "GET
    // (no log)" gives "GET sandbox/answer".
    const QString route = method == "UPLOAD" ? QStringLiteral("POST user-api/lead-auth/private/api/pid/front")
                                             : QString::fromLatin1(method).section(u' ', 0, 0) + QStringLiteral(" sandbox/answer");
    const QJsonObject answer{{"status", status}, {"bodyText", body}, {"contentType", contentType}};
    // The scenario, built in memory, serves the row's single answer on that route and expects the
    // token set below.
    const QJsonObject scenario{{"accessToken", "sandbox-jwt-mask"}, {"routes", QJsonObject{{route, QJsonArray{answer}}}}};
    // useScenario's new bench clears AppData, so the token is set only after it.
    useScenario(writeFile(dir, "scenario.json", QJsonDocument(scenario).toJson()));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-mask"));

    const Context context = m_bench->context();
    // Only DecodeError is tolerated; any other exception fails the test.
    try {
        if (method == "GET")
            waitForTask(ApiHelper().get(context, QStringLiteral("sandbox/answer")));
        else if (method == "GET (no log)")
            waitForTask(ApiHelper().getNoLog(context, QStringLiteral("sandbox/answer")));
        else if (method == "POST")
            waitForTask(ApiHelper().post(context, QStringLiteral("sandbox/answer"), QStringLiteral("{}")));
        else
            waitForTask(ApiHelper().upload(context, QStringLiteral("user-api/lead-auth/private/api/pid/front"),
                                           writeFile(dir, "front.jpg", "jpeg"), QStringLiteral("front")));
    } catch (const DecodeError &) {
        // A 200 answer that does not decode fails its call; its line is printed all the same.
    }
    // The sandbox recorded no rejection, so the request did reach the route the row configured.
    QCOMPARE(m_sandbox->lastReceived().value(u"rejected"), QJsonValue());
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_RESPONSE")), printed);
    // Every console line, not only the response lines, is searched for each personal value used in
    // the rows.
    for (const QString &personal : {QStringLiteral("PHẠM THỊ HỒNG NHUNG"), QStringLiteral("079185004321"), QStringLiteral("0387654219"),
                                    QStringLiteral("TRỊNH THỊ MAI ANH"), QStringLiteral("038190007766"), QStringLiteral("0976543120")})
        QCOMPARE(m_bench->console().filter(personal), QStringList());
    // Clears the token this test stored.
    AppData::instance().setValue(QString());
}

void TestApiHelper::cardImageNameIsEncoded()
{
    // Characters with a meaning in URLs are percent-encoded: "&" as %26, space as %20 and "#" as
    // %23.
    QCOMPARE(ApiHelper().cardImageUrl(QStringLiteral("visa&debit #1.png")),
             m_sandbox->baseUrl() + "user-api/lead-auth/public/api/card/images?fileName=visa%26debit%20%231.png");
}

// A huge answer is cut off as it arrives instead of being held in memory whole.
void TestApiHelper::oversizedAnswerIsRefused()
{
    QTemporaryDir dir;
    // The filler alone is HttpClient::maxAnswerSize bytes, so with the envelope around it the file
    // is larger than that size.
    writeFile(dir, "huge.json",
              R"({"status": "SUCCESS", "message": ")" + QByteArray(HttpClient::maxAnswerSize, 'x') + R"("})");
    // The scenario's single route serves the huge file as its body.
    useScenario(writeFile(dir, "huge-scenario.json", R"({"routes": {"GET sandbox/huge": [{"bodyFile": "huge.json"}]}})"));

    try {
        waitForTask(ApiHelper().get(m_bench->context(), QStringLiteral("sandbox/huge")));
        // Reached only if no exception was thrown.
        QFAIL("a huge answer was accepted");
    } catch (const NetworkError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the answer is larger than 16 MB"));
    }
}

void TestApiHelper::redirectsAreNotFollowed_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    // Both permanent and temporary redirects, for both methods; 307 would make a client send the
    // POST body again.
    QTest::newRow("POST 307 would re-send the body") << QByteArray("POST") << 307;
    QTest::newRow("POST 302") << QByteArray("POST") << 302;
    QTest::newRow("GET 302") << QByteArray("GET") << 302;
    QTest::newRow("GET 308") << QByteArray("GET") << 308;
}

// The token and the OTP body never reach another origin: a redirect answer is a failed call.
void TestApiHelper::redirectsAreNotFollowed()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    // A second sandbox whose address becomes the Location, so a followed redirect would show up in
    // its received list.
    SandboxBackend elsewhere(QStringLiteral("failures.json"));
    QVERIFY(elsewhere.isRunning());
    QTemporaryDir dir;
    // For example, POST with 307 gives the route "POST sandbox/moved", which answers 307 with
    // Location set to the other sandbox's base URL plus "sandbox/success".
    const QString scenario = writeFile(dir, "redirect.json",
                                       QStringLiteral(R"({"accessToken": "sandbox-jwt-fail", "routes": {"%1 sandbox/moved":
        [{"status": %2, "headers": {"Location": "%3sandbox/success"}, "bodyText": ""}]}})")
                                           .arg(QString::fromLatin1(method))
                                           .arg(status)
                                           .arg(elsewhere.baseUrl())
                                           .toUtf8());
    useScenario(scenario);
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-fail"));

    const Context context = m_bench->context();
    // The redirect answer makes either call throw NetworkError.
    QVERIFY_THROWS_EXCEPTION(NetworkError, method == "GET"
                                               ? waitForTask(ApiHelper().get(context, QStringLiteral("sandbox/moved")))
                                               : waitForTask(ApiHelper().post(context, QStringLiteral("sandbox/moved"),
                                                                              QStringLiteral(R"({"otp":"123456"})"))));
    // Only the call that was redirected reached this sandbox, and nothing reached the other one.
    QCOMPARE(m_sandbox->received().size(), 1);
    QCOMPARE(elsewhere.received().size(), 0);
    AppData::instance().setValue(QString());
}

// QTEST_MAIN runs every private slot with its data rows. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestApiHelper)
#include "tst_apihelper.moc"
