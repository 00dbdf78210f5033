// The account-services page against the sandbox: the loading rule, what it shows from the lead, the
// card, delivery and branch blocks per answer, the handlers, the referrer debounce on a fake clock
// and back; each state is also saved as a picture (build folder, gallery/flow).
#include "FakeClock.h"
#include "GalleryFolder.h"
#include "PickerFixture.h"
#include "StepFourBench.h"
#include "UiActions.h"

#include "api/ApiHelper.h"
#include "components/CircularSpinner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycEditText.h"
#include "components/EKycTextInput.h"
#include "components/Fonts.h"
#include "components/InkWell.h"
#include "core/AppConfig.h"
#include "flow/FlowLayer.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/step_four/EKycStepFourPointOne.h"
#include "flow/step_four/EKycStepFourPointTwo.h"
#include "flow/step_four/cards/EKycMultipleCards.h"
#include "flow/step_four/cards/EKycOpenVirtualCard.h"
#include "flow/step_four/cards/EKycSingleCard.h"
#include "flow/step_four/components/EKycCheckedButton.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseBranch.h"
#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "platform/FireAndForget.h"
#include "platform/LoadingOverlay.h"
#include "platform/OverlayLayer.h"
#include "platform/WebView.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QStyleHints>
#include <QtTest>

#include <algorithm>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

class TestEKycStepFourPointTwo final : public QObject
{
    Q_OBJECT

    QDir folder;
    std::unique_ptr<StepFourBench> bench;

    // The module on the flow's routes against `scenario`, showing nothing yet. `partnerCode` goes out
    // in every request's header, where a scenario may pick its answers by it.
    void start(const QString &scenario, const QString &partnerCode, const QString &token, const QStringList &sandboxOptions = {})
    {
        bench = std::make_unique<StepFourBench>(scenario, token, sandboxOptions);
        if (!partnerCode.isEmpty())
            AppConfig::instance().setConfig({}, {}, {}, partnerCode, {}, {}, {}, {}, {}, {}, {});
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
    }

    EKycStepFourPointTwo *open(const QString &scenario = QStringLiteral("step-four-two.json"), const QString &partnerCode = {},
                               const QString &token = QStringLiteral("sandbox-jwt-42"), const QStringList &sandboxOptions = {})
    {
        start(scenario, partnerCode, token, sandboxOptions);
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_two"));
        return bench->topPage<EKycStepFourPointTwo>();
    }

    // Opens the page and waits for the lead, the offers and the referrer's name.
    EKycStepFourPointTwo *openLoaded()
    {
        EKycStepFourPointTwo *page = open();
        EKycStepFourNotifier &h = bench->holder();
        if (!QTest::qWaitFor([&h] { return h.isLoadedLeadInfo42 && h.cards.size() == 2 && !h.daoName.isEmpty(); }, 5000))
            return nullptr;
        settle();
        return page;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The whole scrolling column as one picture.
    void save(const QString &name, EKycStepFourPointTwo *page)
    {
        settle();
        QWidget *body = page->scrollArea()->widget();
        body->adjustSize();
        body->grab().save(folder.filePath(name + QStringLiteral(".png")));
    }

    void tap(EKycCheckedButtons *buttons, int index) { QVERIFY(ekyc::tap(buttons->buttons().at(index))); }

    // Taps the row showing `name` in the searchable list on top.
    void pick(const QString &name) { PickerFixture::pickIn(bench->topPage<EKycSearchableList>(), name); }

    static bool spinnerShown(EKycStepFourPointTwo *page)
    {
        const QList<CircularSpinner *> spinners = page->findChildren<CircularSpinner *>();
        return std::any_of(spinners.cbegin(), spinners.cend(), [](CircularSpinner *spinner) { return spinner->isVisible(); });
    }

    // The body "Tiếp tục" sent, once the virtual card is answered.
    QJsonObject continueAndReadTheBody(EKycStepFourPointTwo *page)
    {
        if (bench->holder().openVirtualCard == -1)
            tap(page->virtualCard()->choice(), 0);
        page->onContinue();
        const QString route = QStringLiteral("POST user-api/lead-auth/private/api/stepFourSubmit");
        if (!QTest::qWaitFor([&] { return !bench->bodies(route).isEmpty(); }, 5000))
            return {};
        return QJsonDocument::fromJson(bench->bodies(route).first().toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::registerAll());
        folder = galleryFolder(QStringLiteral("flow"));
    }

    void cleanup()
    {
        bench.reset();
        WebView::setFactory({});
        ApiHelper::setTimeLimit(60s);
    }

    void feeText_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << "Miễn phí";
        QTest::newRow("none") << "" << "Miễn phí";
        QTest::newRow("millions") << "1500000" << "1 500 000 VND";
        QTest::newRow("decimals dropped") << "1500000.4" << "1 500 000 VND";
        QTest::newRow("half to even") << "2.5" << "2 VND";
        QTest::newRow("not a number") << "abc" << "abc VND";
    }
    void feeText()
    {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QCOMPARE(EKycStepFourPointTwo::feeText(amount, QStringLiteral("VND")), shown);
    }

    // The overlay stands until the lead is in; then the page shows it and the lead's card chosen.
    void opensUnderTheOverlayThenShowsTheLead()
    {
        EKycStepFourPointTwo *page = open();
        QVERIFY(page);
        LoadingOverlay &overlay = bench->shell().overlay().loading();
        QVERIFY(overlay.isShowing());
        QVERIFY(!page->continueButton()->isEnable());
        save(QStringLiteral("account-services-loading"), page);
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        QTRY_VERIFY(!overlay.isShowing());
        QTRY_COMPARE(bench->holder().cards.size(), 2);
        settle();
        QVERIFY(page->continueButton()->isEnable());
        QCOMPARE(page->userNameField()->text(), "0912345678");
        QVERIFY(!page->userNameField()->input()->lineEdit()->isEnabled());
        QCOMPARE(page->emailField()->text(), "an.nguyen@example.com");
        QTRY_COMPARE(page->referrerField()->text(), "12345");
        QCOMPARE(page->debitButtons()->selected(), 0);
        auto *chooser = qobject_cast<EKycMultipleCards *>(page->cardView());
        QVERIFY(chooser);
        QCOMPARE(chooser->selectedIndex(), 1);
        QVERIFY(page->addressPicker());
        QCOMPARE(page->addressPicker()->provinceText(), "Hà Nội");
        QVERIFY(page->branchPicker());
        QCOMPARE(page->branchPicker()->branchText(), "Chi nhánh Hà Nội");
        QVERIFY(page->virtualCard()->isVisible());
        QTRY_VERIFY(page->findChild<QLabel *>(QStringLiteral("daoName"))->text() == u"Trần Thị Bình");
        save(QStringLiteral("account-services-loaded"), page);
        bench->shell().grab().save(folder.filePath(QStringLiteral("account-services-loaded-screen.png")));
        page->onDetailPressed();
        settle();
        QVERIFY(page->detailPanel()->isVisible());
        save(QStringLiteral("account-services-package-detail"), page);
        page->onDetailPressed();
        settle();
        QVERIFY(!page->detailPanel()->isVisible());
    }

    // The card pictures are the bank's answers like any other: each prints its lines with its HTTP
    // status, an error page as a picture, and nothing is shown for the one that failed.
    void cardPicturesPrintTheirAnswers()
    {
        const QString failing = QStringLiteral("GET user-api/lead-auth/public/api/card/images?fileName=visa%26debit.png");
        EKycStepFourPointTwo *page =
            open(QStringLiteral("step-four-two.json"), {}, QStringLiteral("sandbox-jwt-42"), {"--fault", "html500", "--fault-at", failing});
        QVERIFY(page);
        const ApiTestBench &console = *bench->bench;
        QTRY_COMPARE(console.consoleLinesStartingWith(QStringLiteral("API_RESPONSE: HTTP 500")).size(), 1);
        QVERIFY(console.consoleLinesStartingWith(QStringLiteral("API_RESPONSE: HTTP 500")).first().startsWith(
            QStringLiteral("API_RESPONSE: HTTP 500 (not shown: ")));
        QTRY_COMPARE(console.consoleLinesStartingWith(QStringLiteral("API_RESPONSE: HTTP 200 (not shown: ")).size(), 1);
        const QString pictures = bench->sandbox->baseUrl() + QStringLiteral("user-api/lead-auth/public/api/card/images?fileName=***");
        QCOMPARE(console.consoleLinesStartingWith(QStringLiteral("API_REQUEST: ") + pictures).size(), 2);
        QCOMPARE(bench->sandbox->received(QStringLiteral("GET user-api/lead-auth/public/api/card/images")).size(), 2);
        settle();
        QCOMPARE(console.toasts(), QStringList());
    }

    // Offers that fail to load leave no spinner behind but the retry; it loads only the offers again,
    // so what the customer typed stays.
    void cardOffersThatFailedLoadAgainAlone()
    {
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-two-offers-fail.json"));
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        QTRY_VERIFY(h.isLoadedLeadInfo42 && h.isLoadFailedCards);
        settle();
        QVERIFY(page->loadFailure()->isVisible());
        QVERIFY(!page->cardView());
        QVERIFY(!bench->shell().overlay().loading().isShowing());
        save(QStringLiteral("account-services-offers-failed"), page);

        h.fourPointTwoRequestModel().email = QStringLiteral("typed.before@example.com");
        auto *retry = page->loadFailure()->findChild<InkWell *>();
        QVERIFY(retry);
        QVERIFY(ekyc::tap(retry));
        QTRY_COMPARE(h.cards.size(), 2);
        settle();
        QVERIFY(!h.isLoadFailedCards);
        QVERIFY(!page->loadFailure()->isVisible());
        QVERIFY(page->cardView());
        QCOMPARE(h.fourPointTwoRequestModel().email, "typed.before@example.com");
        QCOMPARE(bench->bodies(QStringLiteral("GET user-api/lead-auth/private/api/leadInfo")).size(), 1);
        QCOMPARE(bench->bodies(QStringLiteral("GET user-api/lead-auth/private/api/cardInfo")).size(), 2);
    }

    // The lead's card stays chosen while it is offered, else the first offer; with no offer at all
    // the card area has nothing to wait for and no card is sent. "Tiếp tục" alone sends what the
    // page shows.
    void chosenCardFollowsTheLead_data()
    {
        QTest::addColumn<QString>("cardRegister");
        QTest::addColumn<int>("highlighted"); // in the chooser; -1: one offer, -2: none
        QTest::newRow("the lead's card is the second offer") << "VISA_DEBIT" << 1;
        QTest::newRow("the lead's card is not offered") << "NAPAS_DEBIT" << 0;
        QTest::newRow("a lead without a card") << "NAPAS_DEBIT" << 0;
        QTest::newRow("one offer, not the lead's") << "NAPAS_DEBIT" << -1;
        QTest::newRow("no offers") << "" << -2;
    }
    void chosenCardFollowsTheLead()
    {
        QFETCH(QString, cardRegister);
        QFETCH(int, highlighted);
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-two-card-offers.json"), QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        QTRY_VERIFY(h.isLoadedLeadInfo42 && h.cardsArrived());
        settle();
        QCOMPARE(h.openPrimeCard, 0);
        if (highlighted >= 0) {
            auto *chooser = qobject_cast<EKycMultipleCards *>(page->cardView());
            QVERIFY(chooser);
            QCOMPARE(chooser->selectedIndex(), highlighted);
        } else if (highlighted == -1) {
            QVERIFY(qobject_cast<EKycSingleCard *>(page->cardView()));
        } else {
            QVERIFY(!page->cardView());
            QVERIFY(!page->loadFailure()->isVisible());
        }
        QVERIFY(!spinnerShown(page));
        QVERIFY(!bench->shell().overlay().loading().isShowing());
        QVERIFY(page->continueButton()->isEnable());
        if (highlighted == -2)
            save(QStringLiteral("account-services-no-offers"), page);
        QCOMPARE(h.fourPointTwoRequestModel().cardRegister, cardRegister);

        const QJsonObject body = continueAndReadTheBody(page);
        QCOMPARE(body.value(u"cardRegister").toString(), cardRegister);
        QCOMPARE(body.value(u"isRegisterCard"), QJsonValue(true));
    }

    // Whatever way a load of the page fails, the page stops looking busy and offers "Thử lại" as it
    // does for a server error; the retry loads again only what failed.
    void everyFailedLoadOffersTheRetry_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("fault");
        for (const char *request : {"leadInfo", "provinces", "branches", "cardInfo"})
            for (const char *fault : {"http-500", "fail-envelope", "broken-json", "empty-body", "wrong-types", "time-out", "no-answer"})
                QTest::addRow("%s %s", request, fault) << QString::fromLatin1(request) << QString::fromLatin1(fault);
    }
    void everyFailedLoadOffersTheRetry()
    {
        QFETCH(QString, request);
        QFETCH(QString, fault);
        if (fault == u"time-out")
            ApiHelper::setTimeLimit(1s);
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-two-load-faults.json"), request + u' ' + fault);
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        const bool offers = request == u"cardInfo";
        QTRY_VERIFY_WITH_TIMEOUT(page->loadFailure()->isVisible(), 8000);
        QTRY_VERIFY(offers ? h.isLoadedLeadInfo42 : h.cardsArrived());
        settle();
        QCOMPARE(h.isLoadFailedCards, offers);
        QCOMPARE(h.isLoadFailedLeadInfo42, !offers);
        QVERIFY(!bench->shell().overlay().loading().isShowing());
        QVERIFY(!spinnerShown(page));
        if (!offers)
            QVERIFY(!page->continueButton()->isEnable());

        ApiHelper::setTimeLimit(60s);
        auto *retry = page->loadFailure()->findChild<InkWell *>();
        QVERIFY(retry);
        QVERIFY(ekyc::tap(retry));
        QTRY_VERIFY(h.isLoadedLeadInfo42 && h.cardsArrived());
        settle();
        QVERIFY(!page->loadFailure()->isVisible());
        QVERIFY(!bench->shell().overlay().loading().isShowing());
        QVERIFY(!spinnerShown(page));
        QVERIFY(qobject_cast<EKycMultipleCards *>(page->cardView()));
        QVERIFY(page->continueButton()->isEnable());
        QCOMPARE(bench->bodies(QStringLiteral("GET user-api/lead-auth/private/api/leadInfo")).size(), offers ? 1 : 2);
        QCOMPARE(bench->bodies(QStringLiteral("GET user-api/lead-auth/private/api/cardInfo")).size(), offers ? 2 : 1);
    }

    // "Không" hides the card blocks and leaves the branch under its own title; "Có" brings them back
    // with delivery to the current address; "Tại chi nhánh" puts the branch picker in the delivery's place.
    void debitCardAndDeliveryChoices()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        tap(page->debitButtons(), 1);
        settle();
        QCOMPARE(h.openPrimeCard, 1);
        QCOMPARE(h.fourPointTwoRequestModel().isRegisterCard, false);
        QVERIFY(!page->cardView());
        QVERIFY(!page->virtualCard()->isVisible());
        QVERIFY(!page->receiveButtons()->isVisible());
        QVERIFY(page->branchSection()->isVisible());
        save(QStringLiteral("account-services-no-card"), page);

        tap(page->debitButtons(), 0);
        settle();
        QCOMPARE(h.openPrimeCard, 0);
        QCOMPARE(h.receiveCardAt, 0);
        QCOMPARE(h.fourPointTwoRequestModel().isReceiveAtHome, true);
        // With two offers the chosen card stays as the chooser left it: the lead's.
        QCOMPARE(h.fourPointTwoRequestModel().cardRegister, "VISA_DEBIT");
        QVERIFY(page->addressSection()->isVisible());

        tap(page->receiveButtons(), 1);
        settle();
        QCOMPARE(h.receiveCardAt, 1);
        QCOMPARE(h.fourPointTwoRequestModel().isReceiveAtHome, false);
        QVERIFY(!page->addressSection()->isVisible());
        QVERIFY(page->branchSection()->isVisible());
        save(QStringLiteral("account-services-branch-pickup"), page);
    }

    // Unanswered, the debit-card question's error is each option's description, gone with the answer.
    void debitChoiceErrorDescribesItsOptions()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        bench->holder().setOpenPrimeCard(-1);
        settle();
        QVERIFY(ekyc::tap(page->continueButton()));
        const QString error = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
        const auto described = [page](const QString &text) {
            const QList<EKycCheckedButton *> options = page->debitButtons()->buttons();
            return std::all_of(options.cbegin(), options.cend(), [&text](EKycCheckedButton *option) {
                return QAccessible::queryAccessibleInterface(option)->text(QAccessible::Description) == text;
            });
        };
        QTRY_VERIFY(described(error));
        tap(page->debitButtons(), 1);
        QTRY_VERIFY(described(QString()));
    }

    void cardChooserAndSecurityQuestion()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        auto *chooser = qobject_cast<EKycMultipleCards *>(page->cardView());
        QVERIFY(chooser);
        QVERIFY(ekyc::tap(chooser->entries().at(0)));
        QCOMPARE(h.fourPointTwoRequestModel().cardRegister, "NAPAS_DEBIT");
        // A rebuild makes a new chooser that shows the stored choice.
        h.notifyListeners();
        settle();
        QCOMPARE(qobject_cast<EKycMultipleCards *>(page->cardView())->selectedIndex(), 0);

        // The lead asks "SQS": the drop-down shows that question, also after a rebuild.
        QCOMPARE(page->virtualCard()->selectedQuestionIndex(), 1);
        tap(page->virtualCard()->choice(), 1);
        settle();
        QCOMPARE(h.openVirtualCard, 1);
        QCOMPARE(h.fourPointTwoRequestModel().isRegisterCardVirtual, false);
        QCOMPARE(page->virtualCard()->selectedQuestionIndex(), 1);
        QCOMPARE(h.fourPointTwoRequestModel().secretQuestion, "SQS");
        save(QStringLiteral("account-services-second-card"), page);
    }

    // Two losses of focus 500 ms apart give one lookup, 700 ms after the second; typing gives none.
    void referrerLookupIsDebounced()
    {
        FakeClock clock;
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        bench->sandbox->reset();
        const auto lookups = [this] {
            return int(bench->sandbox->received(QStringLiteral("GET user-api/lead-auth/private/api/daoInfo")).size());
        };
        QLineEdit *referrer = page->referrerField()->input()->lineEdit();
        QVERIFY(ekyc::tap(referrer));
        pressKey(referrer, QKeySequence::SelectAll);
        typeText(referrer, QStringLiteral("9999"));
        QCOMPARE(bench->holder().daoNumber, "9999");
        clock.advance(2000);
        settle();
        QCOMPARE(lookups(), 0);
        page->onReferrerLostFocus();
        clock.advance(500);
        page->onReferrerLostFocus();
        clock.advance(699);
        settle();
        QCOMPARE(lookups(), 0);
        clock.advance(1);
        QTRY_COMPARE(lookups(), 1);
        QTRY_COMPARE(bench->holder().daoError, "Mã DAO Không chính xác");
        settle();
        save(QStringLiteral("account-services-referrer-not-found"), page);
    }

    void continueChecksAndOpensTheTerms()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        // The virtual card is not answered yet: the page shows why it stays.
        page->onContinue();
        settle();
        QCOMPARE(h.errorVirtualCard, "Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
        save(QStringLiteral("account-services-errors"), page);
        tap(page->virtualCard()->choice(), 0);
        page->onContinue();
        QTRY_COMPARE(bench->top(), QString());
        QTRY_VERIFY(bench->topPage<EKycStepFourConfirm>());
        QCOMPARE(bench->bodies("POST user-api/lead-auth/private/api/stepFourSubmit").size(), 1);
    }

    // A new province takes away what was chosen under the old one: the branch, or the delivery
    // district and ward, so the check asks for them again.
    void provinceChangeClearsWhatDependsOnIt()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();

        fireAndForget(page->branchPicker()->openCityDialog());
        settle();
        pick(QStringLiteral("Thành phố Hồ Chí Minh"));
        const FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
        QCOMPARE(r.receiveCardBranchProvinceCode, "79");
        QCOMPARE(r.receiveCardBranchCode, QString());
        QCOMPARE(r.receiveCardBranchName, QString());
        QCOMPARE(r.receiveCardBranchAddress, QString());

        fireAndForget(page->addressPicker()->openCityDialog());
        settle();
        pick(QStringLiteral("Thừa Thiên Huế"));
        QCOMPARE(r.receiveAtHomeProvinceCode, "46");
        QCOMPARE(r.receiveAtHomeDistrictCode, QString());
        QCOMPARE(r.receiveAtHomeWardsCode, QString());

        tap(page->virtualCard()->choice(), 0);
        page->onContinue();
        settle();
        QVERIFY(h.errorReceiveCardBrannchCode);
        QVERIFY(h.isReceiveAtCurrentAddressDistrictError && h.isReceiveAtCurrentAddressWardError);
        QVERIFY(bench->bodies("POST user-api/lead-auth/private/api/stepFourSubmit").isEmpty());
    }

    // The lead the full flow leaves comes back with the branch it picked from a district's list
    // shown, and the body carries the places and the branch as the branch picker shows them.
    void keptBranchIsSentAsShown()
    {
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-kept-places.json"), {}, QStringLiteral("sandbox-jwt-41"));
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker && picker->isVisible());
        const QStringList shown{picker->provinceText(), picker->districtText(), picker->branchText(), picker->selectedBranchAddress()};
        QCOMPARE(shown, (QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phòng giao dịch Hoàn Kiếm", "Số 2 Hàng Bài, Hà Nội"}));
        QVERIFY(picker->addressBlock()->isVisible());

        const QJsonObject body = continueAndReadTheBody(page);
        QStringList sent;
        for (const char *key : {"receiveCardBranchProvince", "receiveCardBranchDistrict", "receiveCardBranchName", "receiveCardBranchAddress"})
            sent << body.value(QLatin1String(key)).toString();
        QCOMPARE(sent, shown);
        QCOMPARE(body.value(u"receiveCardBranchCode").toString(), "HN03");
    }

    // A lead's district or branch that does not lie under the province shown is neither shown nor
    // kept; the branch box offers the branches of the district shown, or else of the province.
    void keptBranchBelongsToTheProvinceShown_data()
    {
        QTest::addColumn<QString>("lead"); // the partnerCode the scenario picks the lead by
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("offered");
        const QString none = QStringLiteral("Chọn ...");
        QTest::newRow("places that belong together")
            << "" << QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phòng giao dịch Hoàn Kiếm", "Số 2 Hàng Bài, Hà Nội"}
            << QStringList{"Phòng giao dịch Hoàn Kiếm"};
        QTest::newRow("district of another province")
            << "district of another province" << QStringList{"Thành phố Hồ Chí Minh", none, none, ""}
            << QStringList{"Chi nhánh Sài Gòn"};
        QTest::newRow("branch of another province")
            << "branch of another province" << QStringList{"Thành phố Hồ Chí Minh", "Quận 1", none, ""} << QStringList();
    }
    void keptBranchBelongsToTheProvinceShown()
    {
        QFETCH(QString, lead);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, offered);
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-kept-places.json"), lead, QStringLiteral("sandbox-jwt-41"));
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE((QStringList{picker->provinceText(), picker->districtText(), picker->branchText(), picker->selectedBranchAddress()}),
                 shown);
        QCOMPARE(picker->addressBlock()->isVisible(), !shown.at(3).isEmpty());
        // The holder keeps what the boxes show, the empty text for "Chọn ...".
        const FourPointTwoRequestModel &r = bench->holder().fourPointTwoRequestModel();
        QCOMPARE((QStringList{r.receiveCardBranchProvince, r.receiveCardBranchDistrict, r.receiveCardBranchName,
                              r.receiveCardBranchAddress}),
                 QStringList(shown).replaceInStrings(QStringLiteral("Chọn ..."), QString()));

        fireAndForget(picker->openBranchDialog());
        settle();
        auto *list = bench->topPage<EKycSearchableList>();
        QVERIFY(list);
        QCOMPARE(PickerFixture::names(list->items()), offered);
    }

    // One branch, one address: the lead's branch picked again by hand shows and sends the address it
    // showed when kept from the lead, though only its district's list holds it.
    void branchPickedAgainKeepsItsAddress()
    {
        EKycStepFourPointTwo *page = open(QStringLiteral("step-four-kept-places.json"), {}, QStringLiteral("sandbox-jwt-41"));
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker);
        const QString address = QStringLiteral("Số 2 Hàng Bài, Hà Nội");
        QCOMPARE(picker->selectedBranchAddress(), address);

        fireAndForget(picker->openBranchDialog());
        settle();
        pick(QStringLiteral("Phòng giao dịch Hoàn Kiếm"));
        QCOMPARE(bench->holder().fourPointTwoRequestModel().receiveCardBranchAddress, address);
        QCOMPARE(picker->selectedBranchAddress(), address);
        QVERIFY(picker->addressBlock()->isVisible());

        const QJsonObject body = continueAndReadTheBody(page);
        QCOMPARE(body.value(u"receiveCardBranchCode").toString(), "HN03");
        QCOMPARE(body.value(u"receiveCardBranchAddress").toString(), address);
    }

    // A branch that the province's own list names without an address, picked before any district:
    // the body carries the address that its district's list gives, as the picker shows it.
    void branchPickedBeforeADistrictSendsItsAddress()
    {
        EKycStepFourPointTwo *page =
            open(QStringLiteral("step-four-kept-places.json"), QStringLiteral("branches-vn"), QStringLiteral("sandbox-jwt-41"));
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker && picker->isVisible());
        fireAndForget(picker->openCityDialog());
        settle();
        pick(QStringLiteral("Cần Thơ"));
        fireAndForget(picker->openBranchDialog());
        settle();
        pick(QStringLiteral("Phòng giao dịch Cái Khế"));
        const QString address = QStringLiteral("Số 22 Trần Văn Khéo, Phường Cái Khế, Quận Ninh Kiều, Cần Thơ");
        QCOMPARE(picker->selectedBranchAddress(), address);

        const QJsonObject body = continueAndReadTheBody(page);
        QCOMPARE(body.value(u"receiveCardBranchCode").toString(), "CT002");
        QCOMPARE(body.value(u"receiveCardBranchDistrictCode").toString(), QString());
        QCOMPARE(body.value(u"receiveCardBranchAddress").toString(), address);
    }

    // A lead's branch in no list is cleared with its district; the branch box then offers the branches
    // of the province still shown.
    void clearedBranchOffersTheProvincesBranches()
    {
        EKycStepFourPointTwo *page = open(QStringLiteral("personal-details-ward-elsewhere.json"), {}, QStringLiteral("sandbox-jwt-41"));
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE((QStringList{picker->provinceText(), picker->districtText(), picker->branchText()}),
                 (QStringList{"Hà Nội", "Chọn ...", "Chọn ..."}));
        fireAndForget(picker->openBranchDialog());
        settle();
        auto *list = bench->topPage<EKycSearchableList>();
        QVERIFY(list);
        QCOMPARE(PickerFixture::names(list->items()),
                 (QStringList{"Chi nhánh Hà Nội", "Phòng giao dịch Ba Đình", "Phòng giao dịch Hoàn Kiếm", "Phòng giao dịch Cầu Giấy"}));
    }

    // A double tap on the branch's province box opens its list once; the second tap, landing on the
    // list where the first was, picks nothing, however long the finger rests. After the double-tap
    // time a tap there picks the row under it.
    void doubleTapOnTheProvinceBoxPicksNothing()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        tap(page->receiveButtons(), 1);
        settle();
        EKycChooseBranch *picker = page->branchPicker();
        QVERIFY(picker && picker->isVisible());
        QWidget *box = picker->provinceBox();
        QVERIFY(scrollIntoView(box));
        QWidget *window = box->window();
        const QPoint at = box->mapTo(window, box->rect().center());
        const QString before = picker->provinceText();

        // Time stands still between the taps, whatever the machine does meanwhile.
        FakeClock clock;
        tapAt(window, at);
        const QPointer<EKycSearchableList> list = bench->topPage<EKycSearchableList>();
        QVERIFY(list);
        QListView *rows = list->listView();
        const QString under = rows->indexAt(rows->viewport()->mapFrom(window, at)).data().toString();
        QVERIFY2(!under.isEmpty() && under != before, "the second tap lands on another province's row");
        longPressAt(window, at, 300);
        settle();
        QCOMPARE(page->branchPicker()->provinceText(), before);
        QVERIFY(list && bench->topPage<EKycSearchableList>() == list);

        clock.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        tapAt(window, at);
        QTRY_COMPARE(page->branchPicker()->provinceText(), under);
    }

    // Moving from the e-mail field to another field, whose answer the page checks and shows again,
    // leaves the focus in the field tapped: the next key goes into it.
    void focusMovedFromTheEmailStays_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("Nhập câu trả lời") << "answer";
        QTest::newRow("Nhập mã người giới thiệu") << "referrer";
    }
    void focusMovedFromTheEmailStays()
    {
        QFETCH(QString, field);
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycEditText *target = field == u"answer" ? page->virtualCard()->answer() : page->referrerField();
        QVERIFY(target && target->isVisible());
        QLineEdit *email = page->emailField()->input()->lineEdit();
        QLineEdit *edit = target->input()->lineEdit();
        const QString before = edit->text();
        QVERIFY(ekyc::tap(email));
        typeText(email, QStringLiteral("x"));
        QVERIFY(ekyc::tap(edit));
        settle();
        QVERIFY(edit->hasFocus());
        typeText(page, QStringLiteral("7"));
        QCOMPARE(edit->text().size(), before.size() + 1);
        QVERIFY(edit->text().contains(u'7'));
    }

    // A field tapped with nothing focused before keeps the focus, and what is typed, when the page
    // shows something new while she types (an answer arriving); leaving it then has the page check
    // what it shows.
    void typingGoesOnThroughARebuild_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("Email đăng ký dịch vụ") << "email";
        QTest::newRow("Nhập mã người giới thiệu") << "referrer";
        QTest::newRow("Nhập câu trả lời") << "answer";
    }
    void typingGoesOnThroughARebuild()
    {
        QFETCH(QString, field);
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        EKycEditText *target = field == u"email"      ? page->emailField()
                               : field == u"referrer" ? page->referrerField()
                                                      : page->virtualCard()->answer();
        QVERIFY(target && target->isVisible());
        QLineEdit *edit = target->input()->lineEdit();
        QVERIFY(ekyc::tap(edit));
        settle();
        QVERIFY(edit->hasFocus());
        pressKey(edit, QKeySequence::SelectAll);
        typeText(edit, QStringLiteral("9"));
        bench->holder().notifyListeners();
        settle();
        QVERIFY(edit->hasFocus());
        typeText(edit, QStringLiteral("999"));
        QCOMPARE(edit->text(), "9999");
        if (field != u"referrer")
            return;
        bench->sandbox->reset();
        QVERIFY(ekyc::tap(page->emailField()->input()->lineEdit()));
        QTRY_COMPARE(bench->holder().daoError, "Mã DAO Không chính xác");
        QCOMPARE(bench->sandbox->received(QStringLiteral("GET user-api/lead-auth/private/api/daoInfo")).size(), 1);
    }

    // The delivery street line stores what is typed and, on losing the focus, its error says whether
    // it is empty.
    void deliveryStreetErrorFollowsTheFocus()
    {
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page && page->addressPicker());
        EKycStepFourNotifier &h = bench->holder();
        const FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
        QLineEdit *street = page->addressPicker()->block()->addressField->lineEdit();
        QVERIFY(ekyc::tap(street));
        pressKey(street, QKeySequence::SelectAll);
        pressKey(street, Qt::Key_Backspace);
        QCOMPARE(r.receiveAtHomeDetail, QString());
        street->clearFocus();
        settle();
        QVERIFY(h.isReceiveAtCurrentAddressAddressError);
        QVERIFY(page->addressPicker()->block()->addressLine->isVisible());

        QVERIFY(ekyc::tap(street));
        typeText(street, QStringLiteral("So 3"));
        street->clearFocus();
        settle();
        QVERIFY(!h.isReceiveAtCurrentAddressAddressError);
        QVERIFY(!page->addressPicker()->block()->addressLine->isVisible());
        QCOMPARE(r.receiveAtHomeDetail, QStringLiteral("So 3"));
    }

    // Whatever width the view had before (a scroll bar coming, a phone turned upright, a host that
    // narrows the view), the page keeps to the view's width: nothing of it lies beyond the right edge,
    // where no finger can scroll.
    void keepsToTheViewsWidth_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("width");
        QTest::newRow("390 from the start") << 390 << 390;
        QTest::newRow("428 narrowed to 390") << 428 << 390;
        QTest::newRow("428 narrowed to 375") << 428 << 375;
        QTest::newRow("428 narrowed to 360") << 428 << 360;
        QTest::newRow("360 widened to 428") << 360 << 428;
    }
    void keepsToTheViewsWidth()
    {
        QFETCH(int, before);
        QFETCH(int, width);
        EKycStepFourPointTwo *page = openLoaded();
        QVERIFY(page);
        bench->shell().resize(before, 812);
        settle();
        QVERIFY(page->branchPicker()->addressBlock()->isVisible());
        bench->shell().resize(width, 812);
        QWidget *viewport = page->scrollArea()->viewport();
        QWidget *content = page->scrollArea()->widget();
        // The scroll indicator lies over the content's edge and takes none of its width.
        QTRY_COMPARE(viewport->width(), width);
        QTRY_COMPARE(content->width(), viewport->width());
        for (QWidget *shown : {page->detailButton(), page->branchPicker()->addressBlock(), static_cast<QWidget *>(page->continueButton())})
            QVERIFY(QRect(shown->mapTo(viewport, QPoint()), shown->size()).right() < viewport->width());
    }

    void back_data()
    {
        QTest::addColumn<bool>("fromStepFourPointOne");
        QTest::newRow("4.1 in the history") << true;
        QTest::newRow("opened directly") << false;
    }
    void back()
    {
        QFETCH(bool, fromStepFourPointOne);
        bench = std::make_unique<StepFourBench>(QStringLiteral("step-four-two.json"), QStringLiteral("sandbox-jwt-42"));
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
        if (fromStepFourPointOne)
            NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_one"));
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_two"));
        auto *page = bench->topPage<EKycStepFourPointTwo>();
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42);
        bench->holder().setReceiveCardAt(1);
        const int depth = bench->shell().navigator().depth();
        page->onBackPressed();
        QCOMPARE(bench->holder().receiveCardAt, 0);
        QCOMPARE(bench->top(), "/step_four_point_one");
        QCOMPARE(bench->shell().navigator().depth(), fromStepFourPointOne ? depth - 1 : depth);
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/step_four_point_one");
        QVERIFY(bench->events().contains("REGISTER_eKYC_VAS_BACK {\"dataArray\": []}"));
    }

    // On 4.2 "Tiếp tục", then back to 4.1 while the submission runs: 4.1 shows no spinner and its
    // "Tiếp tục" goes through at once; on the new 4.2, "Tiếp tục" sends its own request at once and
    // opens the terms, and the old answer, when it comes, opens no second terms page.
    void lateSubmissionAfterBackLeavesTheNewPagesAlone()
    {
        start(QStringLiteral("late-answers.json"), QStringLiteral("late-42"), QStringLiteral("sandbox-jwt-late"));
        EKycStepFourNotifier &h = bench->holder();
        const QString fourOneRoute = QStringLiteral("POST user-api/lead-auth/private/api/additional/information");
        const QString fourTwoRoute = QStringLiteral("POST user-api/lead-auth/private/api/stepFourSubmit");
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_one"));
        auto *fourOne = bench->topPage<EKycStepFourPointOne>();
        QVERIFY(fourOne);
        // "Tiếp tục" on a page once nothing covers it; on 4.1 it opens 4.2, shown once its lead and
        // offers are in.
        const auto continueFrom = [&](EKycButtonAction *button) {
            QTRY_VERIFY(!bench->shell().overlay().loading().isShowing() && button->isEnable());
            QVERIFY(ekyc::tap(button));
            settle();
        };
        const auto reachFourTwo = [&]() -> EKycStepFourPointTwo * {
            continueFrom(fourOne->continueButton());
            if (!QTest::qWaitFor([&] { return bench->topPage<EKycStepFourPointTwo>() && h.isLoadedLeadInfo42 && h.cardsArrived(); }))
                return nullptr;
            settle();
            return bench->topPage<EKycStepFourPointTwo>();
        };

        QPointer<EKycStepFourPointTwo> left = reachFourTwo();
        QVERIFY(left);
        continueFrom(left->continueButton());
        QTRY_COMPARE(bench->bodies(fourTwoRoute).size(), 1);
        pressBack(left);
        QTRY_VERIFY(bench->topPage<EKycStepFourPointOne>() == fourOne && !left);
        settle();
        QVERIFY(!fourOne->continueButton()->isLoading());

        EKycStepFourPointTwo *page = reachFourTwo();
        QVERIFY(page);
        QCOMPARE(bench->bodies(fourOneRoute).size(), 2);
        QVERIFY(!page->continueButton()->isLoading());
        continueFrom(page->continueButton());
        QTRY_COMPARE(bench->bodies(fourTwoRoute).size(), 2);
        QTRY_VERIFY(bench->topPage<EKycStepFourConfirm>());
        QWidget *terms = bench->shell().navigator().top()->widget();
        const int depth = bench->shell().navigator().depth();

        QTRY_VERIFY_WITH_TIMEOUT(!bench->bench->console().filter(QStringLiteral("late-services")).isEmpty(), 10000);
        settle();
        QCOMPARE(bench->shell().navigator().top()->widget(), terms);
        QCOMPARE(bench->shell().navigator().depth(), depth);
    }

    // The contract's web view gets ready while the customer is on this page, and not before.
    void openingReadiesTheContractsWebView()
    {
        int warmUps = 0;
        WebView::setFactory([](QWidget *) -> WebView * { return nullptr; }, [&warmUps] { ++warmUps; });
        bench = std::make_unique<StepFourBench>(QStringLiteral("step-four-two.json"), QStringLiteral("sandbox-jwt-42"));
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_one"));
        QCOMPARE(warmUps, 0);
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_two"));
        QCOMPARE(warmUps, 1);
    }
};

QTEST_MAIN(TestEKycStepFourPointTwo)
#include "tst_ekycstepfourpointtwo.moc"
