#include "FakeClock.h"
#include "FlowBench.h"
#include "UiActions.h"

#include "components/EKycAlertDialog.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "flow/otp/EKycOTPEditText.h"
#include "flow/otp/EKycOTPEditTexts.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/otp/EKycOtp.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace ekyc;
using namespace ekyc::test;

// The OTP screen driven like a customer does: typing into the boxes, deleting, tapping a box, pasting,
// the count-down on a fake clock, resend and back.
class TestEKycOtp final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxOneHasTheFocusAtFirst();
    void typingWalksRightAndEnablesContinue();
    void tappingABoxGoesToTheFirstEmptyOne_data();
    void tappingABoxGoesToTheFirstEmptyOne();
    void deletingBox3GoesBackToIt();
    void deletingFromBox6WalksLeft();
    void dragFromABoxTakesNoFocus();
    void pasteKeepsOneDigit_data();
    void pasteKeepsOneDigit();
    void countDownThenResend();
    void resendAfterTheLimitClosesTheScreen();
    void backClearsTheCountersAndCloses();
    void noWayBackWhileTheFinalCodeIsConfirmed();
    void lateResendAfterBackLeavesTheNewScreenAlone_data();
    void lateResendAfterBackLeavesTheNewScreenAlone();
    void destinationText_data();
    void destinationText();
    void aDroppedCodeEmptiesTheBoxes_data();
    void aDroppedCodeEmptiesTheBoxes();

private:
    // The first OTP's screen of `phone`'s registration against `scenario`, its count-down on a fake clock.
    void openOtp(const QString &scenario, const QString &phone);
    EKycOTPEditTexts *boxes() const { return m_page->boxes(); }
    EKycOTPEditText *box(int number) const { return boxes()->box(number - 1); }
    int focusedBox() const;
    // Types through the module's window, as the keyboard does: into whatever holds the focus.
    void type(const QString &digits);
    // A turn of the event loop, as between two keys of a keyboard, or for what must not happen to
    // have its chance.
    void settle() { QTest::qWait(20); }
    // Opens an OTP screen the way the flow does: step one's answer, or "Xác nhận" on the terms page
    // (which stays below the final OTP's screen).
    void reachOtp(bool finalMode);

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FlowBench> m_bench;
    EKycOtp *m_page = nullptr;
};

void TestEKycOtp::init()
{
    openOtp(QStringLiteral("otp-limits.json"), QStringLiteral("0912345678"));
}

void TestEKycOtp::openOtp(const QString &scenario, const QString &phone)
{
    m_bench.reset();
    m_clock.reset();
    m_bench = std::make_unique<FlowBench>(scenario);
    m_bench->open(QStringLiteral("/step_one"));
    auto &stepOne = m_bench->holder<EKycStepOneNotifier>();
    stepOne.setPhoneNumber(phone);
    stepOne.setIdNumber(QStringLiteral("001099012345"));
    stepOne.onSubmit(m_bench->context());
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"EKycOtp"; }));
    // The count-down runs on a fake clock from here on: close the real-clock screen, open a new one.
    m_bench->navigator().pop();
    m_clock = std::make_unique<FakeClock>();
    m_page = qobject_cast<EKycOtp *>(m_bench->open(QStringLiteral("/otp_step_one")));
    QVERIFY(m_page);
    // Ready for the keyboard: box 1 has the focus.
    QTRY_COMPARE(focusedBox(), 1);
}

void TestEKycOtp::cleanup()
{
    m_bench.reset();
    m_clock.reset();
}

int TestEKycOtp::focusedBox() const
{
    for (int i = 1; i <= EKycOTPEditTexts::boxCount; ++i)
        if (box(i)->hasFocus())
            return i;
    return 0;
}

void TestEKycOtp::type(const QString &digits)
{
    for (const QChar digit : digits) {
        typeText(m_page, QString(digit));
        settle();
    }
}

void TestEKycOtp::boxOneHasTheFocusAtFirst()
{
    QCOMPARE(focusedBox(), 1);
    QCOMPARE(m_page->continueButton()->isEnable(), false);
}

void TestEKycOtp::typingWalksRightAndEnablesContinue()
{
    type(QStringLiteral("123"));
    QCOMPARE(box(1)->text(), QStringLiteral("1"));
    QCOMPARE(box(3)->text(), QStringLiteral("3"));
    QCOMPARE(focusedBox(), 4);
    type(QStringLiteral("456"));
    QCOMPARE(focusedBox(), 6);
    auto &otp = m_bench->holder<EKycOTPNotifier>();
    QCOMPARE(otp.otp, QStringLiteral("123456"));
    QCOMPARE(otp.otpComplete, true);
    QTRY_COMPARE(m_page->continueButton()->isEnable(), true);
    // The code is never printed.
    QCOMPARE(m_bench->console().filter(QStringLiteral("OTP: ")), QStringList());
}

void TestEKycOtp::tappingABoxGoesToTheFirstEmptyOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tapped");
    QTest::addColumn<int>("focused");
    QTest::newRow("3 typed, tap 6") << "123" << 6 << 4;
    QTest::newRow("3 typed, tap 1") << "123" << 1 << 4;
    QTest::newRow("6 typed, tap 2") << "123456" << 2 << 6;
    QTest::newRow("none typed, tap 5") << "" << 5 << 1;
}

void TestEKycOtp::tappingABoxGoesToTheFirstEmptyOne()
{
    QFETCH(QString, typed);
    QFETCH(int, tapped);
    QFETCH(int, focused);
    type(typed);
    QVERIFY(tap(box(tapped)));
    QTRY_COMPARE(focusedBox(), focused);
}

void TestEKycOtp::deletingBox3GoesBackToIt()
{
    type(QStringLiteral("123"));
    // Straight to box 3: a tap there sends the focus on to the first empty box, so no finger holds it.
    QTest::keyClick(box(3), Qt::Key_End);
    QTest::keyClick(box(3), Qt::Key_Backspace);
    QCOMPARE(box(3)->text(), QString());
    QCOMPARE(m_bench->holder<EKycOTPNotifier>().otp, QStringLiteral("12"));
    // Box 2 got the focus, and the redirect sent it straight on to the first empty box.
    QTRY_COMPARE(focusedBox(), 3);
}

void TestEKycOtp::deletingFromBox6WalksLeft()
{
    type(QStringLiteral("123456"));
    pressKey(m_page, Qt::Key_Backspace);
    QVERIFY(boxes()->isDeleting());
    QTRY_COMPARE(focusedBox(), 5);
    QTRY_COMPARE(box(5)->cursorPosition(), 1);
    pressKey(m_page, Qt::Key_Backspace);
    QTRY_COMPARE(focusedBox(), 4);
    QTRY_COMPARE(box(4)->cursorPosition(), 1);
    QCOMPARE(m_bench->holder<EKycOTPNotifier>().otp, QStringLiteral("1234"));
    // While deleting, a tapped box keeps the focus: box 5 takes a digit, box 6 the last one, which
    // ends the deleting.
    QVERIFY(tap(box(5)));
    QTRY_COMPARE(focusedBox(), 5);
    type(QStringLiteral("5"));
    QCOMPARE(focusedBox(), 6);
    type(QStringLiteral("9"));
    QVERIFY(!boxes()->isDeleting());
    QCOMPARE(m_bench->holder<EKycOTPNotifier>().otp, QStringLiteral("123459"));
}

// While deleting, a drag that starts on another box, resting first, leaves the focus where it was;
// a tap there moves it.
void TestEKycOtp::dragFromABoxTakesNoFocus()
{
    type(QStringLiteral("123456"));
    pressKey(m_page, Qt::Key_Backspace);
    pressKey(m_page, Qt::Key_Backspace);
    QTRY_COMPARE(focusedBox(), 4);
    const QPoint from = box(2)->rect().center();
    dragAt(box(2), from, from + QPoint(0, 120), 600);
    settle();
    QCOMPARE(focusedBox(), 4);
    QVERIFY(tap(box(2)));
    QTRY_COMPARE(focusedBox(), 2);
}

void TestEKycOtp::pasteKeepsOneDigit_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("box1");
    QTest::addColumn<int>("focused");
    QTest::newRow("six digits") << "123456" << "1" << 2;
    QTest::newRow("junk") << "ab-1" << "" << 1;
}

void TestEKycOtp::pasteKeepsOneDigit()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, box1);
    QFETCH(int, focused);
    QApplication::clipboard()->setText(clipboard);
    pressKey(m_page, QKeySequence::Paste);
    settle();
    QTRY_COMPARE(box(1)->text(), box1);
    QTRY_COMPARE(m_bench->holder<EKycOTPNotifier>().otp, box1);
    QTRY_COMPARE(focusedBox(), focused);
}

void TestEKycOtp::countDownThenResend()
{
    auto line = [&] { return m_page->countDownText()->text(); };
    QVERIFY(line().contains(u" 180 "));
    m_clock->advance(1000);
    QTRY_VERIFY(line().contains(u" 179 "));
    m_clock->advance(179'000);
    QTRY_VERIFY(line().contains(u" 0 "));
    QVERIFY(!m_page->canResend());
    QVERIFY(m_page->resendButton()->styleSheet().contains(u"#6d767e"));

    // A tap on the inactive link does nothing.
    const qsizetype registered = m_bench->requests().filter(u"/register"_qs).size();
    QVERIFY(tap(m_page->resendButton()));
    settle();
    QCOMPARE(m_bench->requests().filter(u"/register"_qs).size(), registered);

    m_clock->advance(1000);
    QTRY_VERIFY(m_page->canResend());
    QTRY_VERIFY(m_page->resendButton()->styleSheet().contains(AppConfig::instance().getColor().name()));
    QVERIFY(tap(m_page->resendButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->requests().filter(u"/register"_qs).size() == registered + 1; }));
    QVERIFY(!m_page->canResend());
    QVERIFY(line().contains(u" 180 "));
    m_clock->advance(2000);
    QTRY_VERIFY(line().contains(u" 178 "));
}

void TestEKycOtp::resendAfterTheLimitClosesTheScreen()
{
    m_bench->holder<EKycOTPNotifier>().resendOtpCount = EKycOTPNotifier::limit;
    m_clock->advance(181'000);
    QTRY_VERIFY(m_page->canResend());
    const qsizetype registered = m_bench->requests().filter(u"/register"_qs).size();
    QVERIFY(tap(m_page->resendButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/step_one"; }));
    QCOMPARE(m_bench->requests().filter(u"/register"_qs).size(), registered);
    QCOMPARE(m_bench->toasts(), QStringList{"error: " + EKycOTPNotifier::tooManyTimesText});
    // The closed screen's count-down is gone with it.
    m_clock->advance(5000);
}

void TestEKycOtp::backClearsTheCountersAndCloses()
{
    auto &otp = m_bench->holder<EKycOTPNotifier>();
    otp.wrongOtpCount = 2;
    otp.resendOtpCount = 3;
    type(QStringLiteral("12"));
    QVERIFY(tap(m_page->backButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/step_one"; }));
    QCOMPARE(otp.wrongOtpCount, 0);
    QCOMPARE(otp.resendOtpCount, 0);
    QCOMPARE(otp.otp, QString());
    QCOMPARE(m_clock->pendingCount() <= 1, true);
}

// The final answer may be the opened account: neither "Quay lại" nor the system back leaves the screen
// while it is awaited, and the success screen follows.
void TestEKycOtp::noWayBackWhileTheFinalCodeIsConfirmed()
{
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-otp"));
    m_bench->holder<EKycStepOneNotifier>().setSessionToConfirmed(QStringLiteral("session-final-2"));
    NavigatorHelper::pushNamed(m_bench->context(), QStringLiteral("/otp_step_four"));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topPage() != m_page; }));
    m_page = qobject_cast<EKycOtp *>(m_bench->topPage());
    QVERIFY(m_page);
    QTRY_COMPARE(focusedBox(), 1);
    type(QStringLiteral("777777"));
    QVERIFY(tap(m_page->continueButton()));
    auto &otp = m_bench->holder<EKycOTPNotifier>();
    QVERIFY(otp.isLoading);

    QVERIFY(tap(m_page->backButton()));
    settle();
    QVERIFY(!m_bench->shell().back());
    pressKey(m_page, Qt::Key_Escape);
    settle();
    QCOMPARE(m_bench->topPage(), m_page);
    QVERIFY(otp.isLoading);

    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/success_page"; }));
    QVERIFY(FlowBench::waitUntil([&] {
        return m_bench->events().contains(QStringLiteral(R"(REGISTER_eKYC_CONFIRM_OTP {"dataArray": []})"));
    }));
}

void TestEKycOtp::reachOtp(bool finalMode)
{
    const QPointer<Page> before = m_bench->topPage();
    if (finalMode) {
        auto *terms = qobject_cast<EKycStepFourConfirm *>(m_bench->topPage());
        if (!terms) {
            terms = new EKycStepFourConfirm;
            m_bench->navigator().push(terms);
        }
        auto *confirm = terms->findChild<QWidget *>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QTRY_VERIFY(isOnScreen(confirm));
        tapAt(confirm->window(), confirm->mapTo(confirm->window(), confirm->rect().center()));
    } else {
        m_bench->holder<EKycStepOneNotifier>().onSubmit(m_bench->context());
    }
    QVERIFY(FlowBench::waitUntil([&] {
        return m_bench->topPage() != before && qobject_cast<EKycOtp *>(m_bench->topPage());
    }));
    m_page = qobject_cast<EKycOtp *>(m_bench->topPage());
    QTRY_COMPARE(focusedBox(), 1);
}

void TestEKycOtp::lateResendAfterBackLeavesTheNewScreenAlone_data()
{
    QTest::addColumn<bool>("finalMode");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("newSession");
    QTest::addColumn<QString>("confirmedTo");
    QTest::addColumn<QString>("confirmedEvent");
    QTest::newRow("first OTP") << false << "POST user-api/lead-auth/public/api/register" << "session-again"
                               << "/step_two" << "REGISTER_eKYC_OTP";
    QTest::newRow("final OTP") << true << "POST user-api/lead-auth/private/api/registerOTP" << "session-final-again"
                               << "/success_page" << "REGISTER_eKYC_CONFIRM_OTP";
}

// "Gửi lại mã OTP", then back while the resend runs, then a new OTP screen with its own code: the
// resend's answer, when it comes, leaves the new screen's confirmation value, so its code is accepted,
// and reports no resend.
void TestEKycOtp::lateResendAfterBackLeavesTheNewScreenAlone()
{
    QFETCH(bool, finalMode);
    QFETCH(QString, route);
    QFETCH(QString, newSession);
    QFETCH(QString, confirmedTo);
    QFETCH(QString, confirmedEvent);
    m_bench.reset();
    m_bench = std::make_unique<FlowBench>(QStringLiteral("late-answers.json"));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-late"));
    m_bench->open(QStringLiteral("/step_one"));
    auto &stepOne = m_bench->holder<EKycStepOneNotifier>();
    stepOne.setPhoneNumber(QStringLiteral("0912345678"));
    stepOne.setIdNumber(QStringLiteral("001099012345"));
    reachOtp(false);
    if (finalMode)
        reachOtp(true);

    m_clock->advance(181'000);
    QTRY_VERIFY(m_page->canResend());
    const qsizetype sent = m_bench->requests().count(route);
    QVERIFY(tap(m_page->resendButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->requests().count(route) == sent + 1; }));
    const QPointer<EKycOtp> left = m_page;
    pressBack(m_page);
    QVERIFY(FlowBench::waitUntil([&] { return !left; }));

    reachOtp(finalMode);
    EKycOtp *shown = m_page;
    QCOMPARE(stepOne.sessionToConfirmed(), newSession);
    QVERIFY(FlowBench::waitUntil([&] { return !m_bench->console().filter(QStringLiteral("late-resend")).isEmpty(); }));
    QCOMPARE(m_bench->topPage(), shown);
    QCOMPARE(stepOne.sessionToConfirmed(), newSession);

    // The scenario accepts a code only with the newest confirmation value.
    type(QStringLiteral("123456"));
    QVERIFY(tap(m_page->continueButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == confirmedTo; }));
    // Events reach the host in the order sent: the confirmation's came, so would the resend's have.
    QVERIFY(FlowBench::waitUntil([&] { return !m_bench->events().filter(confirmedEvent + u' ').isEmpty(); }));
    QCOMPARE(m_bench->events().filter(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND")), QStringList());
}

void TestEKycOtp::destinationText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("single");
    QTest::newRow("LEAD-01") << "LEAD-01" << true;
    QTest::newRow("LEAD-09") << "LEAD-09" << false;
}

void TestEKycOtp::destinationText()
{
    QFETCH(QString, code);
    QFETCH(bool, single);
    const QString html = EKycOtp::destinationHtml(code, QStringLiteral("0912345678"));
    QTextDocument document;
    document.setHtml(html);
    const QString text = document.toPlainText();
    if (single) {
        QCOMPARE(text, QStringLiteral("Mã OTP đã được gửi về số điện thoại 0912345678 Vui lòng nhập để tiếp tục"));
    } else {
        QVERIFY(text.startsWith(QStringLiteral("Quý khách đã có thông tin đăng ký ở Halvern với số điện thoại ")));
        QCOMPARE(text.count(QStringLiteral("0912345678")), 2);
        QVERIFY(text.endsWith(QStringLiteral("vui lòng tới chi nhánh gần nhất để được hỗ trợ")));
        QCOMPARE(html.count(u"<b>"), 2);
    }
}

void TestEKycOtp::aDroppedCodeEmptiesTheBoxes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("already a customer (LEAD-04)") << "444444" << true;
    QTest::newRow("a wrong code") << "000000" << false;
}

// The holder drops the code once the server has answered it: the boxes are emptied with it, the
// focus is in box 1 once any dialog has closed, and the next code, typed at once, is the one sent.
void TestEKycOtp::aDroppedCodeEmptiesTheBoxes()
{
    QFETCH(QString, code);
    QFETCH(bool, dialog);
    openOtp(dialog ? QStringLiteral("lead-codes.json") : QStringLiteral("otp-limits.json"),
            dialog ? QStringLiteral("0900000001") : QStringLiteral("0912345678"));
    auto &otp = m_bench->holder<EKycOTPNotifier>();
    type(code);
    QVERIFY(tap(m_page->continueButton()));
    QVERIFY(FlowBench::waitUntil([&] { return otp.otp.isEmpty() && !otp.isLoading; }));
    if (dialog) {
        QVERIFY(FlowBench::waitUntil([&] { return m_bench->dialog() != nullptr; }));
        QVERIFY(tap(m_bench->dialog()->buttons().first()));
        QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"EKycOtp"; }));
    }
    for (int i = 1; i <= EKycOTPEditTexts::boxCount; ++i)
        QTRY_COMPARE(box(i)->text(), QString());
    QTRY_COMPARE(boxes()->code(), QString());

    QTRY_COMPARE(focusedBox(), 1);
    type(QStringLiteral("123456"));
    QCOMPARE(otp.otp, QStringLiteral("123456"));
    QVERIFY(tap(m_page->continueButton()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->requests().filter(u"confirmOTP"_qs).size() == 2; }));
    QCOMPARE(m_bench->lastBody(QStringLiteral("confirmOTP")).value("otp").toString(), QStringLiteral("123456"));
    QCOMPARE(m_bench->toasts().filter(EKycOTPNotifier::otpLengthText), QStringList());
}

QTEST_MAIN(TestEKycOtp)
#include "tst_ekycotp.moc"
