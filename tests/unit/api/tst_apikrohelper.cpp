/*
 * Tests ApiKROHelper uploads against a local sandbox backend. Each test gets a fresh sandbox
 * serving happy-path.json, KRO settings pointing at its "kro/" path with a key and CSRF token, and
 * a small capture file to send. Tests then check what the sandbox received (request head,
 * multipart parts) and what the bench caught on the console, where tokens and service texts must
 * show as "***". Other cases build their own sandbox or a silent server to cover refusals, missing
 * tokens or address, redirects and aborts. Cleanup restores the platform to Android because
 * videoUpload switches it.
 */
#include "ApiTestBench.h"
#include "WaitForTask.h"
#include "SandboxBackend.h"
#include "SilentServer.h"

#include "api/ApiErrors.h"
#include "api/ApiKROHelper.h"
#include "core/AppConfig.h"
#include "platform/Platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestApiKROHelper final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void imageUpload();
    void refusalShowsItsStatusCodes();
    void printable_data();
    void printable();
    void videoUpload_data();
    void videoUpload();
    void withoutTokensAnyStatusIsReturned();
    void withoutAddressFails();
    void redirectIsNotFollowed();
    void abortEndsAnUnansweredUpload_data();
    void abortEndsAnUnansweredUpload();

private:
    // Rebuilt in init for every test function; the bench holds a reference to this sandbox, so the
    // sandbox must be destroyed after it.
    std::unique_ptr<SandboxBackend> m_sandbox;
    std::unique_ptr<ApiTestBench> m_bench;
    // Lives as long as the test object, so init rewrites the same "capture" file each time.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestApiKROHelper::init()
{
    // A failed QVERIFY in init ends the current test function before its body runs.
    m_sandbox = std::make_unique<SandboxBackend>(QStringLiteral("happy-path.json"));
    QVERIFY(m_sandbox->isRunning());
    m_bench = std::make_unique<ApiTestBench>(*m_sandbox);
    // The base ends in "kro/" so the relative service paths below are appended to it;
    // imageUpload's request line shows it resolves to "/bank/kro/...".
    AppConfig::instance().setConfigKro(m_sandbox->baseUrl() + QStringLiteral("kro/"), QStringLiteral("sandbox-kro-key"),
                                       QStringLiteral("sandbox-kro-csrf"));
    QFile file(m_dir.filePath(QStringLiteral("capture")));
    // WriteOnly truncates, so the file always holds exactly the 11 bytes "image bytes"; it is
    // flushed when the QFile leaves scope.
    file.open(QIODevice::WriteOnly);
    file.write("image bytes");
    m_file = file.fileName();
}

void TestApiKROHelper::cleanup()
{
    // Bench first, then the sandbox it refers to.
    m_bench.reset();
    m_sandbox.reset();
    // Undoes videoUpload's Platform::set so the next test starts on Android.
    Platform::set(Platform::Android);
}

void TestApiKROHelper::imageUpload()
{
    const QString path = QStringLiteral("rest/v1/services/parse?type=LegalIdFront");
    const HttpAnswer answer = waitForTask(ApiKROHelper().upload(path, m_file, QStringLiteral("front")));
    QCOMPARE(answer.statusCode, 200);

    const QJsonObject received = m_sandbox->lastReceived();
    // Checks that the sandbox recorded no rejection for the request.
    QCOMPARE(received.value(u"rejected"), QJsonValue());
    // Only the head before "Content-Length: " is compared, as one string, so header order matters;
    // port and multipart boundary appear as the PORT and BOUNDARY placeholders.
    QCOMPARE(normalisedHead(received).section(QStringLiteral("Content-Length: "), 0, 0),
             QStringLiteral("POST /bank/kro/rest/v1/services/parse?type=LegalIdFront HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                            "Content-Type: multipart/form-data; boundary=BOUNDARY\r\nTokenKey: sandbox-kro-key\r\n"
                            "x-csrf-token: sandbox-kro-csrf\r\nChannelType: Web\r\n"));
    // The file becomes the first part, named "image", with its filename made from the third
    // argument: "front" gives "front.jpeg".
    const QJsonObject part = received.value(u"parts").toArray().at(0).toObject();
    QCOMPARE(part.value(u"name").toString(), QStringLiteral("image"));
    QCOMPARE(part.value(u"filename").toString(), QStringLiteral("front.jpeg"));
    QCOMPARE(part.value(u"contentType").toString(), QStringLiteral("image/jpeg"));
    QCOMPARE(part.value(u"content").toString(), QStringLiteral("image bytes"));

    const QString url = m_sandbox->baseUrl() + QStringLiteral("kro/") + path;
    // Console lines before this call's "url: " line are skipped.
    const QStringList console = m_bench->console().mid(m_bench->console().indexOf("url: " + url));
    QCOMPARE(console.mid(0, 4), (QStringList{"url: " + url, "=== TOKEN: ***", "=== xcsr: ***",
                                                        "===API_REQUEST upload image: " + url}));
    // The answer's HTTP status and the service's status code are readable; its texts and the card's
    // data (its number, the name) are not.
    QCOMPARE(console.at(4),
             QStringLiteral(R"(===API_RESPONSE: HTTP 200 {"message":"***","object":{"id":"***","name":"***"},"statusCode":0})"));
}

// The developer sees that the service refused, by its codes; its message may name the customer.
void TestApiKROHelper::refusalShowsItsStatusCodes()
{
    // The sandbox refuses this key, so the answer below is a 401, returned rather than thrown.
    AppConfig::instance().setConfigKro(m_sandbox->baseUrl() + QStringLiteral("kro/"), QStringLiteral("wrong-key"),
                                       QStringLiteral("sandbox-kro-csrf"));
    const HttpAnswer answer =
        waitForTask(ApiKROHelper().upload(QStringLiteral("rest/v1/services/parse?type=LegalIdFront"), m_file, QStringLiteral("front")));
    QCOMPARE(answer.statusCode, 401);
    // Exactly one response line is logged; its code, message and path are masked, while the empty
    // requestId is shown as "".
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("===API_RESPONSE: ")),
             QStringList{QStringLiteral(
                 R"(===API_RESPONSE: HTTP 401 {"status":"FAIL","code":"***","message":"***","path":"***","requestId":""})")});
}

void TestApiKROHelper::printable_data()
{
    // Each row pairs a service body with the form printable must log.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // The top-level "status" value "FAIL" stays readable; "code" and the message are masked.
    QTest::newRow("a refusal") << R"({"status":"FAIL","code":"E01","message":"Ảnh mặt trước bị mờ"})"
                               << R"({"status":"FAIL","code":"***","message":"***"})";
    // Numbers and null keep their values, and every string, nested ones included, is masked.
    QTest::newRow("a document")
        << R"({"statusCode":0,"errorType":null,"message":"OK","object":{"id":"001099012345","name":"NGUYỄN VĂN AN","issueDate":"01/01/2021"}})"
        << R"({"statusCode":0,"errorType":null,"message":"***","object":{"id":"***","name":"***","issueDate":"***"}})";
    // The service's texts name the customer whose document it read.
    QTest::newRow("a refusal naming the customer")
        << R"({"errorType":"PID_EXISTS","errorDetail":"pid=079185004321 dob=12/03/1985 phone=0387654219","statusCode":7,)"
           R"("statusMessage":"Khách hàng PHẠM THỊ HỒNG NHUNG đã có hồ sơ","statusMessageKey":"pid.exists"})"
        << R"({"errorType":"***","errorDetail":"***","statusCode":7,)"
           R"("statusMessage":"***","statusMessageKey":"***"})";
    // "status" and "statusCode" stay readable only at the top and as a single value: an array or
    // object under them is masked inside, and the nested statusCode 3 becomes "***".
    QTest::newRow("its status codes only at the answer's top, and only as one value")
        << R"({"status":["PHẠM THỊ HỒNG NHUNG"],"statusCode":{"code":"079185004321"},"object":{"status":"0387654219","statusCode":3}})"
        << R"({"status":["***"],"statusCode":{"code":"***"},"object":{"status":"***","statusCode":"***"}})";
}

void TestApiKROHelper::printable()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QCOMPARE(ApiKROHelper::printable(text), printed);
}

void TestApiKROHelper::videoUpload_data()
{
    QTest::addColumn<bool>("ios");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("partType");
    // iOS sends a .mov file typed "file/mov"; Android sends .mp4 typed "file/mp4".
    QTest::newRow("iOS") << true << "livenss.mov" << "file/mov";
    QTest::newRow("Android") << false << "liveness.mp4" << "file/mp4";
}

void TestApiKROHelper::videoUpload()
{
    QFETCH(bool, ios);
    QFETCH(QString, filename);
    QFETCH(QString, partType);

    // The platform is read when the upload is made, so it must be set first.
    Platform::set(ios ? Platform::IOS : Platform::Android);
    QCOMPARE(waitForTask(ApiKROHelper().uploadVideo(m_file)).statusCode, 200);
    const QJsonObject received = m_sandbox->lastReceived();
    // Both platforms post to the same RegisterFaceId path.
    QCOMPARE(received.value(u"target").toString(), QStringLiteral("/bank/kro/rest/v1/services/parse?type=RegisterFaceId"));
    const QJsonObject part = received.value(u"parts").toArray().at(0).toObject();
    QCOMPARE(part.value(u"name").toString(), QStringLiteral("video"));
    QCOMPARE(part.value(u"filename").toString(), filename);
    QCOMPARE(part.value(u"contentType").toString(), partType);
}

void TestApiKROHelper::withoutTokensAnyStatusIsReturned()
{
    // Its own sandbox and bench; the bench, declared later, is destroyed first. The console checks
    // below read this bench, not m_bench.
    SandboxBackend failing(QStringLiteral("failures.json"));
    ApiTestBench bench(failing);
    // Empty key and CSRF token.
    AppConfig::instance().setConfigKro(failing.baseUrl() + QStringLiteral("kro/"), {}, {});
    const HttpAnswer answer =
        waitForTask(ApiKROHelper().upload(QStringLiteral("rest/v1/services/parse?type=LegalIdBack"), m_file, QStringLiteral("back")));
    // The service's 500 comes back as an answer rather than an exception.
    QCOMPARE(answer.statusCode, 500);
    QCOMPARE(failing.lastReceived().value(u"rejected"), QJsonValue());
    // Empty token headers are still sent, in their usual place.
    QVERIFY(normalisedHead(failing.lastReceived()).contains(QStringLiteral("\r\nTokenKey: \r\nx-csrf-token: \r\n")));
    // contains() matches whole lines, so the logged line is exactly "=== TOKEN: " and an empty
    // token is not shown as "***".
    QVERIFY(bench.console().contains(QStringLiteral("=== TOKEN: ")));
    QVERIFY(bench.console().contains(QStringLiteral("=== xcsr: ")));
    // No toast is raised for the 500.
    QCOMPARE(bench.toasts(), QStringList());
}

void TestApiKROHelper::withoutAddressFails()
{
    // With no base URL the logged url is the bare relative path and the call throws NetworkError.
    AppConfig::instance().setConfigKro({}, {}, {});
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiKROHelper().upload(QStringLiteral("rest/v1/services/parse?type=LegalIdFront"),
                                                                       m_file, QStringLiteral("front"))));
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("url: ")),
             QStringList{"url: rest/v1/services/parse?type=LegalIdFront"});
}

// The back-office keys never reach another origin: a redirect answer is a failed call.
void TestApiKROHelper::redirectIsNotFollowed()
{
    // Redirect target; if the redirect were followed, this sandbox would record the request.
    SandboxBackend elsewhere(QStringLiteral("happy-path.json"));
    QVERIFY(elsewhere.isRunning());
    QTemporaryDir dir;
    QFile scenario(dir.filePath("redirect.json"));
    QVERIFY(scenario.open(QIODevice::WriteOnly));
    // The origin answers every POST to the parse path with a 302 whose Location is filled in by
    // arg() with the other sandbox's address.
    scenario.write(QStringLiteral(R"({"backOffice": {"tokenKey": "sandbox-kro-key", "csrfToken": "sandbox-kro-csrf"},
        "routes": {"POST kro/rest/v1/services/parse": [{"status": 302, "headers": {"Location": "%1kro/rest/v1/services/parse"}}]}})")
                       .arg(elsewhere.baseUrl())
                       .toUtf8());
    // Closing flushes the scenario before the origin sandbox reads it.
    scenario.close();
    SandboxBackend origin(scenario.fileName());
    QVERIFY(origin.isRunning());
    AppConfig::instance().setConfigKro(origin.baseUrl() + QStringLiteral("kro/"), QStringLiteral("sandbox-kro-key"),
                                       QStringLiteral("sandbox-kro-csrf"));

    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiKROHelper().upload(QStringLiteral("rest/v1/services/parse?type=LegalIdFront"),
                                                                                 m_file, QStringLiteral("front"))));
    // The video upload refuses the redirect the same way.
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(ApiKROHelper().uploadVideo(m_file)));
    // Both uploads reached the origin and neither reached the redirect target.
    QCOMPARE(origin.received().size(), 2);
    QCOMPARE(elsewhere.received().size(), 0);
}

void TestApiKROHelper::abortEndsAnUnansweredUpload_data()
{
    // video picks uploadVideo over upload; abortedFirst aborts before the upload is started.
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("abortedFirst");
    QTest::newRow("image, the service silent") << false << false;
    QTest::newRow("video, the service silent") << true << false;
    QTest::newRow("image, aborted before it was sent") << false << true;
}

// Without a time limit only the abort ends an exchange the service never answers: the connection
// is closed, so the service hears that no one waits any more.
void TestApiKROHelper::abortEndsAnUnansweredUpload()
{
    QFETCH(bool, video);
    QFETCH(bool, abortedFirst);
    SilentServer silent;
    AppConfig::instance().setConfigKro(silent.baseUrl() + QStringLiteral("kro/"), QStringLiteral("sandbox-kro-key"),
                                       QStringLiteral("sandbox-kro-csrf"));
    // abort() is called on a const RequestAbort, which the upload calls also take.
    const RequestAbort abort;
    if (abortedFirst)
        abort.abort();
    auto uploading = video ? ApiKROHelper().uploadVideo(m_file, abort)
                           : ApiKROHelper().upload(QStringLiteral("rest/v1/services/parse?type=LegalIdFront"), m_file,
                                                   QStringLiteral("front"), abort);
    if (!abortedFirst) {
        // QTRY waits until the request has arrived; the connection must still be open before the
        // abort.
        QTRY_COMPARE(silent.requests(), 1);
        QCOMPARE(silent.closedByClient(), 0);
        abort.abort();
    }
    // The abort surfaces as a NetworkError from the task.
    QVERIFY_THROWS_EXCEPTION(NetworkError, waitForTask(std::move(uploading)));
    // QTRY because the close reaches the server asynchronously; an upload aborted before sending
    // never connects, so there is nothing to close.
    QTRY_COMPARE(silent.closedByClient(), abortedFirst ? 0 : 1);
    QCOMPARE(silent.requests(), abortedFirst ? 0 : 1);
}

QTEST_MAIN(TestApiKROHelper)
#include "tst_apikrohelper.moc"
