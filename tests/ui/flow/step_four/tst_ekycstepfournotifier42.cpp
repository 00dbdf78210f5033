// The step-4.2 half of EKycStepFourNotifier against the sandbox backend: the two loads in both
// orders, the checks, the body the backend receives, the referrer lookups, the final OTP request and
// the success event.
#include "ApiTestBench.h"
#include "FakeHost.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "components/EKycAlertDialog.h"
#include "core/AppData.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/AppShell.h"
#include "platform/FireAndForget.h"

#include <QPushButton>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// The body of a customer who wants the lead's card (the second offer) delivered home, with a virtual
// card, after the lead of lead-four-two.json: e-mail sent as the digital-banking one, referrer from
// the introducer.
const QString cardBody = QStringLiteral(
    R"({"answerQuestion":"Trường Kim Đồng","cardRegister":"VISA_DEBIT","daoCode":"12345","email":"",)"
    R"("emailRegisterTavi":"an.nguyen@example.com","isReceiveAtHome":true,"isRegisterCard":true,"isRegisterCardVirtual":true,)"
    R"("receiveAtHomeDetail":"Số 1 Phố Huế","receiveAtHomeDistrict":"Quận Ba Đình","receiveAtHomeDistrictCode":"001",)"
    R"("receiveAtHomeProvince":"Hà Nội","receiveAtHomeProvinceCode":"01","receiveAtHomeWards":"Phường Phúc Xá",)"
    R"("receiveAtHomeWardsCode":"00001","receiveCardBranchCode":"HN01","secretQuestion":"SQS","userNameRegisterTavi":"0912345678",)"
    R"("receiveCardBranchAddress":"Số 10 Phố Huế, Hà Nội","receiveCardBranchProvince":"Hà Nội","receiveCardBranchProvinceCode":"01",)"
    R"("receiveCardBranchDistrict":"","receiveCardBranchDistrictCode":"","receiveCardBranchName":"Chi nhánh Hà Nội"})");

// The same customer declining the card: no card, answer or delivery address, the branch kept.
const QString noCardBody = QStringLiteral(
    R"({"answerQuestion":"","cardRegister":"","daoCode":"12345","email":"",)"
    R"("emailRegisterTavi":"an.nguyen@example.com","isReceiveAtHome":false,"isRegisterCard":false,"isRegisterCardVirtual":false,)"
    R"("receiveAtHomeDetail":"","receiveAtHomeDistrict":"","receiveAtHomeDistrictCode":"",)"
    R"("receiveAtHomeProvince":"","receiveAtHomeProvinceCode":"","receiveAtHomeWards":"",)"
    R"("receiveAtHomeWardsCode":"","receiveCardBranchCode":"HN01","secretQuestion":"SQS","userNameRegisterTavi":"0912345678",)"
    R"("receiveCardBranchAddress":"Số 10 Phố Huế, Hà Nội","receiveCardBranchProvince":"Hà Nội","receiveCardBranchProvinceCode":"01",)"
    R"("receiveCardBranchDistrict":"","receiveCardBranchDistrictCode":"","receiveCardBranchName":"Chi nhánh Hà Nội"})");

// Builds the text of a host event with one single-key object in dataArray; for example
// eventText("card_active", "Yes") gives {"dataArray": [{"card_active": "Yes"}]}, and the
// two-argument arg fills %1 and %2 in one pass.
QString eventText(const QString &key, const QString &value)
{
    return QStringLiteral(R"({"dataArray": [{"%1": "%2"}]})").arg(key, value);
}

} // namespace

// Fixture whose tests share one sandbox, one bench, one fake host and the single notifier
// registered in the shell, so notifier and navigator state carry from one test function to the
// next; QtTest runs the private slots in declaration order, and several tests rely on what earlier
// ones left, such as the pushed step page or an existing request model.
class TestEKycStepFourNotifier42 final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    // Built from the sandbox in initTestCase; it supplies the shell, navigator and providers
    // through context(), and the toasts checked after a refused submit.
    std::unique_ptr<ApiTestBench> bench;
    // Records the calls the notifier makes to the host; events() filters them and tests clear them
    // before acting.
    std::unique_ptr<FakeHost> host;

    // These accessors look the objects up on every call instead of caching them, and holder()
    // always returns the notifier added in initTestCase.
    Navigator &navigator() { return bench->context().shell().navigator(); }
    Context context() { return Context::of(&navigator()); }
    EKycStepFourNotifier &holder() { return bench->context().shell().providers().get<EKycStepFourNotifier>(); }

    // Starts both loads at once, as the page does, and waits until the lead and the offers are in.
    [[nodiscard]] bool loadBoth()
    {
        EKycStepFourNotifier &h = holder();
        // Clearing the offers makes the size() == 2 wait pass only once this run's getListCards
        // reply has landed, not on offers left by an earlier call.
        h.cards.clear();
        // Neither task is awaited, so the lead and offers replies may land in either order, which
        // bothLoadOrdersPrefillTheRequest checks.
        fireAndForget(h.loadLeadInfo42(context()));
        fireAndForget(h.getListCards(context()));
        const bool loaded = QTest::qWaitFor([&h] { return h.isLoadedLeadInfo42 && h.cards.size() == 2; }, 5000);
        // The load looks the lead's referrer up on its own.
        const bool referrer = QTest::qWaitFor([&h] { return h.daoName == u"Trần Thị Bình"; }, 5000);
        // The warning tells which of the two 5000 ms waits timed out, since the returned bool
        // alone does not.
        if (!loaded || !referrer)
            qWarning("loaded %d, referrer %d", loaded, referrer);
        return loaded && referrer;
    }

    QList<MethodCall> events(const QString &name)
    {
        // Keeps, in recorded order, the calls filed under "event" whose method equals the given
        // event name.
        QList<MethodCall> found;
        for (const MethodCall &call : host->calls(QStringLiteral("event")))
            if (call.method == name)
                found << call;
        return found;
    }

    // Makes the loaded request pass every check.
    void completeCardChoice()
    {
        // After a load, openVirtualCard is -1 and isRegisterCardVirtual is unset, as the prefill
        // test asserts; both the index and the model flag are set here so every check passes and
        // each check row can break exactly one thing.
        holder().setOpenVirtualCard(0);
        holder().fourPointTwoRequestModel().isRegisterCardVirtual = true;
    }

private slots:
    void initTestCase()
    {
        // The sandbox serves the step-four-two.json fixture and must be running before the bench
        // is built on it.
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("step-four-two.json"));
        QVERIFY(sandbox->isRunning());
        bench = std::make_unique<ApiTestBench>(*sandbox);
        host = std::make_unique<FakeHost>();
        AppShell &shell = bench->context().shell();
        // The step-one notifier is registered too because finalOtpRequest reads
        // sessionToConfirmed() from it.
        shell.providers().add<EKycStepOneNotifier>();
        shell.providers().add<EKycStepFourNotifier>();
        ModuleRoutes().installInto(navigator());
        // The step page is pushed once for the whole run; later tests compare stack depth and the
        // top widget against it.
        NavigatorHelper::pushNamed(context(), QStringLiteral("/step_four_point_two"));
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-42"));
    }

    void cleanupTestCase()
    {
        // Only host and bench are released here; the sandbox goes when the fixture object is
        // destroyed.
        host.reset();
        bench.reset();
    }

    // The first load gets the offers before the lead, the later ones the lead before the offers:
    // either way the lead's card, which is offered, stays chosen and the lead fills the rest.
    void bothLoadOrdersPrefillTheRequest_data()
    {
        // Each row names which of "lead" and "offers" the change watcher must see first, and row
        // order matters because each row performs its own load.
        QTest::addColumn<QString>("firstToArrive");
        QTest::newRow("offers first") << "offers";
        QTest::newRow("lead first") << "lead";
    }
    void bothLoadOrdersPrefillTheRequest()
    {
        QFETCH(QString, firstToArrive);
        QStringList arrivals;
        EKycStepFourNotifier &h = holder();
        // The watcher records each arrival once, on the first change notification where it shows;
        // it captures local variables by reference, so it must be disconnected before they go out
        // of scope.
        const auto watching = connect(&h, &ChangeNotifier::changed, this, [&] {
            if (h.isLoadedLeadInfo42 && !arrivals.contains("lead"))
                arrivals << "lead";
            if (!h.cards.isEmpty() && !arrivals.contains("offers"))
                arrivals << "offers";
        });
        QVERIFY(loadBoth());
        // Disconnecting here keeps later change notifications, from this or other tests, from
        // reaching the dead locals.
        disconnect(watching);
        const FourPointTwoRequestModel &r = holder().fourPointTwoRequestModel();
        QCOMPARE(r.cardRegister, "VISA_DEBIT");
        QCOMPARE(r.daoCode, "12345");
        // The lead's referrer code is copied both into the request and into daoNumber, the value
        // getDAO looks up.
        QCOMPARE(holder().daoNumber, "12345");
        QCOMPARE(r.userNameRegisterTavi, "0912345678");
        QCOMPARE(holder().shouldEnableUserNameRegisterTavi, false);
        QCOMPARE(r.receiveAtHomeProvinceCode, "01");
        QCOMPARE(r.receiveAtHomeDetail, "Số 1 Phố Huế");
        // The virtual card stays unanswered after the load (index -1 below), which is why
        // completeCardChoice sets it.
        QCOMPARE(r.isRegisterCardVirtual, std::nullopt);
        QCOMPARE(holder().openPrimeCard, 0);
        QCOMPARE(holder().openVirtualCard, -1);
        QCOMPARE(holder().receiveCardAt, 0);
        QCOMPARE(holder().errorEmail, QString());
        // value(0) gives an empty string if nothing was recorded, so the comparison also fails
        // when no change notification fired.
        QCOMPARE(arrivals.value(0), firstToArrive);
    }

    void emailFormat_data()
    {
        // isEmailValid is static and needs no load; the rows show the address must be lower case,
        // have at least five characters before the @, one or two dot suffixes, and match the whole
        // string.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "an.nguyen@example.com" << true;
        QTest::newRow("five-letter local, two-letter domain") << "abcde@ab.vn" << true;
        QTest::newRow("two suffixes") << "abcde@bank.com.vn" << true;
        QTest::newRow("capital") << "Abcde@bank.vn" << false;
        QTest::newRow("four-letter local") << "abcd@bank.vn" << false;
        QTest::newRow("blank around") << " abcde@bank.vn" << false;
        QTest::newRow("trailing text after a valid address") << "abcde@bank.vn\nx" << false;
        QTest::newRow("three suffixes") << "abcde@bank.com.vn.xx" << false;
    }
    void emailFormat()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(EKycStepFourNotifier::isEmailValid(email), valid);
    }

    void userNameFormat_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("error");
        // Every non-empty rejection uses the one format text; only an empty name gets its own
        // text.
        const QString format = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
        QTest::newRow("empty") << "" << "Vui lòng nhập tên đăng nhập";
        QTest::newRow("five") << "abcde" << format;
        QTest::newRow("blank inside") << "abc def" << format;
        QTest::newRow("diacritic") << "nguyễnan" << format;
        // The row shows dots, underscores, hyphens, @ and digits are accepted, while blanks and
        // diacritics are not.
        QTest::newRow("signs") << "An.N_g-u@1" << "";
        // 50 characters passes and 51 fails, bounding the length at 6 to 50 from both sides with
        // the five-character row.
        QTest::newRow("fifty") << QString(50, u'a') << "";
        QTest::newRow("fifty-one") << QString(51, u'a') << format;
    }
    void userNameFormat()
    {
        QFETCH(QString, userName);
        QFETCH(QString, error);
        // Only the first row pays for a load; later rows reuse the request model, and the last
        // row's name stays in it until the next loadBoth refills it from the lead.
        if (!holder().hasFourPointTwoRequestModel())
            QVERIFY(loadBoth());
        holder().fourPointTwoRequestModel().userNameRegisterTavi = userName;
        // validateUsernameTAVI returns true exactly when the row expects no error text, and
        // errorUserName holds the text either way.
        QCOMPARE(holder().validateUsernameTAVI(), error.isEmpty());
        QCOMPARE(holder().errorUserName, error);
    }

    // Each row breaks the loaded (valid) request in one way and names the text or flag it raises.
    void checksBeforeSubmitting_data()
    {
        // change is a comma-separated list of key=value steps applied in order; expected names the
        // field to compare and its text, a flag to check, or "dialog".
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("debit card not answered") << "openPrimeCard=-1" << "errCardRegister=Quý khách vui lòng lựa chọn mở thẻ hoặc không";
        QTest::newRow("virtual card not answered") << "openVirtualCard=-1"
                                                   << "errorVirtualCard=Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không";
        QTest::newRow("no answer") << "answerQuestion=" << "errorAnswer=Vui lòng nhập câu trả lời";
        QTest::newRow("no delivery ward") << "receiveAtHomeWardsCode=" << "wardError";
        QTest::newRow("no delivery street") << "receiveAtHomeDetail=" << "detailError";
        // The branch row first declines the card (prime index 1, isRegisterCard false) and only
        // then empties the branch code.
        QTest::newRow("no branch without a card") << "noCard,receiveCardBranchCode=" << "branchError";
        QTest::newRow("bad e-mail") << "email=an@x" << "errorEmail=Địa chỉ email không hợp lệ";
        QTest::newRow("no e-mail") << "email=" << "errorEmail=Vui lòng nhập địa chỉ email";
        QTest::newRow("two offers, none chosen") << "cardRegister=" << "dialog";
    }
    void checksBeforeSubmitting()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QVERIFY(loadBoth());
        completeCardChoice();
        EKycStepFourNotifier &h = holder();
        FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
        for (const QString &step : change.split(u',')) {
            const QString key = step.section(u'=', 0, 0);
            // section(u'=', 1) takes everything after the first '=', so "email=an@x" yields
            // "an@x", while a bare step such as "noCard" yields an empty value.
            const QString value = step.section(u'=', 1);
            if (key == u"openPrimeCard")
                h.openPrimeCard = value.toInt();
            else if (key == u"openVirtualCard")
                h.openVirtualCard = value.toInt();
            else if (key == u"noCard") {
                h.openPrimeCard = 1;
                r.isRegisterCard = false;
            } else if (key == u"answerQuestion")
                r.answerQuestion = value;
            else if (key == u"receiveAtHomeWardsCode")
                r.receiveAtHomeWardsCode = value;
            else if (key == u"receiveAtHomeDetail")
                r.receiveAtHomeDetail = value;
            else if (key == u"receiveCardBranchCode")
                r.receiveCardBranchCode = value;
            else if (key == u"email")
                r.email = value;
            else if (key == u"cardRegister")
                r.cardRegister = value;
        }
        // Clearing what the sandbox received lets the later route check see only this submission.
        sandbox->reset();
        waitForTask(h.submitFourPointTwo(context()));
        // Before the dialog's button: a tap beside a toast closes it.
        QVERIFY(bench->toasts().contains("normal: Vui lòng kiểm tra lại thông tin đã nhập"));

        const QString what = expected.section(u'=', 0, 0);
        const QString text = expected.section(u'=', 1);
        if (what == u"errCardRegister")
            QCOMPARE(h.errCardRegister, text);
        else if (what == u"errorVirtualCard")
            QCOMPARE(h.errorVirtualCard, text);
        else if (what == u"errorAnswer")
            QCOMPARE(h.errorAnswer, text);
        else if (what == u"errorEmail")
            QCOMPARE(h.errorEmail, text);
        else if (what == u"wardError")
            QVERIFY(h.isReceiveAtCurrentAddressWardError && !h.isReceiveAtCurrentAddressDistrictError);
        else if (what == u"detailError")
            QVERIFY(h.isReceiveAtCurrentAddressAddressError);
        else if (what == u"branchError")
            QVERIFY(h.errorReceiveCardBrannchCode);
        else if (what == u"dialog") {
            // The dialog row expects the alert pushed on top of the navigator, with one text; its
            // first button is tapped and the test fails if the tap does not go through.
            auto *dialog = qobject_cast<EKycAlertDialog *>(navigator().top()->widget());
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), "Thông báo");
            QCOMPARE(dialog->texts(), QStringList{"Vui lòng chọn một loại thẻ"});
            QVERIFY(tap(dialog->buttons().first()));
        }
        // Whatever check failed, no submit request reached the sandbox and the confirm page was
        // not pushed.
        QVERIFY(!sandbox->receivedRoutes().contains("POST user-api/lead-auth/private/api/stepFourSubmit"));
        QVERIFY(!qobject_cast<EKycStepFourConfirm *>(navigator().top()->widget()));
        // Whatever failed, the next load starts from the lead again.
        h.errorReceiveCardBrannchCode = false;
        h.isReceiveAtCurrentAddressWardError = h.isReceiveAtCurrentAddressAddressError = false;
        h.errCardRegister.clear();
        h.errorVirtualCard.clear();
    }

    void submittedBodyAndEvents_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("yesNo");
        // Each row pairs the card choice with the exact body the backend must receive and the Yes
        // or No answer both events carry.
        QTest::newRow("card wanted") << true << cardBody << "Yes";
        QTest::newRow("card declined") << false << noCardBody << "No";
    }
    void submittedBodyAndEvents()
    {
        QFETCH(bool, card);
        QFETCH(QString, body);
        QFETCH(QString, yesNo);
        QVERIFY(loadBoth());
        completeCardChoice();
        if (!card) {
            // Declining goes through the prime-card setter and the model flag; noCardBody then has
            // empty card, answer and delivery fields while the branch fields stay.
            holder().setOpenPrimeCard(1);
            holder().fourPointTwoRequestModel().isRegisterCard = false;
        }
        sandbox->reset();
        // Clearing host calls makes the event counts below start from zero for this submission.
        host->clearCalls();
        waitForTask(holder().submitFourPointTwo(context()));

        const QJsonObject received = sandbox->lastReceived();
        QCOMPARE(received.value(u"route").toString(), "POST user-api/lead-auth/private/api/stepFourSubmit");
        QCOMPARE(received.value(u"rejected"), QJsonValue());
        // The body is compared as text, so key order and spacing must match exactly; the address
        // goes out under emailRegisterTavi with email left empty.
        QCOMPARE(received.value(u"body").toString(), body);
        // The count is polled because the event may be recorded after the submit task has
        // finished.
        QTRY_COMPARE(events("REGISTER_eKYC_VAS").size(), 1);
        QCOMPARE(events("REGISTER_eKYC_VAS").first().arguments, EncodableValue(eventText("card_active", yesNo)));
        // The second event carries the same answer under a different key.
        QCOMPARE(events("REGISTER_eKYC_VAS_INSIDER").first().arguments, EncodableValue(eventText("IDC_issue", yesNo)));
        QCOMPARE(holder().isLoading, false);
        QVERIFY(qobject_cast<EKycStepFourConfirm *>(navigator().top()->widget()));
        // The stored request is not what was sent: the e-mail stays where the customer typed it.
        QCOMPARE(holder().fourPointTwoRequestModel().email, "an.nguyen@example.com");
        // Popping the confirm page leaves the step page on top for the tests that follow.
        navigator().pop();
    }

    // A lookup that answers after a newer one has started leaves the newer one's result.
    void lateReferrerAnswerNeverOverwrites()
    {
        EKycStepFourNotifier &h = holder();
        h.setDaoNumber(QStringLiteral("5555"));
        // The lookup for "5555" is kept unawaited while a second lookup for "12345" starts and
        // finishes; awaiting the first afterwards must change neither the name, the error nor the
        // request's code.
        auto slow = h.getDAO(context());
        h.setDaoNumber(QStringLiteral("12345"));
        waitForTask(h.getDAO(context()));
        QCOMPARE(h.daoName, "Trần Thị Bình");
        waitForTask(std::move(slow));
        QCOMPARE(h.daoName, "Trần Thị Bình");
        QCOMPARE(h.daoError, QString());
        QCOMPARE(h.fourPointTwoRequestModel().daoCode, "12345");
    }

    void referrerLookups_data()
    {
        QTest::addColumn<QString>("code");
        // asked tells whether a daoInfo GET must reach the sandbox; the three-character,
        // seven-character and empty rows are never sent, while four-, five- and six-character
        // codes are.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("found") << "12345" << true << "Trần Thị Bình" << "";
        QTest::newRow("not found") << "9999" << true << "" << "Mã DAO Không chính xác";
        QTest::newRow("three characters") << "123" << false << "" << "";
        QTest::newRow("seven characters") << "1234567" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        // The code with '&' and '=' is still sent, and the row expects the sandbox's answer for it
        // as the name with no error.
        QTest::newRow("signs stay in the value") << "12&x=1" << true << "Mã có ký tự lạ" << "";
    }
    void referrerLookups()
    {
        QFETCH(QString, code);
        QFETCH(bool, asked);
        QFETCH(QString, name);
        QFETCH(QString, error);
        sandbox->reset();
        holder().setDaoNumber(code);
        waitForTask(holder().getDAO(context()));
        QCOMPARE(holder().daoName, name);
        QCOMPARE(holder().daoError, error);
        // The request's daoCode follows the typed code in every row, whether or not it was looked
        // up or found.
        QCOMPARE(holder().fourPointTwoRequestModel().daoCode, code);
        // On failure the message shows the first 600 characters of everything the sandbox
        // received.
        QVERIFY2(sandbox->receivedRoutes().contains("GET user-api/lead-auth/private/api/daoInfo") == asked,
                 qPrintable(QJsonDocument(sandbox->received()).toJson(QJsonDocument::Compact).left(600)));
    }

    // The first request is refused (the busy look goes), the second opens the final OTP page with
    // the new confirmation value; a tap while it runs sends nothing more.
    void finalOtpRequest()
    {
        EKycStepFourNotifier &h = holder();
        // The depth is taken before any request so the OTP page can be checked as exactly one push
        // above it.
        const int depth = navigator().depth();
        sandbox->reset();
        waitForTask(h.registerOTPFinalStep(context()));
        QCOMPARE(h.isRegisteringOtp, false);
        QVERIFY(!NavigatorHelper::routingHistory().contains("/otp_step_four"));

        // The first call is not awaited, so isRegisteringOtp can be seen true while it runs; the
        // call made meanwhile is expected to send nothing.
        auto first = h.registerOTPFinalStep(context());
        QVERIFY(h.isRegisteringOtp);
        waitForTask(h.registerOTPFinalStep(context()));
        waitForTask(std::move(first));
        QCOMPARE(h.isRegisteringOtp, false);
        // Two requests in all: the refused one and the first of the pair; the overlapping call
        // added none.
        QCOMPARE(sandbox->receivedRoutes().count("POST user-api/lead-auth/private/api/registerOTP"), 2);
        // The confirmation value from the accepted reply is stored on the step-one notifier, not
        // on this one.
        QCOMPARE(bench->context().shell().providers().get<EKycStepOneNotifier>().sessionToConfirmed(), "sandbox-session-42");
        // The OTP routes carry no name on the stack; the routing history records them.
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/otp_step_four");
        QCOMPARE(navigator().depth(), depth + 1);
        // Returns to the step page so the following test starts from the same stack.
        NavigatorHelper::pop(context());
    }

    void successEvent_data()
    {
        QTest::addColumn<QString>("accountNumber");
        QTest::addColumn<QString>("accountType");
        // The rows show how the account type is chosen: no number gives "esothuong", exactly ten
        // digits starting with 0 gives "phonenumber", and any other length or first digit gives
        // "vadivi".
        QTest::newRow("none") << "" << "esothuong";
        QTest::newRow("ten from 0") << "0987654321" << "phonenumber";
        QTest::newRow("nine") << "098765432" << "vadivi";
        QTest::newRow("eleven") << "09876543210" << "vadivi";
        QTest::newRow("ten not from 0") << "1987654321" << "vadivi";
    }
    void successEvent()
    {
        QFETCH(QString, accountNumber);
        QFETCH(QString, accountType);
        host->clearCalls();
        // The transaction id passes through unchanged into the event's third object.
        waitForTask(holder().logEventEkycSuccess(context(), accountNumber, QStringLiteral("TX-1")));
        QTRY_COMPARE(events("REGISTER_eKYC_SUCCESS").size(), 1);
        // The lead's isEtb "False" is not "true" once lower-cased: a new customer.
        QCOMPARE(events("REGISTER_eKYC_SUCCESS").first().arguments,
                 EncodableValue(QStringLiteral(R"({"dataArray": [{"cus_type": "yes"},{"account_type": "%1"},{"transactionid": "TX-1"}]})")
                                    .arg(accountType)));
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, which the
// shared notifier and navigator state depends on.
QTEST_MAIN(TestEKycStepFourNotifier42)
#include "tst_ekycstepfournotifier42.moc"
