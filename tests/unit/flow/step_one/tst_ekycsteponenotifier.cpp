/*
 * Drives the step-one holder through a FlowBench that plays sandbox answers from JSON scenario
 * files, and checks the field setters, phone validation, submit-time checks, routing by lead code,
 * failure recovery, double-tap guarding and both OTP resends. Most tests build a bench from a
 * scenario, call submit to fill and send the form, then compare the bench's top route, recorded
 * requests, request bodies, toasts and host events. cleanup puts the API time limit back after
 * each test, because one failure row shortens it. The final-mode resend tests put a token into
 * AppData before resending.
 */
#include "FlowBench.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "api/ApiHelper.h"
#include "components/EKycAlertDialog.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "platform/Page.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// Expected texts are read from the holders' own constants, so the tests follow any change to the
// wording.
const QString phoneError = EKycStepOneNotifier::phoneErrorText;
const QString idError = EKycStepOneNotifier::idErrorText;
// Toasts are recorded with a level prefix such as "error: " or "normal: ", so the expected limit
// toast carries it too.
const QString tooMany = QStringLiteral("error: ") + EKycOTPNotifier::tooManyTimesText;

// Returns the first button whose text matches exactly, or nullptr when none does; callers wrap the
// tap in QVERIFY.
QPushButton *buttonNamed(EKycAlertDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

// Step one's holder in the module against the sandbox: the form's rules, the routing by lead code,
// failures that must leave step one usable, and both resends with their limit.
class TestEKycStepOneNotifier final : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, whether it passed or failed.
    void cleanup();

    void setters_data();
    void setters();
    void phonePattern_data();
    void phonePattern();
    void submitChecks_data();
    void submitChecks();
    void leadCodes_data();
    void leadCodes();
    void changePhoneDialog();
    void failuresLeaveStepOneUsable_data();
    void failuresLeaveStepOneUsable();
    void secondTapWhileRegisteringSendsNothing();
    void resendLimitClosesTheOtpScreen_data();
    void resendLimitClosesTheOtpScreen();
    void firstModeResendKeepsTheNewConfirmationValue();
    void finalModeResendReplacesTheConfirmationValue();

private:
    // Opens step one, types the form and submits it; waits for the registration to end.
    void submit(FlowBench &bench, const QString &phone, const QString &id = QStringLiteral("001099012345"));
};

void TestEKycStepOneNotifier::cleanup()
{
    // Restores the default limit, so the 300 ms limit set for the time-out row cannot slow or
    // break later tests, even when a failing QCOMPARE left that test early.
    ApiHelper::setTimeLimit(60s);
}

void TestEKycStepOneNotifier::submit(FlowBench &bench, const QString &phone, const QString &id)
{
    // Opens the page only when it is not already on top, so a second submit on the same bench
    // reuses the step-one page instead of pushing another one.
    if (bench.topName() != u"/step_one")
        bench.open(QStringLiteral("/step_one"));
    auto &holder = bench.holder<EKycStepOneNotifier>();
    holder.setPhoneNumber(phone);
    holder.setIdNumber(id);
    holder.onSubmit(bench.context());
    // Registration is done once isLoading drops; the QVERIFY fails the test if it never does.
    QVERIFY(FlowBench::waitUntil([&] { return !holder.isLoading; }));
    // A short pause lets the dialogs, toasts and navigation that follow the answer arrive before
    // the caller inspects them.
    QTest::qWait(50);
}

void TestEKycStepOneNotifier::setters_data()
{
    QTest::addColumn<bool>("phoneField");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("errorCleared");
    QTest::addColumn<int>("notifications");
    // Input longer than the field's maximum is dropped and the field stays empty: 11 phone digits
    // or 13 ID digits store nothing. The phone error is cleared and a change is notified only at
    // exactly 10 digits. Any ID input clears its error, including the dropped 13-digit one, but
    // only 12 digits notify.
    QTest::newRow("phone 9") << true << "091234567" << "091234567" << false << 0;
    QTest::newRow("phone 10") << true << "0912345678" << "0912345678" << true << 1;
    QTest::newRow("phone 11 ignored") << true << "09123456789" << "" << false << 0;
    QTest::newRow("id 10") << false << "0010990123" << "0010990123" << true << 0;
    QTest::newRow("id 12") << false << "001099012345" << "001099012345" << true << 1;
    QTest::newRow("id 13 ignored") << false << "0010990123456" << "" << true << 0;
}

void TestEKycStepOneNotifier::setters()
{
    QFETCH(bool, phoneField);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, errorCleared);
    QFETCH(int, notifications);
    EKycStepOneNotifier holder;
    // Both errors start non-empty, so the test can tell whether the setter cleared them.
    holder.phoneError = QStringLiteral("old");
    holder.idError = QStringLiteral("old");
    QSignalSpy changed(&holder, &ChangeNotifier::changed);
    if (phoneField)
        holder.setPhoneNumber(value);
    else
        holder.setIdNumber(value);
    // Each row checks only the field it set, together with that field's own error.
    QCOMPARE(phoneField ? holder.phone : holder.idNumber, stored);
    QCOMPARE((phoneField ? holder.phoneError : holder.idError).isEmpty(), errorCleared);
    QCOMPARE(changed.count(), notifications);
}

void TestEKycStepOneNotifier::phonePattern_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("valid");
    QTest::newRow("mobile") << "0912345678" << true;
    QTest::newRow("starts with 1") << "1912345678" << false;
    QTest::newRow("two zeros") << "0012345678" << false;
    QTest::newRow("letter") << "09123a5678" << false;
    QTest::newRow("sign") << "0912-45678" << false;
    QTest::newRow("nine digits") << "091234567" << false;
    // Nine digits plus a line break is 10 characters, so it passes the setter's length limit and
    // reaches the pattern, which must still reject it.
    QTest::newRow("line break after ten digits") << "091234567\n" << false;
}

void TestEKycStepOneNotifier::phonePattern()
{
    QFETCH(QString, phone);
    QFETCH(bool, valid);
    EKycStepOneNotifier holder;
    holder.setPhoneNumber(phone);
    // The setter alone does not always touch the error (the 9-digit row leaves it), so validation
    // is called explicitly here.
    holder.validatePhoneNumber();
    QCOMPARE(holder.phoneError, valid ? QString() : phoneError);
}

void TestEKycStepOneNotifier::submitChecks_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedPhoneError");
    QTest::addColumn<QString>("expectedIdError");
    QTest::addColumn<bool>("registers");
    // A 10-digit ID is refused, while 9 and 12 digits go through. When both fields are bad only
    // the phone error appears, so the phone is checked first and checking stops there. No register
    // request is sent whenever any error is set.
    QTest::newRow("ID of 10") << "0912345678" << "0010990123" << "" << idError << false;
    QTest::newRow("bad phone, bad ID: the phone only") << "1912345678" << "12" << phoneError << "" << false;
    QTest::newRow("short phone") << "091234" << "001099012345" << phoneError << "" << false;
    QTest::newRow("ID of 9") << "0912345678" << "001099012" << "" << "" << true;
    QTest::newRow("ID of 12") << "0912345678" << "001099012345" << "" << "" << true;
}

void TestEKycStepOneNotifier::submitChecks()
{
    QFETCH(QString, phone);
    QFETCH(QString, id);
    QFETCH(QString, expectedPhoneError);
    QFETCH(QString, expectedIdError);
    QFETCH(bool, registers);
    FlowBench bench(QStringLiteral("happy-path.json"));
    submit(bench, phone, id);
    auto &holder = bench.holder<EKycStepOneNotifier>();
    QCOMPARE(holder.phoneError, expectedPhoneError);
    QCOMPARE(holder.idError, expectedIdError);
    // Requests are recorded as method plus path, so this shows whether the register endpoint was
    // called at all.
    QCOMPARE(bench.requests().contains(QStringLiteral("POST user-api/lead-auth/public/api/register")), registers);
    if (registers) {
        // The register body must carry the partner code P1 and the ID exactly as typed.
        QCOMPARE(bench.lastBody(u"register"_qs).value(u"partnerCode").toString(), QStringLiteral("P1"));
        QCOMPARE(bench.lastBody(u"register"_qs).value(u"pid").toString(), id);
    }
}

void TestEKycStepOneNotifier::leadCodes_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("lastStep");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<int>("events");
    // LEAD-01 and LEAD-09 open the OTP screen and keep both the code and the session. LEAD-02
    // shows the change-phone dialog. A token answer stores the token, sets step two's lastStep to
    // "1-0" and routes there. Every row except FAIL sends one input event.
    QTest::newRow("LEAD-01") << "0900000001" << "EKycOtp" << "LEAD-01" << "session-lead-01" << "" << "" << QStringList() << 1;
    QTest::newRow("LEAD-09") << "0900000009" << "EKycOtp" << "LEAD-09" << "session-lead-09" << "" << "" << QStringList() << 1;
    QTest::newRow("LEAD-02") << "0900000002" << "dialog" << "" << "" << "" << "" << QStringList() << 1;
    QTest::newRow("token") << "0900000003" << "/step_two" << "" << "" << "sandbox-jwt-lead" << "1-0" << QStringList() << 1;
    // The HTTP client toasts the FAIL message; the holder adds none.
    QTest::newRow("FAIL") << "0900000099" << "/step_one" << "" << "" << "" << ""
                          << QStringList{"error: Số giấy tờ tùy thân không hợp lệ"} << 0;
}

void TestEKycStepOneNotifier::leadCodes()
{
    QFETCH(QString, phone);
    QFETCH(QString, route);
    QFETCH(QString, errorCode);
    QFETCH(QString, session);
    QFETCH(QString, token);
    QFETCH(QString, lastStep);
    QFETCH(QStringList, toasts);
    QFETCH(int, events);
    FlowBench bench(QStringLiteral("lead-codes.json"));
    submit(bench, phone);
    auto &holder = bench.holder<EKycStepOneNotifier>();
    QCOMPARE(bench.topName(), route);
    QCOMPARE(holder.errorCodeStepOne, errorCode);
    QCOMPARE(holder.isLoading, false);
    // Only rows whose answer carries a session check it.
    if (!session.isEmpty())
        QCOMPARE(holder.sessionToConfirmed(), session);
    // AppData holds an optional value, and an absent one compares as empty.
    QCOMPARE(AppData::instance().getValue().value_or(QString()), token);
    QCOMPARE(bench.holder<EKycStepTwoNotifier>().lastStep, lastStep);
    QCOMPARE(bench.toasts(), toasts);
    // Events reach the host a little after the answer.
    FlowBench::waitUntil([&] { return bench.events().size() >= events; }, 10000);
    QCOMPARE(bench.events().size(), events);
    if (events)
        QCOMPARE(bench.events().first(), QStringLiteral(R"(REGISTER_eKYC_ACCOUNT_INPUT {"dataArray": []})"));
}

void TestEKycStepOneNotifier::changePhoneDialog()
{
    FlowBench bench(QStringLiteral("lead-codes.json"));
    submit(bench, QStringLiteral("0900000002"));
    EKycAlertDialog *dialog = bench.dialog();
    QVERIFY(dialog);
    // The object name identifies which dialog opened, independent of its text.
    QCOMPARE(dialog->objectName(), QStringLiteral("alert_dialog_lead_02"));
    QCOMPARE(dialog->title(), QStringLiteral("Thông báo"));
    QCOMPARE(dialog->texts(), QStringList{"Quý khách đã có bản ghi trước đó với số điện thoại 0911111111, quý khách có "
                                          "chắc muốn thay đổi số điện thoại không?"});

    // Keep the old number: the dialog only closes.
    QVERIFY(tap(buttonNamed(dialog, QStringLiteral("Tiếp tục sử dụng SĐT cũ"))));
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"/step_one"; }));
    // Keeping the old number must not call update-phone.
    QCOMPARE(bench.requests().count(QStringLiteral("POST user-api/lead-auth/public/api/update-phone")), 0);

    // A new number: the same five values go to the update-phone endpoint, whose LEAD-01 opens the OTP.
    submit(bench, QStringLiteral("0900000002"));
    QVERIFY(tap(buttonNamed(bench.dialog(), QStringLiteral("Sử dụng SĐT mới"))));
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
    // lastBody matches the newest request whose path contains the given fragment.
    const QJsonObject body = bench.lastBody(u"update-phone"_qs);
    QCOMPARE(body.value(u"phone").toString(), QStringLiteral("0900000002"));
    QCOMPARE(body.value(u"pid").toString(), QStringLiteral("001099012345"));
    QCOMPARE(bench.holder<EKycStepOneNotifier>().sessionToConfirmed(), QStringLiteral("session-update-phone"));
}

void TestEKycStepOneNotifier::failuresLeaveStepOneUsable_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("toasts");
    // One failure, one message: the client's where it has one.
    QTest::newRow("HTML 500") << "0900000500" << QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"};
    QTest::newRow("time-out") << "0900000408" << QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"};
    QTest::newRow("FAIL envelope") << "0900000777" << QStringList{"error: Hệ thống đang bận"};
    // A broken answer is told like a server error.
    QTest::newRow("200 with cut JSON") << "0900000201" << QStringList{"normal: Đã có lỗi xảy ra vui lòng thử lại sau"};
    QTest::newRow("connection dropped") << "0900000204" << QStringList{"normal: Đã có lỗi xảy ra vui lòng thử lại sau"};
}

void TestEKycStepOneNotifier::failuresLeaveStepOneUsable()
{
    QFETCH(QString, phone);
    QFETCH(QStringList, toasts);
    FlowBench bench(QStringLiteral("flow-failures.json"));
    // Only the time-out waits out a short limit: the other answers may come late on a busy machine.
    if (QByteArrayView(QTest::currentDataTag()) == "time-out")
        ApiHelper::setTimeLimit(300ms);
    submit(bench, phone);
    auto &holder = bench.holder<EKycStepOneNotifier>();
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(bench.topName(), QStringLiteral("/step_one"));
    QCOMPARE(bench.toasts(), toasts);
    // The customer can try again and gets through.
    ApiHelper::setTimeLimit(60s);
    // A valid number on the same bench reaches the OTP screen, which shows that loading and
    // routing state were reset after the failure.
    submit(bench, QStringLiteral("0912345678"));
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
}

void TestEKycStepOneNotifier::secondTapWhileRegisteringSendsNothing()
{
    FlowBench bench(QStringLiteral("happy-path.json"));
    bench.open(QStringLiteral("/step_one"));
    auto &holder = bench.holder<EKycStepOneNotifier>();
    holder.setPhoneNumber(QStringLiteral("0912345678"));
    holder.setIdNumber(QStringLiteral("001099012345"));
    // The second call comes while the first registration is still loading, so it must send
    // nothing.
    holder.onSubmit(bench.context());
    holder.onSubmit(bench.context());
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp" && !holder.isLoading; }));
    // The extra wait gives a late duplicate request time to show up before counting.
    QTest::qWait(100);
    QCOMPARE(bench.requests().count(QStringLiteral("POST user-api/lead-auth/public/api/register")), 1);
}

void TestEKycStepOneNotifier::resendLimitClosesTheOtpScreen_data()
{
    QTest::addColumn<bool>("finalMode");
    QTest::newRow("first OTP") << false;
    QTest::newRow("final OTP") << true;
}

void TestEKycStepOneNotifier::resendLimitClosesTheOtpScreen()
{
    QFETCH(bool, finalMode);
    FlowBench bench(QStringLiteral("otp-limits.json"));
    submit(bench, QStringLiteral("0912345678"));
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
    auto &holder = bench.holder<EKycStepOneNotifier>();
    // filter matches substrings. Counting the requests made before the resends and comparing
    // against that number isolates the resends from the initial register call.
    const QString route = finalMode ? QStringLiteral("registerOTP") : QStringLiteral("register");
    const qsizetype before = bench.requests().filter(route).size();
    // Three resends each send a request and stay on the OTP screen.
    for (int i = 1; i <= 3; ++i) {
        auto resending = finalMode ? holder.resendOtpStepFour(bench.context()) : holder.resendOtp(bench.context());
        waitForTask(std::move(resending));
        QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
    }
    QCOMPARE(bench.requests().filter(route).size(), before + 3);
    // The fourth resend sends nothing, closes the OTP screen back to step one and shows the
    // too-many-times toast.
    auto fourth = finalMode ? holder.resendOtpStepFour(bench.context()) : holder.resendOtp(bench.context());
    waitForTask(std::move(fourth));
    QTest::qWait(50);
    QCOMPARE(bench.requests().filter(route).size(), before + 3);
    QCOMPARE(bench.topName(), QStringLiteral("/step_one"));
    // The toast outlives the OTP screen it was shown on.
    QCOMPARE(bench.toasts(), QStringList{tooMany});
}

void TestEKycStepOneNotifier::firstModeResendKeepsTheNewConfirmationValue()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    submit(bench, QStringLiteral("0912345678"));
    auto &stepOne = bench.holder<EKycStepOneNotifier>();
    // The register answer gives session-first, and the resend replaces it with session-resent.
    // First-mode resends send no RESEND event.
    QCOMPARE(stepOne.sessionToConfirmed(), QStringLiteral("session-first"));
    waitForTask(stepOne.resendOtp(bench.context()));
    QCOMPARE(stepOne.sessionToConfirmed(), QStringLiteral("session-resent"));
    QCOMPARE(bench.events().filter(u"RESEND"_qs), QStringList());

    // The code sent with the resend is accepted: it belongs to the new confirmation value.
    auto &otp = bench.holder<EKycOTPNotifier>();
    otp.setOtp(QStringLiteral("123456"));
    waitForTask(otp.stepOneConfirmOTP(bench.context()));
    // The confirm body must carry the resent session, not the first one.
    QCOMPARE(bench.lastBody(u"confirmOTP"_qs).value(u"sessionToConfirmed").toString(), QStringLiteral("session-resent"));
    // A successful confirmation routes to step four point one.
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"/step_four_point_one"; }));
}

void TestEKycStepOneNotifier::finalModeResendReplacesTheConfirmationValue()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    submit(bench, QStringLiteral("0912345678"));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
    auto &stepOne = bench.holder<EKycStepOneNotifier>();
    waitForTask(stepOne.resendOtpStepFour(bench.context()));
    // The final-mode resend also replaces the session value, and unlike the first mode it does
    // send a RESEND event to the host.
    QCOMPARE(stepOne.sessionToConfirmed(), QStringLiteral("session-final-2"));
    QVERIFY(FlowBench::waitUntil([&] {
        return bench.events().contains(QStringLiteral(R"(REGISTER_eKYC_CONFIRM_OTP_RESEND {"dataArray": []})"));
    }));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEKycStepOneNotifier)
#include "tst_ekycsteponenotifier.moc"
