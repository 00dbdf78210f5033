/*
 * Drives the OTP holder inside a real module (FlowBench) against sandbox scenarios. Most tests
 * reach the OTP screen by submitting step one, set a code, run the step-one or step-four
 * confirmation through confirm, then check the top route, the toasts, the host events, the stored
 * value and the holder's fields. The sandbox scenario file and the code or phone number entered
 * together pick the server's answer. Some tests start a confirmation and keep it pending while the
 * navigation changes, then check what the late answer may and may not touch. cleanup restores the
 * global time limit and URL opener that single tests change.
 */
#include "FakeUrlOpener.h"
#include "FlowBench.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "api/ApiHelper.h"
#include "components/EKycAlertDialog.h"
#include "components/EKycButtonActionNoBg.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/otp/EKycOtp.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "platform/Navigator.h"
#include "platform/Page.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// Expected toast lines are built from the holder's own texts, in the "error: <text>" form
// FlowBench::toasts reports.
const QString tooMany = QStringLiteral("error: ") + EKycOTPNotifier::tooManyTimesText;
const QString failure = QStringLiteral("error: ") + EKycOTPNotifier::failureText;


} // namespace

// The OTP holder in the module against the sandbox: routing by the lead's progress, the two lead
// dialogs, the shared wrong-code limit, and failures that must leave the OTP screen usable.
class TestEKycOTPNotifier final : public QObject
{
    Q_OBJECT

private slots:
    // Run by QtTest after every test function, because the time limit and the URL opener are
    // process-wide.
    void cleanup();

    void otpAndItsCompleteness();
    void resendPermission();
    void resumeAfterTheFirstOtp_data();
    void resumeAfterTheFirstOtp();
    void leadDialogs_data();
    void leadDialogs();
    void registerLink_data();
    void registerLink();
    void successWithoutTokenStays();
    void leadNineTakesTheBanksPhone();
    void fourthWrongCodeGoesBackToStepOne_data();
    void fourthWrongCodeGoesBackToStepOne();
    void firstConfirmationFailures_data();
    void firstConfirmationFailures();
    void finalConfirmation();
    void finalConfirmationFailureLeavesTheScreenUsable();
    void eachOtpScreenHasItsOwnCounts();
    void firstAnswerAfterBackLeavesTheNewScreenAlone();
    void finalSuccessAfterItsScreenIsGoneCompletesTheFlow();

private:
    // Registers from step one (LEAD-01 in each scenario used) and waits for the OTP screen.
    void reachOtp(FlowBench &bench, const QString &phone = QStringLiteral("0912345678"));
    // The final OTP's screen as the step-four holder opens it once the final OTP was sent.
    void reachFinalOtp(FlowBench &bench);
    // Enters code, runs the first or the final confirmation to completion, then pauses 50 ms so
    // the navigation and toasts it triggers can land.
    void confirm(FlowBench &bench, const QString &code, bool finalMode = false);
};

void TestEKycOTPNotifier::cleanup()
{
    // Undoes the 300 ms limit the time-out row sets; without this, later tests would time out
    // early.
    ApiHelper::setTimeLimit(60s);
    UrlOpener::setCurrent(nullptr);
}

void TestEKycOTPNotifier::reachOtp(FlowBench &bench, const QString &phone)
{
    bench.open(QStringLiteral("/step_one"));
    auto &stepOne = bench.holder<EKycStepOneNotifier>();
    stepOne.setPhoneNumber(phone);
    stepOne.setIdNumber(QStringLiteral("001099012345"));
    // Submits from step one's page context, as the screen's button would; this is also what stores
    // the session the first confirmation needs.
    stepOne.onSubmit(bench.context());
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
    // Events reach the host a little later; the tests count what comes after this one.
    QVERIFY(FlowBench::waitUntil([&] { return bench.events().size() == 1; }));
}

void TestEKycOTPNotifier::reachFinalOtp(FlowBench &bench)
{
    // Stored value and session are what the final confirmation sends; finalConfirmation later
    // checks sessionToConfirmed in the request body.
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
    bench.holder<EKycStepOneNotifier>().setSessionToConfirmed(QStringLiteral("session-final-2"));
    // Opened as the flow opens the final OTP screen, with the LEAD-01 argument.
    NavigatorHelper::pushNamed(bench.context(), QStringLiteral("/otp_step_four"),
                               QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}});
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
}

void TestEKycOTPNotifier::confirm(FlowBench &bench, const QString &code, bool finalMode)
{
    auto &otp = bench.holder<EKycOTPNotifier>();
    otp.setOtp(code);
    // Waits for the whole task, not just the request, so the holder's state and navigation are
    // final when the checks run.
    waitForTask(finalMode ? otp.stepFourConfirmOTP(bench.context()) : otp.stepOneConfirmOTP(bench.context()));
    QTest::qWait(50);
}

void TestEKycOTPNotifier::otpAndItsCompleteness()
{
    // A standalone holder with no bench: these checks involve no page or request.
    EKycOTPNotifier holder;
    QSignalSpy changed(&holder, &ChangeNotifier::changed);
    holder.setOtp(QStringLiteral("12345"));
    QCOMPARE(holder.otpComplete, false);
    // Six characters make the code complete; five do not.
    holder.setOtp(QStringLiteral("123456"));
    QCOMPARE(holder.otpComplete, true);
    holder.clearOtp();
    QCOMPARE(holder.otp, QString());
    // clearOtp empties the code but, as asserted, leaves otpComplete true.
    QCOMPARE(holder.otpComplete, true);
    // One change notification for each of the three mutations.
    QCOMPARE(changed.count(), 3);
}

void TestEKycOTPNotifier::resendPermission()
{
    FlowBench bench(QStringLiteral("happy-path.json"));
    bench.open(QStringLiteral("/step_one"));
    auto &holder = bench.holder<EKycOTPNotifier>();
    QList<bool> answers;
    // Three resends are allowed; the fourth and fifth are refused, and each refusal shows its own
    // tooMany toast, hence two toasts.
    for (int i = 0; i < 5; ++i)
        answers << holder.increaseResendOtpCount(bench.context());
    QCOMPARE(answers, (QList<bool>{true, true, true, false, false}));
    QCOMPARE(bench.toasts(), (QStringList{tooMany, tooMany}));
    // clearData resets the resend count, so the next request is allowed again.
    holder.clearData();
    QCOMPARE(holder.increaseResendOtpCount(bench.context()), true);
}

void TestEKycOTPNotifier::resumeAfterTheFirstOtp_data()
{
    QTest::addColumn<QString>("otp");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("lastStep");
    QTest::addColumn<QVariant>("arguments");
    // Each code makes the resume-steps scenario answer with the row's last step; route is where
    // the flow must land, with "EKycOtp" meaning it stays on the OTP screen.
    QTest::newRow("empty") << "111110" << "/step_two" << "" << QVariant();
    QTest::newRow("1-0") << "111111" << "/step_two" << "1-0" << QVariant();
    QTest::newRow("2-1") << "222222" << "/step_three" << "2-1" << QVariant();
    QTest::newRow("3-0") << "333330" << "/step_three" << "3-0" << QVariant();
    QTest::newRow("3-2") << "333332" << "/step_three" << "3-2" << QVariant();
    QTest::newRow("3-3") << "333333" << "/step_four_point_one" << "3-3" << QVariant();
    QTest::newRow("4-1") << "444441" << "/step_four_point_two" << "4-1" << QVariant();
    QTest::newRow("4-2") << "444442" << "/step_four_point_two" << "4-2" << QVariant();
    QTest::newRow("5-0 stays") << "555550" << "EKycOtp" << "5-0" << QVariant();
    // This row lands on step two even though its last step is "3-3", and passes that step to step
    // two as its route argument.
    QTest::newRow(" special ") << "777777" << "/step_two" << "3-3"
                               << QVariant(QVariantMap{{QStringLiteral("lastStep"), QStringLiteral("3-3")}});
}

void TestEKycOTPNotifier::resumeAfterTheFirstOtp()
{
    QFETCH(QString, otp);
    QFETCH(QString, route);
    QFETCH(QString, lastStep);
    QFETCH(QVariant, arguments);
    FlowBench bench(QStringLiteral("resume-steps.json"));
    reachOtp(bench);
    confirm(bench, otp);
    QCOMPARE(bench.topName(), route);
    QCOMPARE(bench.holder<EKycStepTwoNotifier>().lastStep, lastStep);
    // The resumed token is stored in every row, including the one that stays.
    QCOMPARE(AppData::instance().getValue(), std::optional(QStringLiteral("sandbox-jwt-resume")));
    QCOMPARE(bench.navigator().top()->settings().arguments, arguments);
    // The OTP screen was replaced, not covered.
    QCOMPARE(bench.navigator().depth(), 3);
    // The event is sent after the navigation, so the test waits for it rather than checking at
    // once.
    QVERIFY(FlowBench::waitUntil([&] { return bench.events().last().startsWith(u"REGISTER_eKYC_OTP "); }));
    // The busy look must end whichever route was chosen.
    QCOMPARE(bench.holder<EKycOTPNotifier>().isLoading, false);
}

void TestEKycOTPNotifier::leadDialogs_data()
{
    QTest::addColumn<QString>("otp");
    QTest::addColumn<QStringList>("texts");
    // The second paragraph is built from the current settings' hotline, so the expectation follows
    // the settings.
    QTest::newRow("LEAD-04") << "444444"
                             << QStringList{"Quý khách đã sở hữu tài khoản Halvern TAVI, vui lòng đăng nhập Halvern TAVI để "
                                            "thực hiện mở tài khoản mới.",
                                            "Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline "
                                                + Settings::current().supportHotline
                                                + " hoặc ra chi nhánh gần nhất để được hỗ trợ."};
    QTest::newRow("LEAD-05") << "555555"
                             << QStringList{"Vui lòng đăng ký dịch vụ ngân hàng số để mở thêm tài khoản"};
}

void TestEKycOTPNotifier::leadDialogs()
{
    QFETCH(QString, otp);
    QFETCH(QStringList, texts);
    FlowBench bench(QStringLiteral("lead-codes.json"));
    // This phone number takes the lead-codes scenario's path, where each code yields one lead
    // answer.
    reachOtp(bench, QStringLiteral("0900000001"));
    // Counted after reaching OTP, so only events caused by the confirmation are compared.
    const qsizetype eventsBefore = bench.events().size();
    confirm(bench, otp);
    EKycAlertDialog *dialog = bench.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Thông báo"));
    QCOMPARE(dialog->texts(), texts);
    QCOMPARE(dialog->buttons().size(), 1);
    QCOMPARE(dialog->buttons().first()->text(), QStringLiteral("Đồng ý"));
    // A lead dialog stores no token, sends no event and clears the entered code.
    QCOMPARE(AppData::instance().getValue().value_or(QString()), QString());
    QCOMPARE(bench.events().size(), eventsBefore);
    QCOMPARE(bench.holder<EKycOTPNotifier>().otp, QString());
}

void TestEKycOTPNotifier::registerLink_data()
{
    QTest::addColumn<bool>("canOpen");
    QTest::newRow("opens") << true;
    QTest::newRow("no application") << false;
}

void TestEKycOTPNotifier::registerLink()
{
    QFETCH(bool, canOpen);
    // The fake opener is installed before the bench, so the dialog's button finds it; accepts
    // decides whether opening succeeds.
    FakeUrlOpener opener;
    opener.accepts = canOpen;
    UrlOpener::setCurrent(&opener);
    FlowBench bench(QStringLiteral("lead-codes.json"));
    reachOtp(bench, QStringLiteral("0900000001"));
    confirm(bench, QStringLiteral("555555"));
    // Taps the dialog's only button.
    QVERIFY(tap(bench.dialog()->buttons().first()));
    // The dialog closes back to the OTP screen before anything is opened.
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
    // Either outcome arrives asynchronously, so the test waits for the one the row expects.
    QVERIFY(FlowBench::waitUntil([&] { return canOpen ? !opener.launched.isEmpty() : !bench.toasts().isEmpty(); }));
    // When opening works, exactly the settings' registration URL is launched once.
    QCOMPARE(opener.launched, canOpen ? QList<QUrl>{QUrl(Settings::current().digitalBankingRegisterUrl)} : QList<QUrl>{});
    // When no application can open it, a normal toast appears instead of an error one.
    QCOMPARE(bench.toasts(), canOpen ? QStringList() : QStringList{"normal: Lỗi không tìm thấy Halvern TAVI"});
}

void TestEKycOTPNotifier::successWithoutTokenStays()
{
    FlowBench bench(QStringLiteral("lead-codes.json"));
    reachOtp(bench, QStringLiteral("0900000001"));
    // The test expects a success answer to this code to keep the OTP screen, show the holder's
    // failure toast and still send the OTP event.
    confirm(bench, QStringLiteral("666666"));
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
    QCOMPARE(bench.toasts(), QStringList{failure});
    QVERIFY(FlowBench::waitUntil([&] { return bench.events().last().startsWith(u"REGISTER_eKYC_OTP "); }));
}

void TestEKycOTPNotifier::leadNineTakesTheBanksPhone()
{
    FlowBench bench(QStringLiteral("lead-codes.json"));
    reachOtp(bench, QStringLiteral("0900000009"));
    confirm(bench, QStringLiteral("123456"));
    // After confirming, the step-one holder holds the phone number from the answer instead of the
    // one typed.
    QCOMPARE(bench.holder<EKycStepOneNotifier>().phone, QStringLiteral("0987654321"));
    QCOMPARE(bench.topName(), QStringLiteral("/step_two"));
}

void TestEKycOTPNotifier::fourthWrongCodeGoesBackToStepOne_data()
{
    QTest::addColumn<bool>("finalModeLast");
    QTest::newRow("first OTP") << false;
    QTest::newRow("a final code on the same screen") << true;
}

void TestEKycOTPNotifier::fourthWrongCodeGoesBackToStepOne()
{
    QFETCH(bool, finalModeLast);
    FlowBench bench(QStringLiteral("otp-limits.json"));
    reachOtp(bench);
    auto &holder = bench.holder<EKycOTPNotifier>();
    // The first three wrong codes are counted one by one and keep the OTP screen.
    for (int i = 1; i <= 3; ++i) {
        confirm(bench, QStringLiteral("000000"));
        QCOMPARE(holder.wrongOtpCount, i);
        QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
    }
    // Stores the value and session the final confirmation uses, so the fourth code can go through
    // step four on the same screen.
    if (finalModeLast) {
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
        bench.holder<EKycStepOneNotifier>().setSessionToConfirmed(QStringLiteral("session-final-2"));
    }
    confirm(bench, QStringLiteral("000000"), finalModeLast);
    // The fourth wrong code, first or final, resets the count, goes back to step one and shows
    // tooMany: the limit is shared by both confirmations.
    QCOMPARE(holder.wrongOtpCount, 0);
    QCOMPARE(bench.topName(), QStringLiteral("/step_one"));
    QVERIFY(bench.toasts().contains(tooMany));
    QCOMPARE(holder.isLoading, false);
}

void TestEKycOTPNotifier::firstConfirmationFailures_data()
{
    QTest::addColumn<QString>("otp");
    QTest::addColumn<bool>("sessionStored");
    QTest::addColumn<QString>("toast");
    // A failed request is told once, by the client; the holder's own word is for what else goes wrong.
    QTest::newRow("HTML 500") << "500500" << true << "error: Đã có lỗi xảy ra, vui lòng thử lại";
    QTest::newRow("time-out") << "408408" << true << "error: Đã có lỗi xảy ra vui lòng thử lại sau";
    QTest::newRow("no confirmation value stored") << "123456" << false << failure;
}

void TestEKycOTPNotifier::firstConfirmationFailures()
{
    QFETCH(QString, otp);
    QFETCH(bool, sessionStored);
    QFETCH(QString, toast);
    FlowBench bench(QStringLiteral("flow-failures.json"));
    // reachOtp stores a session by submitting step one; opening the two routes directly leaves
    // none, which leads to the holder's failure toast.
    if (sessionStored) {
        reachOtp(bench);
    } else {
        bench.open(QStringLiteral("/step_one"));
        bench.open(QStringLiteral("/otp_step_one"));
    }
    // Only the time-out waits out a short limit: the other answers may come late on a busy machine.
    if (QByteArrayView(QTest::currentDataTag()) == "time-out")
        ApiHelper::setTimeLimit(300ms);
    confirm(bench, otp);
    auto &holder = bench.holder<EKycOTPNotifier>();
    QCOMPARE(holder.isLoading, false);
    // The code stays in place so the user can retry on the same screen.
    QCOMPARE(holder.otp, otp);
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
    QCOMPARE(bench.toasts(), QStringList{toast});
}

void TestEKycOTPNotifier::finalConfirmation()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    reachOtp(bench);
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
    bench.holder<EKycStepOneNotifier>().setSessionToConfirmed(QStringLiteral("session-final-2"));
    auto &holder = bench.holder<EKycOTPNotifier>();

    // A wrong final code leaves status FAIL, counts one wrong code and keeps both the code and the
    // screen.
    confirm(bench, QStringLiteral("000000"), true);
    QCOMPARE(holder.finishResponseModel().status, QStringLiteral("FAIL"));
    QCOMPARE(holder.wrongOtpCount, 1);
    QCOMPARE(holder.otp, QStringLiteral("000000"));
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));

    // The right code then succeeds: the account number, the sent session and the success page are
    // all checked.
    confirm(bench, QStringLiteral("654321"), true);
    QCOMPARE(holder.finishResponseModel().data.accountNumber, QStringLiteral("686868"));
    QCOMPARE(bench.lastBody(u"private/api/confirmOTP"_qs).value(u"sessionToConfirmed").toString(),
             QStringLiteral("session-final-2"));
    QCOMPARE(bench.topName(), QStringLiteral("/success_page"));
    QVERIFY(FlowBench::waitUntil([&] {
        return bench.events().contains(QStringLiteral(R"(REGISTER_eKYC_CONFIRM_OTP {"dataArray": []})"));
    }));
}

void TestEKycOTPNotifier::finalConfirmationFailureLeavesTheScreenUsable()
{
    FlowBench bench(QStringLiteral("flow-failures.json"));
    reachOtp(bench);
    // A stored value without a new session is enough for this scenario's final request to fail
    // with the HTML 500 answer.
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-failures"));
    confirm(bench, QStringLiteral("500500"), true);
    auto &holder = bench.holder<EKycOTPNotifier>();
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(holder.otp, QStringLiteral("500500"));
    // Same toast as the first confirmation's HTML 500 row.
    QCOMPARE(bench.toasts(), QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"});
    QCOMPARE(bench.topName(), QStringLiteral("EKycOtp"));
}

// Three wrong codes and three resends at the first OTP; the final OTP the server sends later starts
// from nothing: its first wrong code and its first resend are only its first.
void TestEKycOTPNotifier::eachOtpScreenHasItsOwnCounts()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    reachOtp(bench);
    auto &holder = bench.holder<EKycOTPNotifier>();
    auto &stepOne = bench.holder<EKycStepOneNotifier>();
    // Three wrong codes and three resends, one after another; none of these reaches the fourth,
    // which would send the flow back.
    for (int i = 1; i <= 3; ++i) {
        confirm(bench, QStringLiteral("000000"));
        waitForTask(stepOne.resendOtp(bench.context()));
    }
    QCOMPARE(holder.wrongOtpCount, 3);
    QCOMPARE(holder.resendOtpCount, 3);
    // The fourth code is correct, so the limit is never hit and the flow moves on.
    confirm(bench, QStringLiteral("123456"));
    QCOMPARE(bench.topName(), QStringLiteral("/step_four_point_one"));

    reachFinalOtp(bench);
    // Kept to prove that later calls neither replace nor pop this screen.
    Page *finalOtp = bench.topPage();
    // The final screen's first wrong code counts as 1, not 4.
    confirm(bench, QStringLiteral("000000"), true);
    QCOMPARE(holder.wrongOtpCount, 1);
    QCOMPARE(bench.topPage(), finalOtp);
    // Counts registerOTP requests before the resend, so exactly one new request can be checked.
    const qsizetype sent = bench.requests().filter(u"registerOTP"_qs).size();
    waitForTask(stepOne.resendOtpStepFour(bench.context()));
    QCOMPARE(bench.requests().filter(u"registerOTP"_qs).size(), sent + 1);
    QCOMPARE(holder.resendOtpCount, 1);
    QCOMPARE(bench.topPage(), finalOtp);
    // No tooMany toast, although the first screen had used three resends.
    QVERIFY(!bench.toasts().contains(tooMany));
}

// "Quay lại" while the first confirmation runs, then a new OTP screen whose own confirmation runs when
// the old answer (a refusal) arrives: the new screen keeps its code, its busy look and its counts.
void TestEKycOTPNotifier::firstAnswerAfterBackLeavesTheNewScreenAlone()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    reachOtp(bench);
    auto &holder = bench.holder<EKycOTPNotifier>();
    holder.setOtp(QStringLiteral("900900"));
    // The task is kept without waiting, so the confirmation stays in flight.
    auto old = holder.stepOneConfirmOTP(bench.context());
    QVERIFY(holder.isLoading);
    auto *firstScreen = qobject_cast<EKycOtp *>(bench.topPage());
    QVERIFY(firstScreen);
    // Going back while the request runs.
    QVERIFY(tap(firstScreen->backButton()));
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"/step_one"; }));

    // A new submit opens a fresh OTP screen, and its own confirmation starts before the old answer
    // comes back.
    bench.holder<EKycStepOneNotifier>().onSubmit(bench.context());
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
    Page *newScreen = bench.topPage();
    holder.setOtp(QStringLiteral("902902"));
    auto current = holder.stepOneConfirmOTP(bench.context());

    // Lets the old refusal arrive now: the new screen must stay busy, keep its code, count no
    // wrong code and remain on top.
    waitForTask(std::move(old));
    QTest::qWait(50);
    QCOMPARE(holder.isLoading, true);
    QCOMPARE(holder.otp, QStringLiteral("902902"));
    QCOMPARE(holder.wrongOtpCount, 0);
    QCOMPARE(bench.topPage(), newScreen);

    // Only the current confirmation's refusal counts, making the wrong-code count 1.
    waitForTask(std::move(current));
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(holder.wrongOtpCount, 1);
}

// The host replaces the final OTP's screen while the confirmation runs; the account is opened all the
// same, so the success screen, its event and its result follow.
void TestEKycOTPNotifier::finalSuccessAfterItsScreenIsGoneCompletesTheFlow()
{
    FlowBench bench(QStringLiteral("otp-limits.json"));
    reachOtp(bench);
    reachFinalOtp(bench);
    auto &holder = bench.holder<EKycOTPNotifier>();
    holder.setOtp(QStringLiteral("777777"));
    // Starts the final confirmation and keeps it pending.
    auto confirming = holder.stepFourConfirmOTP(bench.context());
    // Replaces the final OTP screen while the request runs.
    NavigatorHelper::pushReplacementNamed(bench.context(), QStringLiteral("/step_one"));
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"/step_one"; }));

    waitForTask(std::move(confirming));
    // The success page is still pushed, from step one, once the answer arrives.
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"/success_page"; }));
    // The routing history also ends with the success page.
    QCOMPARE(NavigatorHelper::routingHistory().last(), QStringLiteral("/success_page"));
    QCOMPARE(holder.finishResponseModel().data.accountNumber, QStringLiteral("777777"));
    QCOMPARE(holder.isLoading, false);
    QVERIFY(FlowBench::waitUntil([&] {
        return bench.events().contains(QStringLiteral(R"(REGISTER_eKYC_CONFIRM_OTP {"dataArray": []})"));
    }));
}

// QTEST_MAIN rather than GUILESS: these tests create and show widgets.
QTEST_MAIN(TestEKycOTPNotifier)
#include "tst_ekycotpnotifier.moc"
