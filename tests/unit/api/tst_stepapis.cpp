/*
 * Runs the step APIs against a sandbox backend and checks three things for each call: what reached
 * the sandbox (its target and body), what the API returned or threw, and what the bench recorded
 * as toasts and console lines. Before each test, `init` calls `useScenario` to start a fresh
 * sandbox on a scenario file, with an ApiTestBench built over it, and to store the scenario's
 * token in AppData. `cleanup` tears down the bench before the sandbox and resets the shared state
 * that tests change: the ApiHelper time limit back to 60 seconds and the platform back to Android.
 * Tests that need another scenario, base path or sandbox fault call `useScenario` again, which
 * replaces both objects. `sendRequest` lets data-driven rows name a call instead of writing it
 * out.
 */
#include "ApiTestBench.h"
#include "WaitForTask.h"
#include "SandboxBackend.h"

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/StepFourApi.h"
#include "api/StepOneApi.h"
#include "api/StepTwoApi.h"
#include "api/models/JsonReader.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/SecretMask.h"
#include "platform/Platform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// The toast that several rows expect when the step call, not the client, tells of the failure; its
// "normal: " prefix is what sets it apart from the client's "error: " toasts.
const QString normalFailure = QStringLiteral("normal: Đã có lỗi xảy ra vui lòng thử lại sau");

// Sends one of the requests whose answer the customer waits on, with a valid body.
QCoro::Task<> sendRequest(QString request, Context context)
{
    if (request == u"register") {
        auto call = StepOneApi(context).stepOneSubmit("0912345678", "001099012345", "", "", "");
        co_await std::move(call);
    } else if (request == u"special-number search") {
        auto call = StepTwoApi(context).searchSpecialAccount({"7-9", "686868", false});
        co_await std::move(call);
    } else if (request == u"special-number choice") {
        auto call = StepTwoApi(context).selectSpecialAccount("686868", false);
        co_await std::move(call);
    } else if (request == u"4.1 submit") {
        // The same valid 4.1 body as stepFourWrites, so a failure here comes from the answer and
        // not from the request.
        auto call = StepFourApi(context).submitFourPointOne({"M", false, "Hà Nội", "01", "Quận Ba Đình", "001",
                                                             "Phường Phúc Xá", "00001", "Số 1", true, "", "", "", "",
                                                             "", "", "", "SAVING"});
        co_await std::move(call);
    } else if (request == u"stepFourSubmit") {
        // Sent with a default-constructed model, which the sandbox's scenarios answer like any
        // other submit.
        auto call = StepFourApi(context).submitFourPointTwo({});
        co_await std::move(call);
    } else if (request == u"registerOTP") {
        auto call = StepFourApi(context).registerOTPFinalStep(context);
        co_await std::move(call);
    } else if (request == u"get-lead") {
        auto call = StepFourApi(context).getLeadInfo41();
        co_await std::move(call);
    } else {
        // A misspelt row name fails the row instead of passing without sending anything.
        throw std::logic_error("unknown request");
    }
}

} // namespace

// The step APIs over the sandbox: what each sends, what it makes of the answer, and the one rule
// they share (only status 200 decodes; anything else is an ApiException the customer is told of
// once).
class TestStepApis final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepOne();
    void specialAccount();
    void stepFourReads();
    void referrerNumberIsEncoded_data();
    void referrerNumberIsEncoded();
    void stepFourWrites();
    void failures();
    void brokenAnswersAreTold_data();
    void brokenAnswersAreTold();
    void oneFailureOneMessage_data();
    void oneFailureOneMessage();
    void deeplyNestedAnswerIsRefused();
    void confirmOtpPathsKeepTheirDoubleSlash_data();
    void confirmOtpPathsKeepTheirDoubleSlash();
    void consolePrintsCodesNotTexts_data();
    void consolePrintsCodesNotTexts();

private:
    // Replaces the sandbox and bench, then sets the token; `basePath` and `sandboxOptions` go
    // straight to the sandbox.
    void useScenario(const QString &scenario, const QString &token, const QString &basePath = QStringLiteral("/bank/"),
                     const QStringList &sandboxOptions = {});

    // Owns the sandbox for the current test; `m_bench` is built over it and must be destroyed
    // first.
    std::unique_ptr<SandboxBackend> m_sandbox;
    std::unique_ptr<ApiTestBench> m_bench;
};

// Every test starts on the happy-path scenario with its token; tests that need another scenario
// call `useScenario` again.
void TestStepApis::init()
{
    useScenario(QStringLiteral("happy-path.json"), QStringLiteral("sandbox-jwt-7f3a"));
}

// The bench is released before the sandbox it was made from. The 60-second limit and Android are
// restored because `failures` and `oneFailureOneMessage` shorten the limit and `stepOne` switches
// to iOS.
void TestStepApis::cleanup()
{
    m_bench.reset();
    m_sandbox.reset();
    ApiHelper::setTimeLimit(60s);
    Platform::set(Platform::Android);
}

void TestStepApis::useScenario(const QString &scenario, const QString &token, const QString &basePath,
                               const QStringList &sandboxOptions)
{
    // The bench was made from the sandbox about to be replaced, so it goes first.
    m_bench.reset();
    m_sandbox = std::make_unique<SandboxBackend>(scenario, SandboxBackend::Tls{}, basePath, sandboxOptions);
    // A sandbox that did not start fails the test here, before any call is made.
    QVERIFY(m_sandbox->isRunning());
    m_bench = std::make_unique<ApiTestBench>(*m_sandbox);
    // The token is stored in AppData; `confirmOtpPathsKeepTheirDoubleSlash` passes an empty one
    // and sets the real token later from an answer.
    AppData::instance().setValue(token);
}

void TestStepApis::stepOne()
{
    // With the stored value cleared and the platform set to iOS, the body's channel reads
    // "MOBILE_QEX/ios", as the expected body below shows.
    AppData::instance().setValue(QString());
    Platform::set(Platform::IOS);
    StepOneApi api(m_bench->context());

    const StepOneResponseModel registered = waitForTask(api.stepOneSubmit("0912345678", "001099012345", "P1", "R1", "C1"));
    QCOMPARE(registered.code, QStringLiteral("LEAD-01"));
    QCOMPARE(registered.data.sessionToConfirmed, QStringLiteral("sandbox-session-1"));
    QJsonObject received = m_sandbox->lastReceived();
    // The target carries the base path: "/bank/" followed by the route as the scenario names it.
    QCOMPARE(received.value(u"target").toString(), QStringLiteral("/bank/user-api/lead-auth/public/api/register"));
    QCOMPARE(received.value(u"body").toString(),
             QStringLiteral(R"({"phone":"0912345678","pid":"001099012345","channel":"MOBILE_QEX/ios","partnerCode":"P1","referralCode":"R1","campaignId":"C1"})"));

    waitForTask(api.stepOneSubmitChangePhoneNumber("0912345678", "001099012345", "P1", "", ""));
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(), QStringLiteral("/bank/user-api/lead-auth/public/api/update-phone"));

    const StepOneConfirmOTPResponseModel confirmed =
        waitForTask(api.stepOneConfirmOtp("0912345678", "001099012345", "sandbox-session-1", "123456", "P1", "R1", "C1"));
    QCOMPARE(confirmed.data.jwt, QStringLiteral("sandbox-jwt-7f3a"));
    QCOMPARE(confirmed.data.lastStep, QStringLiteral("1-0"));
    received = m_sandbox->lastReceived();
    // The public confirmation goes out with "//" after the base path, unlike register.
    QCOMPARE(received.value(u"target").toString(), QStringLiteral("/bank//user-api/lead-auth/public/api/confirmOTP"));
    QCOMPARE(received.value(u"body").toString(),
             QStringLiteral(R"({"phone":"0912345678","pid":"001099012345","channel":"MOBILE_QEX/ios","sessionToConfirmed":"sandbox-session-1","otp":"123456","partnerCode":"P1","referralCode":"R1","campaignId":"C1"})"));

    // A refused code comes back as a model, with the server's message shown once.
    const StepOneConfirmOTPResponseModel refused =
        waitForTask(api.stepOneConfirmOtp("0912345678", "001099012345", "sandbox-session-1", "000000", "", "", ""));
    // OTP "000000" is one the scenario refuses. The call still returns a model with status FAIL
    // instead of throwing, and the server's message is the only toast.
    QCOMPARE(refused.status, QStringLiteral("FAIL"));
    QCOMPARE(m_bench->toasts(), QStringList{"error: Mã OTP không chính xác"});
    // No received request carries a "rejected" member, meaning the sandbox matched each request as
    // sent.
    for (const QJsonValue &request : m_sandbox->received())
        QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
}

void TestStepApis::specialAccount()
{
    StepTwoApi api(m_bench->context());
    const SearchSpecialAccountResponseModel found = waitForTask(api.searchSpecialAccount({"7-9", "686868", false}));
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(),
             QStringLiteral(R"({"range":"7-9","suffix":"686868","isPhone":false})"));
    // For range "7-9" and suffix "686868" the scenario lists two nine-digit numbers; the second is
    // "999686868".
    QCOMPARE(found.data.vip9.size(), 2);
    QCOMPARE(found.data.vip9.at(1).account, QStringLiteral("999686868"));
    QCOMPARE(found.data.vip6.at(0).onlineFeeAmount, QStringLiteral("0"));

    const SelectAccountResponseModel selected = waitForTask(api.selectSpecialAccount("0912345678", true));
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(),
             QStringLiteral(R"({"accountNumber":"0912345678","isPhone":true})"));
    QCOMPARE(selected.data.id, 77);

    // Releasing the selection sends no body, yet the request still declares JSON as its content
    // type (checked on the normalised head).
    const StepTwoUnSelectSpecialAccountResponseModal released = waitForTask(api.uselectedSpecialAccount());
    QCOMPARE(released.status, QStringLiteral("SUCCESS"));
    const QJsonObject received = m_sandbox->lastReceived();
    QCOMPARE(received.value(u"body").toString(), QString());
    QVERIFY(normalisedHead(received).contains(QStringLiteral("\r\nContent-Type: application/json\r\n")));
    for (const QJsonValue &request : m_sandbox->received())
        QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
}

void TestStepApis::stepFourReads()
{
    StepFourApi api(m_bench->context());
    QCOMPARE(waitForTask(api.getLeadInfo41()).data.residentialWardCode, QStringLiteral("00001"));
    const LeadInfoResponseModel lead = waitForTask(api.getLeadInfo42());
    QCOMPARE(lead.data.accountNumber, QStringLiteral("686868"));
    // A member the answer leaves out stays empty in the optional field instead of taking a
    // default.
    QCOMPARE(lead.data.isRegisterCard, std::nullopt);

    const ProvinceResponseModel provinces = waitForTask(api.getProvinceNotHasBranch());
    QCOMPARE(provinces.data.provinceInfos.size(), 3);
    QCOMPARE(provinces.data.provinceInfos.at(0).districtsInfos.at(0).wardsInfos.at(1).wardName, QStringLiteral("Phường Trúc Bạch"));
    const ProvinceResponseModel branches = waitForTask(api.getProvinceHasBranch());
    QCOMPARE(branches.data.provinceInfos.at(0).districtsInfos.at(1).branchInfos.at(0).branchCode, QStringLiteral("HN03"));
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(),
             QStringLiteral("/bank/user-api/static/province/find-all?hasBranch=true"));
    // The province lists are not printed, only their answers' status.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_REQUEST (no log): ")).size(), 2);
    // One status-only line for each of the two province calls; their lists never reach the
    // console.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_RESPONSE (no log): ")),
             (QStringList{"API_RESPONSE (no log): HTTP 200", "API_RESPONSE (no log): HTTP 200"}));
    // The two full response lines come from the two lead calls made before the province lists.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_RESPONSE: ")).size(), 2);

    const CardInfoResponseModel cards = waitForTask(api.getListCards());
    QCOMPARE(cards.data.lstCard.size(), 2);
    QCOMPARE(cards.data.lstCard.at(0).descriptionNew.at(1).content, QStringList{"Rút tối đa 50.000.000 VND/ngày"});
}

void TestStepApis::referrerNumberIsEncoded_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("name");

    // The number's text as it is placed in the query, and the referrer name the scenario answers
    // with.
    QTest::newRow("digits") << "12345" << "daoInfo?daoNumber=12345" << "Trần Thị Bình";
    QTest::newRow("empty") << "" << "daoInfo?daoNumber=" << "";
    // The '&', '=' and '#' are percent-encoded (%26, %3D, %23), so the whole input stays one
    // daoNumber value; the sandbox answers it with an empty name.
    QTest::newRow("cannot add a parameter or cut the URL") << "1&daoNumber=12345#x" << "daoInfo?daoNumber=1%26daoNumber%3D12345%23x" << "";
}

void TestStepApis::referrerNumberIsEncoded()
{
    QFETCH(QString, number);
    QFETCH(QString, target);
    QFETCH(QString, name);

    const DAOResponseModel answer = waitForTask(StepFourApi(m_bench->context()).getDAO(number));
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(), "/bank/user-api/lead-auth/private/api/" + target);
    QCOMPARE(answer.data.name, name);
    // The referrer's name and number are a person's: the console masks them, in the address too.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("AAAA: ")), QStringList{"AAAA: " + SecretMask::value(name)});
    // The logged address has the number masked by SecretMask, so the raw number appears nowhere in
    // the request line.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_REQUEST: ")),
             QStringList{"API_REQUEST: " + m_sandbox->baseUrl() + "user-api/lead-auth/private/api/daoInfo?daoNumber="
                         + SecretMask::value(number)});
    // Empty values are skipped, because filtering on an empty string would match every console
    // line.
    for (const QString &value : {number, name}) {
        if (!value.isEmpty())
            QCOMPARE(m_bench->console().filter(value), QStringList());
    }
}

void TestStepApis::stepFourWrites()
{
    StepFourApi api(m_bench->context());
    const FourPointOneRequestModel fourOne{"M", false, "Hà Nội", "01", "Quận Ba Đình", "001", "Phường Phúc Xá", "00001",
                                           "Số 1", true, "", "", "", "", "", "", "", "SAVING"};
    QCOMPARE(waitForTask(api.submitFourPointOne(fourOne)).status, QStringLiteral("SUCCESS"));
    // The body is exactly what the model serialises, so a field added to the model shows up here
    // with no change to the test.
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(), fourOne.toJson());

    FourPointTwoRequestModel fourTwo{};
    fourTwo.isReceiveAtHome = true;
    fourTwo.secretQuestion = QStringLiteral("SQM");
    QCOMPARE(waitForTask(api.submitFourPointTwo(fourTwo)).status, QStringLiteral("SUCCESS"));
    // `isRegisterCard` was never set, so it goes out as null instead of being dropped or sent as
    // false.
    QVERIFY(m_sandbox->lastReceived().value(u"body").toString().contains(QStringLiteral(R"("isRegisterCard":null)")));

    const StepOneResponseModel otp = waitForTask(api.registerOTPFinalStep(m_bench->context()));
    QCOMPARE(otp.data.sessionToConfirmed, QStringLiteral("sandbox-session-2"));
    // The final OTP request has no body; the scenario's answer gives the second session.
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(), QString());

    const FinishResponseModel finish = waitForTask(api.stepFourConfirmOtp(m_bench->context(), "sandbox-session-2", "654321"));
    // The private confirmation keeps the "//" too, under the private path.
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(), QStringLiteral("/bank//user-api/lead-auth/private/api/confirmOTP"));
    QCOMPARE(m_sandbox->lastReceived().value(u"body").toString(),
             QStringLiteral(R"({"sessionToConfirmed":"sandbox-session-2","otp":"654321"})"));
    QCOMPARE(finish.data.accountNumber, QStringLiteral("686868"));
    // The finish model's JSON text nests its data as an escaped string, so the expected piece
    // carries backslashed quotes.
    QVERIFY(finish.toJsonString().contains(QStringLiteral(R"(\"accountNumberTransactionId\":\"TX-20261212-0001\")")));
    for (const QJsonValue &request : m_sandbox->received())
        QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
    // A run of successful writes raises no toast at all.
    QCOMPARE(m_bench->toasts(), QStringList());
}

void TestStepApis::failures()
{
    // `failures.json` answers each route below with one kind of failure. The toast list keeps
    // growing, so each check uses `mid(n)` to drop the toasts of the n earlier calls. For example,
    // after the second call `mid(1)` leaves exactly the one toast that call added.
    useScenario(QStringLiteral("failures.json"), QStringLiteral("sandbox-jwt-fail"));
    const Context context = m_bench->context();

    // 503 with an envelope: the client's error toast only, and the exception.
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepOneApi(context).stepOneSubmit("09", "1", "", "", "")));
    // For a 503 the client's own text is shown and the step call adds nothing.
    QCOMPARE(m_bench->toasts(), QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"});

    // An HTML page answered 200 does not decode: told like a server error.
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepOneApi(context).stepOneSubmitChangePhoneNumber("09", "1", "", "", "")));
    QCOMPARE(m_bench->toasts().mid(1), QStringList{normalFailure});

    // An HTML error page of a proxy is a failed call like any other: the customer hears of it.
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepFourApi(context).getListCards()));
    QCOMPARE(m_bench->toasts().mid(2), QStringList{normalFailure});
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepFourApi(context).submitFourPointTwo({})));
    // The 4.2 submit is told with the client's POST text, like the 503.
    QCOMPARE(m_bench->toasts().mid(3), QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"});

    // A refusal is a model, not an error.
    const SearchSpecialAccountResponseModel refused = waitForTask(StepTwoApi(context).searchSpecialAccount({"3-6", "1", false}));
    QCOMPARE(refused.status, QStringLiteral("FAIL"));
    // A FAIL status returns a model and shows the server's message, without throwing.
    QCOMPARE(m_bench->toasts().mid(4), QStringList{"error: Số không hợp lệ"});

    // A time-out: the time-out toast only, and the exception.
    ApiHelper::setTimeLimit(200ms);
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepTwoApi(context).selectSpecialAccount("686868", false)));
    QCOMPARE(m_bench->toasts().mid(5), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});
}

void TestStepApis::brokenAnswersAreTold_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fault");
    // Six requests times four faults give 24 rows, so every kind of broken answer is tried on
    // every request.
    for (const char *request : {"register", "special-number search", "special-number choice", "4.1 submit",
                                "stepFourSubmit", "registerOTP"}) {
        for (const char *fault : {"cut-json", "empty-body", "wrong-types", "dropped"})
            QTest::addRow("%s, %s", request, fault) << QString::fromLatin1(request) << QString::fromLatin1(fault);
    }
}

// A broken answer takes the way of a server error: the same toast and exception, so each caller
// clears its busy look as it does for a 500.
void TestStepApis::brokenAnswersAreTold()
{
    QFETCH(QString, request);
    QFETCH(QString, fault);
    useScenario(QStringLiteral("broken-answers.json"), QStringLiteral("sandbox-jwt-broken"));
    // The fault is picked by the campaign code header.
    AppConfig::instance().setConfig({}, {}, {}, {}, {}, fault, {}, {}, {}, {}, {});

    // Each fault must end the call with an ApiException, whichever way the answer broke.
    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(sendRequest(request, m_bench->context())));
    QCOMPARE(m_bench->toasts(), QStringList{normalFailure});
    // Exactly one error line per failed call, so no fault is reported twice.
    QCOMPARE(m_bench->consoleLinesStartingWith(QStringLiteral("API_ERROR: ")).size(), 1);
    // An answer that came has its line with its status, however broken; a dropped one has none.
    const QStringList answered = m_bench->consoleLinesStartingWith(QStringLiteral("API_RESPONSE"));
    if (fault == u"dropped")
        QCOMPARE(answered, QStringList());
    else
        QVERIFY2(answered.size() == 1 && answered.first().startsWith(QStringLiteral("API_RESPONSE: HTTP 200 ")),
                 qPrintable(answered.join(u'\n')));
    // The request reached the sandbox and matched a route, so the failure lies in the answer and
    // not in the request.
    const QJsonArray received = m_sandbox->received();
    QVERIFY(!received.isEmpty());
    for (const QJsonValue &sent : received)
        QCOMPARE(sent.toObject().value(u"rejected"), QJsonValue());
}

void TestStepApis::oneFailureOneMessage_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("toast");

    const QString postFailed = QStringLiteral("error: Đã có lỗi xảy ra, vui lòng thử lại");
    const QString timedOut = QStringLiteral("error: Đã có lỗi xảy ra vui lòng thử lại sau");
    const QString refusal = QStringLiteral("error: Hệ thống đang bận, Quý khách vui lòng thử lại sau");
    // Three requests times seven faults give 21 rows, each expecting exactly one toast.
    for (const char *request : {"register", "stepFourSubmit", "get-lead"}) {
        // Only "get-lead" is a GET; the other two are POSTs, whose html500 failure keeps the
        // client's text.
        const bool post = QByteArrayView(request) != "get-lead";
        const auto row = [request](const char *fault, const QString &toast) {
            QTest::addRow("%s, %s", request, fault) << QString::fromLatin1(request) << QString::fromLatin1(fault) << toast;
        };
        // A failed POST keeps the client's own text; a GET's failure is the step call's.
        row("html500", post ? postFailed : normalFailure);
        // "fail" answers with a refusal, whose text is the server's message.
        row("fail", refusal);
        row("cut-json", normalFailure);
        row("empty", normalFailure);
        row("dropped", normalFailure);
        row("wrong-types", normalFailure);
        // A late answer exceeds the time limit and shows the time-out text.
        row("late", timedOut);
    }
}

// Whatever way a request fails, the customer sees one message: the client's where it has one for
// the failure, the step call's otherwise.
void TestStepApis::oneFailureOneMessage()
{
    QFETCH(QString, request);
    QFETCH(QString, fault);
    QFETCH(QString, toast);
    // `--late-ms` is passed only with the late fault, because the sandbox refuses it with any
    // other fault. A delay of 3000 ms against a 300 ms limit leaves a wide margin.
    useScenario(QStringLiteral("happy-path.json"), QStringLiteral("sandbox-jwt-7f3a"), QStringLiteral("/bank/"),
                QStringList{QStringLiteral("--fault"), fault}
                    + (fault == QLatin1String("late") ? QStringList{QStringLiteral("--late-ms"), QStringLiteral("3000")}
                                                      : QStringList()));
    // Only the late answer waits out a short limit: the others may come late on a busy machine.
    if (fault == u"late")
        ApiHelper::setTimeLimit(300ms);

    // Some faults return a model and others throw; either way only the toast count matters.
    try {
        waitForTask(sendRequest(request, m_bench->context()));
    } catch (const ApiException &) {
        // A refusal may come back as a model; every other fault ends here.
    }
    // Exactly one toast, whichever path the failure took.
    QCOMPARE(m_bench->toasts(), QStringList{toast});
}

// An answer nested 20,000 deep (40 KB) would overflow the stack of the recursive readers: it is
// refused before anything is converted, and told like any broken answer.
void TestStepApis::deeplyNestedAnswerIsRefused()
{
    QTemporaryDir dir;
    QFile body(dir.filePath("deep.json"));
    QVERIFY(body.open(QIODevice::WriteOnly));
    // 20,000 opening brackets and 20,000 closing ones make 40,000 bytes of nesting inside an
    // otherwise valid envelope.
    body.write(R"({"status": "SUCCESS", "data": {"lstCard": )" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}}");
    body.close();
    QFile scenario(dir.filePath("deep-scenario.json"));
    QVERIFY(scenario.open(QIODevice::WriteOnly));
    // Both routes answer with the same nested file, so a GET and a POST are each checked.
    scenario.write(R"({"accessToken": "sandbox-jwt-deep", "routes": {
        "GET user-api/lead-auth/private/api/cardInfo": [{"bodyFile": "deep.json"}],
        "POST user-api/lead-auth/public/api/register": [{"bodyFile": "deep.json"}]}})");
    scenario.close();
    // The scenario is given by its full path in the temporary directory, not by a bundled
    // scenario's name.
    useScenario(scenario.fileName(), QStringLiteral("sandbox-jwt-deep"));

    QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(StepFourApi(m_bench->context()).getListCards()));
    QVERIFY_THROWS_EXCEPTION(ApiException,
                             waitForTask(StepOneApi(m_bench->context()).stepOneSubmit("0912345678", "001099012345", "", "", "")));
    // Both requests reached the sandbox, so the refusal happens on the client after the answer
    // arrives.
    QCOMPARE(m_sandbox->received().size(), 2);
    // Each refused answer shows one toast, the same as any other broken answer.
    QCOMPARE(m_bench->toasts(), (QStringList{normalFailure, normalFailure}));
}

// Both confirmations reach the server as written, "//" included, whatever the base URL's path; the
// bank's own base URLs have the path "/".
void TestStepApis::confirmOtpPathsKeepTheirDoubleSlash_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::newRow("base path /") << "/";
    QTest::newRow("base path /bank/") << "/bank/";
}

void TestStepApis::confirmOtpPathsKeepTheirDoubleSlash()
{
    QFETCH(QString, basePath);
    // Starts with no token: the public confirmation needs none, and the private one uses the token
    // from its answer.
    useScenario(QStringLiteral("happy-path.json"), QString(), basePath);

    const StepOneConfirmOTPResponseModel confirmed = waitForTask(
        StepOneApi(m_bench->context()).stepOneConfirmOtp("0912345678", "001099012345", "sandbox-session-1", "123456", "", "", ""));
    QCOMPARE(confirmed.status, QStringLiteral("SUCCESS"));
    // With base path "/" the target is "//user-api/…"; with "/bank/" it is "/bank//user-api/…".
    // The base path is never joined to the route with a single slash.
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(),
             basePath + QStringLiteral("/user-api/lead-auth/public/api/confirmOTP"));

    // The token from the first confirmation is stored before the private confirmation is sent.
    AppData::instance().setValue(confirmed.data.jwt);
    const FinishResponseModel finish =
        waitForTask(StepFourApi(m_bench->context()).stepFourConfirmOtp(m_bench->context(), "sandbox-session-2", "654321"));
    QCOMPARE(finish.status, QStringLiteral("SUCCESS"));
    QCOMPARE(m_sandbox->lastReceived().value(u"target").toString(),
             basePath + QStringLiteral("/user-api/lead-auth/private/api/confirmOTP"));
    for (const QJsonValue &request : m_sandbox->received())
        QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
}

void TestStepApis::consolePrintsCodesNotTexts_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("printed"); // "BASE/" for the bank's base URL

    // Each row gives the request to send, the one route the scenario serves, the raw answer, and
    // the exact API_ lines expected, with personal values replaced by "***".
    QTest::newRow("register refused: its message masked")
        << "register" << "POST user-api/lead-auth/public/api/register"
        << R"({"status":"FAIL","code":"LEAD-02","message":"Khách hàng PHẠM THỊ HỒNG NHUNG (CCCD 079185004321) đang có hồ sơ khác với số 0387654219",)"
           R"("path":"/user-api/lead-auth/public/api/register/079185004321","requestId":"rq-41",)"
           R"("data":{"phoneDB":"0387654219","type":"NORMAL","showData":true}})"
        << QStringList{"API_REQUEST: BASE/user-api/lead-auth/public/api/register",
                       R"(API_REQUEST: {"phone":"***","pid":"***","channel":"MOBILE_QEX/android","partnerCode":"P1","referralCode":"",)"
                       R"("campaignId":"C1"})",
                       R"(API_RESPONSE: HTTP 200 {"status":"FAIL","code":"LEAD-02","message":"***","path":"***","requestId":"rq-41",)"
                       R"("data":{"phoneDB":"***","type":"NORMAL","showData":true}})"};
    // A ward's code names the customer's ward one to one.
    QTest::newRow("4.1 submit: the customer's addresses' codes")
        << "4.1 submit" << "POST user-api/lead-auth/private/api/additional/information"
        << R"({"status":"SUCCESS","code":"00","message":"Đã lưu thông tin của PHẠM THỊ HỒNG NHUNG","path":"","requestId":"rq-42"})"
        << QStringList{"API_REQUEST: BASE/user-api/lead-auth/private/api/additional/information",
                       R"(API_REQUEST: {"gender":"***","isUSCitizen":"***","residentialProvince":"***","residentialProvinceCode":"***",)"
                       R"("residentialDistrict":"***","residentialDistrictCode":"***","residentialWard":"***","residentialWardCode":"***",)"
                       R"("residentialAddress":"***","isUseCurAddress":false,"currentProvince":"***","currentDistrict":"***",)"
                       R"("currentWard":"***","currentProvinceCode":"***","currentDistrictCode":"***","currentWardCode":"***",)"
                       R"("currentAddress":"***","uses":"***"})",
                       R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"***","path":"","requestId":"rq-42"})"};
    QTest::newRow("4.2 submit: the delivery address's codes, the branch's")
        << "4.2 submit" << "POST user-api/lead-auth/private/api/stepFourSubmit"
        << R"({"status":"SUCCESS","code":"00","message":"","path":"","requestId":"rq-43"})"
        << QStringList{"API_REQUEST: BASE/user-api/lead-auth/private/api/stepFourSubmit",
                       R"(API_REQUEST: {"answerQuestion":"***","cardRegister":"NAPAS_DEBIT","daoCode":"","email":"",)"
                       R"("emailRegisterTavi":"***","isReceiveAtHome":true,"isRegisterCard":true,"isRegisterCardVirtual":null,)"
                       R"("receiveAtHomeDetail":"***","receiveAtHomeDistrict":"***","receiveAtHomeDistrictCode":"***",)"
                       R"("receiveAtHomeProvince":"***","receiveAtHomeProvinceCode":"***","receiveAtHomeWards":"***",)"
                       R"("receiveAtHomeWardsCode":"***","receiveCardBranchCode":"HCM07","secretQuestion":"***",)"
                       R"("userNameRegisterTavi":"***","receiveCardBranchAddress":"","receiveCardBranchProvince":"",)"
                       R"("receiveCardBranchProvinceCode":"79","receiveCardBranchDistrict":"","receiveCardBranchDistrictCode":"770",)"
                       R"("receiveCardBranchName":"***"})",
                       R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"","path":"","requestId":"rq-43"})"};
    // The route key starts with "/" because the client sends "//": once the base path's "/" is
    // removed, "/user-api/…" is what remains.
    QTest::newRow("the final answer: the data's message and request id")
        << "final OTP" << "POST /user-api/lead-auth/private/api/confirmOTP"
        << R"({"status":"SUCCESS","code":"00","message":"Thành công","path":"/user-api/lead-auth/private/api/confirmOTP","requestId":"rq-44",)"
           R"("data":{"code":"00","message":"Chúc mừng PHẠM THỊ HỒNG NHUNG đã mở tài khoản","status":"SUCCESS","requestId":"079185004321",)"
           R"("kroUserName":"0387654219","kroReason":"Khách hàng PHẠM THỊ HỒNG NHUNG đã có tài khoản","kroStatus":"SUCCESS"}})"
        << QStringList{"API_REQUEST: BASE//user-api/lead-auth/private/api/confirmOTP",
                       R"(API_REQUEST: {"sessionToConfirmed":"***","otp":"***"})",
                       R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"***","path":"***","requestId":"rq-44",)"
                       R"("data":{"code":"***","message":"***","status":"***","requestId":"***",)"
                       R"("kroUserName":"***","kroReason":"***","kroStatus":"SUCCESS"}})"};
    // A GET sends no body, so this row expects only the address line and the response line.
    QTest::newRow("the lead: the customer's addresses' codes")
        << "get-lead" << "GET user-api/lead-auth/private/api/get-lead"
        << R"({"status":"SUCCESS","code":"00","message":"","requestId":"rq-45","data":{"lastStepName":"STEP_4_1","isEtb":"false",)"
           R"("fullName":"PHẠM THỊ HỒNG NHUNG","pid":"079185004321","phone":"0387654219","residentialWardCode":"27139",)"
           R"("residentialDistrictCode":"770","residentialProvinceCode":"79","currentWardCode":"26740","isUseCurAddress":false}})"
        << QStringList{"API_REQUEST: BASE/user-api/lead-auth/private/api/get-lead",
                       R"(API_RESPONSE: HTTP 200 {"status":"SUCCESS","code":"00","message":"","requestId":"rq-45","data":{"lastStepName":"STEP_4_1","isEtb":"false",)"
                       R"("fullName":"***","pid":"***","phone":"***","residentialWardCode":"***",)"
                       R"("residentialDistrictCode":"***","residentialProvinceCode":"***","currentWardCode":"***","isUseCurAddress":false}})"};
}

// The console prints the bank's codes, never its texts nor the customer's own: a customer's name,
// ID number and phone stand in the bank's messages here, and the customer's addresses in the bodies.
void TestStepApis::consolePrintsCodesNotTexts()
{
    QFETCH(QString, request);
    QFETCH(QString, route);
    QFETCH(QString, answer);
    QFETCH(QStringList, printed);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("scenario.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The scenario answers the route once, with this exact text as JSON.
    const QJsonObject answered{{"bodyText", answer}, {"contentType", "application/json"}};
    file.write(QJsonDocument(QJsonObject{{"accessToken", "sandbox-jwt-mask"},
                                         {"routes", QJsonObject{{route, QJsonArray{answered}}}}})
                   .toJson());
    file.close();
    useScenario(file.fileName(), QStringLiteral("sandbox-jwt-mask"));
    // Clears every config value set by earlier tests, such as the campaign code that
    // `brokenAnswersAreTold` uses to pick a fault.
    AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    const Context context = m_bench->context();

    if (request == u"register") {
        // With the token cleared and the platform restored to Android, the channel reads
        // "MOBILE_QEX/android" as the row expects.
        AppData::instance().setValue(QString());
        waitForTask(StepOneApi(context).stepOneSubmit("0387654219", "079185004321", "P1", "", "C1"));
    } else if (request == u"4.1 submit") {
        waitForTask(StepFourApi(context).submitFourPointOne(
            {"F", false, "Hồ Chí Minh", "79", "Quận 3", "770", "Phường Võ Thị Sáu", "27139", "12 Nguyễn Thị Minh Khai", false,
             "Hồ Chí Minh", "Quận 1", "Phường Bến Nghé", "79", "760", "26740", "45 Lê Lợi", "SALARY"}));
    } else if (request == u"4.2 submit") {
        FourPointTwoRequestModel fourTwo{};
        // Card type, branch code and branch province and district codes are expected to be printed
        // plainly; every other personal field set here is expected masked.
        fourTwo.cardRegister = QStringLiteral("NAPAS_DEBIT");
        fourTwo.emailRegisterTavi = QStringLiteral("hongnhung.pham@example.vn");
        fourTwo.isReceiveAtHome = true;
        fourTwo.isRegisterCard = true;
        fourTwo.receiveAtHomeDetail = QStringLiteral("45 Lê Lợi");
        fourTwo.receiveAtHomeProvince = QStringLiteral("Hồ Chí Minh");
        fourTwo.receiveAtHomeProvinceCode = QStringLiteral("79");
        fourTwo.receiveAtHomeDistrict = QStringLiteral("Quận 1");
        fourTwo.receiveAtHomeDistrictCode = QStringLiteral("760");
        fourTwo.receiveAtHomeWards = QStringLiteral("Phường Bến Nghé");
        fourTwo.receiveAtHomeWardsCode = QStringLiteral("26740");
        fourTwo.receiveCardBranchCode = QStringLiteral("HCM07");
        fourTwo.receiveCardBranchProvinceCode = QStringLiteral("79");
        fourTwo.receiveCardBranchDistrictCode = QStringLiteral("770");
        fourTwo.receiveCardBranchName = QStringLiteral("Chi nhánh Sài Gòn");
        fourTwo.secretQuestion = QStringLiteral("SQM");
        fourTwo.answerQuestion = QStringLiteral("Trường Lê Quý Đôn");
        fourTwo.userNameRegisterTavi = QStringLiteral("hongnhung85");
        waitForTask(StepFourApi(context).submitFourPointTwo(fourTwo));
    } else if (request == u"final OTP") {
        waitForTask(StepFourApi(context).stepFourConfirmOtp(context, "sandbox-session-2", "654321"));
    } else {
        // The remaining row, "get-lead", reads the lead.
        waitForTask(StepFourApi(context).getLeadInfo41());
    }
    for (const QJsonValue &sent : m_sandbox->received())
        QCOMPARE(sent.toObject().value(u"rejected"), QJsonValue());
    // Every API_ line in console order. The sandbox's base URL, which varies with the port,
    // becomes "BASE/", so "BASE//user-api" marks the final OTP's double slash.
    QStringList lines = m_bench->consoleLinesStartingWith(QStringLiteral("API_"));
    lines.replaceInStrings(m_sandbox->baseUrl(), QStringLiteral("BASE/"));
    QCOMPARE(lines, printed);
    // None of the three personal values given in the rows appears on any console line, whatever
    // its prefix.
    for (const QString &personal : {QStringLiteral("PHẠM THỊ HỒNG NHUNG"), QStringLiteral("079185004321"), QStringLiteral("0387654219")})
        QCOMPARE(m_bench->console().filter(personal), QStringList());
}

QTEST_MAIN(TestStepApis)
#include "tst_stepapis.moc"
