/*
 * Drives the step-one page through a FlowBench that opens routes, exposes the page's notifier
 * holder and records host calls, sent requests and console lines. Each test builds its own bench
 * on the stack, acts through taps and typed keys, then checks the holder, the visible labels or
 * the host traffic. Rebuilds and answers arrive asynchronously, so the checks wait with QTRY or
 * FlowBench::waitUntil. The platform is a process-wide setting that backArrow changes, so cleanup
 * sets Android back after every test.
 */
#include "FlowBench.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/EKycButtonAction.h"
#include "components/EKycEditText.h"
#include "components/EKycEditTextPhoneNumber.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "flow/step_one/EKycStepOne.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Platform.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Searches every QLabel under root at any depth and counts only visible ones with exactly that
// text, so a hidden label that still holds the error does not pass.
bool shows(QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

} // namespace

// Step one driven like a customer: typing, leaving a field, the busy button, the configuration pulled
// at each opening, and the back arrow on both platforms.
class TestEKycStepOne final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void typingReachesTheHolder();
    void leavingABadPhoneShowsItsError();
    void focusMovedFromABadPhoneStays_data();
    void focusMovedFromABadPhoneStays();
    void submitShowsTheIdErrorUnderTheField();
    void busyWhileRegistering();
    void configurationPull_data();
    void configurationPull();
    void backArrow_data();
    void backArrow();
};

// Qt Test calls this after each test function and after each data row, so an iOS row of backArrow
// cannot carry its platform into the next row or test.
void TestEKycStepOne::cleanup()
{
    Platform::set(Platform::Android);
}

void TestEKycStepOne::typingReachesTheHolder()
{
    // A local bench, so each test's pages and host state go away when the test returns.
    FlowBench bench(QStringLiteral("happy-path.json"));
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    QVERIFY(page);
    auto &holder = bench.holder<EKycStepOneNotifier>();
    QLineEdit *phone = page->phoneField()->input()->lineEdit();
    QVERIFY(tap(phone));
    // Nine digits: the holder is read at once with a plain compare, and the counter reports one
    // digit still allowed out of ten.
    typeText(phone, QStringLiteral("091234567"));
    QCOMPARE(holder.phone, QStringLiteral("091234567"));
    QCOMPARE(page->phoneField()->counterText(), QStringLiteral("Còn lại 1/10 số"));
    typeText(phone, QStringLiteral("8"));
    // At ten digits the page rebuilds the field, so the holder and the shown text are waited for
    // instead of read at once.
    QTRY_COMPARE(holder.phone, QStringLiteral("0912345678"));
    QTRY_COMPARE(page->phoneField()->text(), QStringLiteral("0912345678"));

    QLineEdit *id = page->idField()->input()->lineEdit();
    QVERIFY(tap(id));
    // Thirteen characters are typed; the expected value is the first twelve, the thirteenth
    // dropped.
    typeText(id, QStringLiteral("0010990123456"));
    // At most 12 characters get in.
    QTRY_COMPARE(holder.idNumber, QStringLiteral("001099012345"));
    QTRY_COMPARE(page->idField()->text(), QStringLiteral("001099012345"));
}

void TestEKycStepOne::leavingABadPhoneShowsItsError()
{
    FlowBench bench(QStringLiteral("happy-path.json"));
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    QLineEdit *phone = page->phoneField()->input()->lineEdit();
    QVERIFY(tap(phone));
    // Nine digits: at ten the page rebuilds the field, which gives up the focus without a word.
    typeText(phone, QStringLiteral("191234567"));
    // Tapping the ID field takes the focus from the phone field, and that focus loss is what the
    // error check relies on.
    QVERIFY(tap(page->idField()->input()->lineEdit()));
    // The error must reach both the holder and a visible label, since the page could set one
    // without drawing the other.
    QTRY_COMPARE(bench.holder<EKycStepOneNotifier>().phoneError, EKycStepOneNotifier::phoneErrorText);
    QTRY_VERIFY(shows(page, EKycStepOneNotifier::phoneErrorText));
}

void TestEKycStepOne::focusMovedFromABadPhoneStays_data()
{
    // The same focus move is made by a mouse tap and by the accessible setFocus action, so both
    // paths are held to the same result.
    QTest::addColumn<bool>("byReader");
    QTest::newRow("a tap") << false;
    QTest::newRow("a screen reader's focus") << true;
}

// The phone field left with a wrong number is shown again with its error: the ID field the customer
// moved to keeps the focus (and the keyboard), and her next key goes into it.
void TestEKycStepOne::focusMovedFromABadPhoneStays()
{
    QFETCH(bool, byReader);
    FlowBench bench(QStringLiteral("happy-path.json"));
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    QLineEdit *phone = page->phoneField()->input()->lineEdit();
    QLineEdit *id = page->idField()->input()->lineEdit();
    QVERIFY(tap(phone));
    typeText(phone, QStringLiteral("191234567"));
    // The reader object lives only for this branch; the focus change goes through the ID field's
    // accessible action interface instead of a mouse event.
    if (byReader) {
        ScreenReader reader;
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(id);
        // Checking both pointers makes a missing action interface fail the test instead of
        // crashing it.
        QVERIFY(field && field->actionInterface());
        field->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY(shows(page, EKycStepOneNotifier::phoneErrorText));
    } else {
        QVERIFY(tap(id));
        QTRY_VERIFY(shows(page, EKycStepOneNotifier::phoneErrorText));
    }
    // The error redraw of the phone field must not pull the focus back to it.
    QVERIFY(id->hasFocus());
    // The key is sent to the page, not to the ID field, so it lands wherever the focus really is;
    // the two compares then prove it reached the ID field and its holder.
    typeText(page, QStringLiteral("0"));
    QCOMPARE(id->text(), QStringLiteral("0"));
    QCOMPARE(bench.holder<EKycStepOneNotifier>().idNumber, QStringLiteral("0"));
}

void TestEKycStepOne::submitShowsTheIdErrorUnderTheField()
{
    FlowBench bench(QStringLiteral("happy-path.json"));
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    // Values are set straight on the holder, skipping typing; the ID has ten digits, which the
    // page must reject on submit.
    bench.holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
    bench.holder<EKycStepOneNotifier>().setIdNumber(QStringLiteral("0010990123"));
    QVERIFY(tap(page->continueButton()));
    QTRY_VERIFY(shows(page, EKycStepOneNotifier::idErrorText));
    // Room for a wrong request to arrive.
    QTest::qWait(20);
    // Any sent request path containing "register" would mean the submit got past the ID check.
    QCOMPARE(bench.requests().filter(u"register"_qs), QStringList());
}

void TestEKycStepOne::busyWhileRegistering()
{
    FlowBench bench(QStringLiteral("flow-failures.json"));
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    bench.holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0900000408"));
    bench.holder<EKycStepOneNotifier>().setIdNumber(QStringLiteral("001099012345"));
    QVERIFY(tap(page->continueButton()));
    // The loading state appears only once the first tap has started the registration.
    QVERIFY(FlowBench::waitUntil([&] { return page->continueButton()->isLoading(); }));
    // Taps on the busy button send nothing more.
    QVERIFY(tap(page->continueButton()));
    // This wait gets 6000 ms, longer than the other waits in this file.
    QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }, 6000));
    // One register request in all, across both taps.
    QCOMPARE(bench.requests().filter(u"register"_qs).size(), 1);
}

void TestEKycStepOne::configurationPull_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("holderPartner");
    QTest::addColumn<QString>("configPartner");
    QTest::addColumn<QString>("ratio");
    // A partner code is stored in both the holder and the config; the ratio stays absent.
    QTest::newRow("partner P1") << R"({"partner_code":"P1"})" << "P1" << "P1" << "absent";
    // A whole-number ratio is stored as 3; the holder's partner becomes empty and the config's
    // absent.
    QTest::newRow("no partner, whole ratio") << R"({"logo_ratio":3})" << "" << "absent" << "3";
    // A ratio sent as the text "3" ends up read back as 1, while the partner is stored.
    QTest::newRow("ratio as text") << R"({"partner_code":"P2","logo_ratio":"3"})" << "P2" << "P2" << "1";
    // Both failing rows leave the seeded "before" in the holder and the config.
    QTest::newRow("not JSON: nothing stored") << "not json" << "before" << "before" << "absent";
    QTest::newRow("wrong type: nothing stored") << R"({"partner_code":"P3","color":5})" << "before" << "before"
                                                << "absent";
}

void TestEKycStepOne::configurationPull()
{
    QFETCH(QString, answer);
    QFETCH(QString, holderPartner);
    QFETCH(QString, configPartner);
    QFETCH(QString, ratio);
    FlowBench bench(QStringLiteral("happy-path.json"));
    // The host's reply to set_config is set before the page opens, because the pull runs as the
    // page opens.
    bench.host().answer(QStringLiteral("config"), QStringLiteral("set_config"), answer);
    bench.holder<EKycStepOneNotifier>().setPartnerCode(QStringLiteral("before"));
    // Seeds "before" where partnerCode reads it and "key" where kroTokenKey reads it, so a pull
    // that stores can be told from one that does not.
    AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("before"), {}, {}, {}, QStringLiteral("kro"),
                                    QStringLiteral("key"), QStringLiteral("csrf"), {});
    bench.open(QStringLiteral("/step_one"));
    // Waits until the page has actually called the config channel at least once.
    QVERIFY(FlowBench::waitUntil([&] { return !bench.host().calls(QStringLiteral("config")).isEmpty(); }));
    // Room for an answer that must not be stored to land; one that is stored is waited for.
    QTest::qWait(20);
    const AppConfig &config = AppConfig::instance();
    QTRY_COMPARE(bench.holder<EKycStepOneNotifier>().partnerCode, holderPartner);
    QTRY_COMPARE(config.partnerCode().value_or(QStringLiteral("absent")), configPartner);
    QTRY_COMPARE(config.logoRatio() ? QString::number(*config.logoRatio()) : QStringLiteral("absent"), ratio);
    // Rows whose holder keeps "before" are exactly the ones where nothing is stored.
    const bool stored = holderPartner != u"before";
    // A stored pull clears the back-office settings.
    QTRY_COMPARE(config.kroTokenKey().value_or(QString()), stored ? QString() : QStringLiteral("key"));
    // The pull must log its start line with its version.
    QVERIFY(bench.console().contains(QStringLiteral("EKYC SET-CONFIG start version 1.0.4")));
    // The pull, stored or not, leaves the page where it is.
    QCOMPARE(bench.topName(), QStringLiteral("/step_one"));
}

void TestEKycStepOne::backArrow_data()
{
    QTest::addColumn<bool>("ios");
    QTest::addColumn<QString>("answer"); // "error" for a platform error
    QTest::addColumn<int>("closeCalls");
    QTest::addColumn<int>("dismissed");
    QTest::addColumn<QString>("top");
    // Android dismisses with no close call; iOS always calls close once, and only agreement
    // dismisses. Refusal still lands on "/", while a platform error stays on step one.
    QTest::newRow("Android") << false << "" << 0 << 1 << "/";
    QTest::newRow("iOS, host agrees") << true << "true" << 1 << 1 << "/";
    QTest::newRow("iOS, host refuses") << true << "false" << 1 << 0 << "/";
    QTest::newRow("iOS, host fails") << true << "error" << 1 << 0 << "/step_one";
}

void TestEKycStepOne::backArrow()
{
    QFETCH(bool, ios);
    QFETCH(QString, answer);
    QFETCH(int, closeCalls);
    QFETCH(int, dismissed);
    QFETCH(QString, top);
    // Set before the bench is built so the page is created for that platform.
    Platform::set(ios ? Platform::IOS : Platform::Android);
    FlowBench bench(QStringLiteral("happy-path.json"));
    // The "error" row makes the host throw a PlatformException instead of answering.
    if (answer == u"error")
        bench.host().answerError(QStringLiteral("close"), QStringLiteral("close"), PlatformException(QStringLiteral("E")));
    else
        bench.host().answer(QStringLiteral("close"), QStringLiteral("close"), answer);
    auto *page = qobject_cast<EKycStepOne *>(bench.open(QStringLiteral("/step_one")));
    QVERIFY(tap(page->stepIndicator()->backButton()));
    // Room for a wrong call, dismissal or page change to land; due ones are waited for.
    QTest::qWait(100);
    QTRY_COMPARE(bench.host().calls(QStringLiteral("close")).size(), closeCalls);
    const QList<MethodCall> calls = bench.host().calls(QStringLiteral("close"));
    // Only read the first call when one is expected; first() on an empty list is not allowed.
    if (closeCalls)
        QCOMPARE(calls.first().arguments.toDisplayString(), QStringLiteral("{data: EKyc Closing}"));
    QTRY_COMPARE(bench.host().dismissRequests(), dismissed);
    QTRY_COMPARE(bench.topName(), top);
}

QTEST_MAIN(TestEKycStepOne)
#include "tst_ekycstepone.moc"
