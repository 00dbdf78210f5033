/*
 * A Qt Test suite that drives the EKycStepFourPointOne page through a StepFourBench built from a
 * named sandbox scenario file. Each test first calls open(), which builds a fresh bench, installs
 * the module's routes and pushes the page. It then calls waitLoaded() before touching the pickers,
 * because until the lead load ends they are loading placeholders or absent. Inputs go through the
 * tap, pick, type and tapOption helpers, which each settle pending work before the test checks the
 * page's widgets, the EKycStepFourNotifier holder, recorded request bodies, toasts and host
 * events. The bench member is the only shared state, and cleanup() drops it after every test and
 * data row.
 */
#include "PickerFixture.h"
#include "StepFourBench.h"
#include "UiActions.h"

#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "core/AppConfig.h"
#include "core/Module.h"
#include "flow/FlowLayer.h"
#include "flow/step_four/EKycStepFourPointOne.h"
#include "flow/step_four/components/EKycCheckedButton.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"
#include "flow/step_four/pickers/PickerParts.h"

#include "platform/FireAndForget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// The page's route name: tests push it to reopen the page and compare the navigator's top against
// it to show the page was not left.
const QString route = QStringLiteral("/step_four_point_one");
// The instruction route: back() and the late-submission test push it beneath the page, and it is
// where the way back leads in every case.
const QString instruction = QStringLiteral("/step_three_liveeness_instruction");
} // namespace

// The personal-details page on the module's routes, against the sandbox: the loading rule, what
// the lead presets, each control's effect on the holder, the way back, the way on, and a lead that
// cannot be loaded.
class TestEKycStepFourPointOne final : public QObject
{
    Q_OBJECT

    std::unique_ptr<StepFourBench> bench;

    // Pushes the page the way the flow does (after `before`, when given) and returns it.
    // `partnerCode` goes out in every request's header, where a scenario may pick its answers by it.
    EKycStepFourPointOne *open(const QString &scenario, const QString &before = {}, const QString &partnerCode = {},
                               const QString &token = QStringLiteral("sandbox-jwt-41"))
    {
        // Each call builds a new bench for the scenario and token, and the assignment destroys any
        // earlier one.
        bench = std::make_unique<StepFourBench>(scenario, token);
        // AppConfig is touched only when a partner code is given, and every other setConfig
        // argument is left empty.
        if (!partnerCode.isEmpty())
            AppConfig::instance().setConfig({}, {}, {}, partnerCode, {}, {}, {}, {}, {}, {}, {});
        // The routes come from Module::Options once addFlowLayer has added to them, and they are
        // installed before any push so the names pushed below are known to the navigator.
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
        // With no `before`, the page is the first route, which is the "resumed at step 4.1" case
        // in back().
        if (!before.isEmpty())
            NavigatorHelper::pushNamed(bench->context(), before);
        NavigatorHelper::pushNamed(bench->context(), route);
        // Returns the navigator's top page as an EKycStepFourPointOne, and callers check it with
        // QVERIFY where they depend on it.
        return bench->topPage<EKycStepFourPointOne>();
    }

    // Returns as soon as the holder reports the lead loaded or the load failed, so the same helper
    // serves success and failure scenarios; it then settles the queued UI work that follows the
    // load.
    void waitLoaded(EKycStepFourPointOne *page)
    {
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo41 || bench->holder().isLoadFailedLeadInfo41);
        PickerFixture::settle();
        Q_UNUSED(page);
    }

    // True while the shell's loading overlay is up; it is expected right after the push and gone
    // once loading ends, whatever the outcome.
    bool overlayShown() const { return bench->shell().overlay().loading().isShowing(); }

    // One flag per button in the row's order; for example, {true, false} means the first option is
    // selected and the second is not.
    static QList<bool> selection(EKycCheckedButtons *row)
    {
        QList<bool> out;
        for (EKycCheckedButton *button : row->buttons())
            out << button->isSelected();
        return out;
    }

    // A tap that ekyc::tap reports as not delivered fails the test here; `at` is passed through
    // unchanged, as a default QPoint when none is given.
    void tap(QWidget *widget, QPoint at = {})
    {
        QVERIFY(ekyc::tap(widget, at));
        PickerFixture::settle();
    }

    // Taps a picker's box and the row showing `name` in the list it opens.
    void pick(QWidget *box, const QString &name)
    {
        // The tap opens the list as the new top page, which is why pickIn can find it through
        // topPage.
        tap(box);
        PickerFixture::pickIn(bench->topPage<EKycSearchableList>(), name);
    }

    void type(EKycChooseAddress *picker, const QString &text)
    {
        // Select-all followed by typing replaces the whole street line rather than appending to
        // the lead's text.
        QLineEdit *edit = picker->block()->addressField->lineEdit();
        tap(edit);
        pressKey(edit, QKeySequence::SelectAll);
        typeText(edit, text);
        // Focus is dropped so the page handles leaving the field, which is when the street error
        // is decided (see streetErrorFollowsTheFocus).
        edit->clearFocus();
        PickerFixture::settle();
    }

    void tapOption(EKycCheckedButtons *row, int position)
    {
        // Fails with a readable message before at() could be reached with an out-of-range
        // position; the tap lands at {10, 24} inside the button.
        QCOMPARE_GT(row->buttons().size(), position);
        tap(row->buttons().at(position), {10, 24});
    }

private slots:
    void cleanup()
    {
        // Runs after every test function and every data row, so no page, holder or recorded
        // traffic carries over into the next one.
        bench.reset();
    }

    void opensUnderTheOverlayThenShowsTheLead()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        QVERIFY(page);
        // The overlay is up at once, before any answer arrives.
        QVERIFY(overlayShown());
        // Until the lead loads, the permanent address slot holds a loading placeholder rather than
        // a picker.
        QVERIFY(qobject_cast<EKycChooseAddressLoading *>(page->permanentSlot()));
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, false}));
        QCOMPARE(selection(page->usButtons()), (QList<bool>{false, false}));
        // Drawn from the first frame, not a turn later.
        QVERIFY(page->genderButtons()->buttons().first()->isVisible());
        QVERIFY(page->permanentSlot()->isVisible());
        // Continuing is disabled while nothing is loaded.
        QVERIFY(!page->continueButton()->isEnable());
        // No current-address slot: the same-address choice starts ticked.
        QVERIFY(!page->currentSlot());

        waitLoaded(page);
        QVERIFY(!overlayShown());
        EKycChooseAddress *permanent = page->permanentPicker();
        QVERIFY(permanent);
        // The permanent picker is filled from the lead in the personal-details scenario.
        QCOMPARE(permanent->provinceText(), QStringLiteral("Hà Nội"));
        QCOMPARE(permanent->districtText(), QStringLiteral("Quận Hoàn Kiếm"));
        QCOMPARE(permanent->wardText(), QStringLiteral("Phường Hàng Bài"));
        QCOMPARE(permanent->block()->addressField->text(), QStringLiteral("Số 12 Phố Hàng Bài"));
        // The gender and US choices are preset from the lead, each to its first option.
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{true, false}));
        QCOMPARE(selection(page->usButtons()), (QList<bool>{true, false}));
        QCOMPARE(page->purpose()->shownName(), QStringLiteral("Nhận lương"));
        // Once loaded, continue is enabled, and the failure notice stays hidden.
        QVERIFY(page->continueButton()->isEnable());
        QVERIFY(!page->currentSlot());
        QVERIFY(!page->loadFailure()->isVisible());
    }

    void choicesGoToTheHolder()
    {
        // In this scenario the lead leaves the gender unset, so no gender button is selected after
        // loading.
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-missing-fields.json"));
        QVERIFY(page);
        waitLoaded(page);
        EKycStepFourNotifier &h = bench->holder();
        QVERIFY(h.isLoadedLeadInfo41);
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, false}));

        // The second US option writes true to the request at once and moves the selection to it.
        tapOption(page->usButtons(), 1);
        QCOMPARE(h.fourPointOneRequestModel().isUSCitizen, true);
        QCOMPARE(selection(page->usButtons()), (QList<bool>{false, true}));

        // Continuing without a gender: the error under the choice, gone with the first choice.
        tap(page->continueButton());
        // Toasts are recorded with their kind as a prefix; the text is the page's message for an
        // incomplete form.
        QCOMPARE(bench->bench->toasts(), QStringList{"error: Vui lòng nhập đầy đủ thông tin"});
        QVERIFY(page->genderError()->isVisible());
        // The toast takes taps while it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(bench->bench->toasts().isEmpty(), 10000);
        // The second gender option stores the code "1" and clears the error shown under the
        // choice.
        tapOption(page->genderButtons(), 1);
        QCOMPARE(h.fourPointOneRequestModel().gender, QStringLiteral("1"));
        QVERIFY(!page->genderError()->isVisible());
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, true}));

        QComboBox *combo = page->purpose()->comboBox();
        // The fourth combo entry sets the holder's index to 3 and the request's uses code that
        // belongs to it.
        QVERIFY(tapEntry(combo, 3));
        PickerFixture::settle();
        QCOMPARE(h.selectedUsesIndex, 3);
        QCOMPARE(h.fourPointOneRequestModel().uses, QStringLiteral("INTERNATIONAL_PAYMENT"));
        QCOMPARE(page->purpose()->shownName(), QStringLiteral("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"));
    }

    void streetErrorFollowsTheFocus_data()
    {
        // One row per address: false tests the permanent picker, true the current one.
        QTest::addColumn<bool>("current");
        QTest::newRow("permanent") << false;
        QTest::newRow("current") << true;
    }

    // Each address keeps its own street line and error: the other address's stay as they were.
    void streetErrorFollowsTheFocus()
    {
        QFETCH(bool, current);
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        EKycStepFourNotifier &h = bench->holder();
        // The current picker exists only after the same-address row is unticked.
        if (current)
            tap(page->sameAddressRow());
        EKycChooseAddress *picker = current ? page->currentPicker() : page->permanentPicker();
        QVERIFY(picker);
        // The references read the holder's fields live, so each check below sees that step's
        // effect; the permanent street lives in the lead response, the current one in the request.
        const QString &currentStreet = h.fourPointOneRequestModel().currentAddress;
        const QString &permanentStreet = h.leadInfoResponseModel41().data.residentialAddress;
        const QString &stored = current ? currentStreet : permanentStreet;
        const QString &otherStored = current ? permanentStreet : currentStreet;
        const bool &error = current ? h.currentFourPointOneAddressError : h.residentalFourPointOneAddressError;
        const bool &otherError = current ? h.residentalFourPointOneAddressError : h.currentFourPointOneAddressError;
        // A copy, taken before editing, of the other address's street, so the last check can show
        // that it stayed as it was.
        const QString otherStreet = otherStored;

        QLineEdit *street = picker->block()->addressField->lineEdit();
        tap(street);
        pressKey(street, QKeySequence::SelectAll);
        pressKey(street, Qt::Key_Backspace);
        // The stored street empties as the keys are handled, before the focus leaves.
        QCOMPARE(stored, QString());
        street->clearFocus();
        PickerFixture::settle();
        // The error flag is set only once the focus leaves, and only for the edited address.
        QVERIFY(error);
        QVERIFY(!otherError);
        // The error line under the address block shows while that address's error flag is set.
        QVERIFY(picker->block()->addressLine->isVisible());

        tap(street);
        typeText(street, QStringLiteral("So 3"));
        street->clearFocus();
        PickerFixture::settle();
        // A non-empty street clears this address's error and hides its line.
        QVERIFY(!error);
        QVERIFY(!picker->block()->addressLine->isVisible());
        QCOMPARE(street->text(), QStringLiteral("So 3"));
        QCOMPARE(stored, QStringLiteral("So 3"));
        QCOMPARE(otherStored, otherStreet);
    }

    // A finger that rests on the street line before it is drawn up scrolls the page and leaves the
    // line as it was: no focus (no keyboard), nothing selected, so the next key replaces nothing of
    // the customer's answer. A tap then gives it the focus, with nothing selected.
    void restingFingerOnTheStreetOnlyScrolls()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        QLineEdit *street = page->permanentPicker()->block()->addressField->lineEdit();
        QCOMPARE(street->text(), QStringLiteral("Số 12 Phố Hàng Bài"));
        // The field is brought into view so that the drag starts on it.
        QVERIFY(scrollIntoView(street));
        auto *view = page->findChild<QScrollArea *>();
        QVERIFY(view && view->isAncestorOf(street));
        // The scroll position before the drag, compared below to show that the drag scrolled the
        // page.
        const int before = view->verticalScrollBar()->value();

        const QPoint at = street->rect().center();
        // Presses on the line's centre and moves 150 up before releasing, which scrolls the page
        // instead of tapping the line.
        dragAt(street, at, at - QPoint(0, 150), 600);
        // Reads the scroll bar only after the kinetic scroller has come to rest.
        QTRY_COMPARE(QScroller::scroller(view->viewport())->state(), QScroller::Inactive);
        QCOMPARE_GT(view->verticalScrollBar()->value(), before);
        QVERIFY(!street->hasFocus());
        QCOMPARE(street->selectedText(), QString());
        // A key typed to the page afterwards must not reach the street line or the lead's stored
        // street.
        typeText(page, QStringLiteral("X"));
        PickerFixture::settle();
        QCOMPARE(street->text(), QStringLiteral("Số 12 Phố Hàng Bài"));
        QCOMPARE(bench->holder().leadInfoResponseModel41().data.residentialAddress, QStringLiteral("Số 12 Phố Hàng Bài"));

        // A real tap, by contrast, focuses the line without selecting its text.
        tap(street);
        QVERIFY(street->hasFocus());
        QCOMPARE(street->selectedText(), QString());
    }

    void currentAddressFollowsTheCheckBox()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        EKycStepFourNotifier &h = bench->holder();
        // Unticking the same-address row clears both the holder's flag and the request's
        // isUseCurAddress, and shows an empty current picker.
        tap(page->sameAddressRow());
        QVERIFY(!h.usePermantAddressAsCurrentAddress);
        QVERIFY(!h.fourPointOneRequestModel().isUseCurAddress);
        EKycChooseAddress *current = page->currentPicker();
        QVERIFY(current);
        QCOMPARE(current->provinceText(), QStringLiteral("Chọn ..."));

        // A pick in the current picker notifies; a district of the former province goes.
        h.fourPointOneRequestModel().currentDistrictCode = QStringLiteral("002");
        // Opens the province list without a tap; the call's result is not awaited.
        fireAndForget(current->openCityDialog());
        PickerFixture::settle();
        auto *list = bench->topPage<EKycSearchableList>();
        QVERIFY(list);
        // Searches without diacritics and takes the first match; the province's code and name land
        // in both the request and the lead response.
        list->search(QStringLiteral("can tho"));
        list->select(0);
        PickerFixture::settle();
        QCOMPARE(h.fourPointOneRequestModel().currentProvinceCode, QStringLiteral("92"));
        QCOMPARE(h.fourPointOneRequestModel().currentProvince, QStringLiteral("Cần Thơ"));
        QCOMPARE(h.fourPointOneRequestModel().currentDistrictCode, QString());
        QCOMPARE(h.leadInfoResponseModel41().data.currentProvinceCode, QStringLiteral("92"));

        // Ticking again removes the current slot; unticking once more rebuilds the picker from
        // what the request still holds.
        tap(page->sameAddressRow());
        QVERIFY(h.usePermantAddressAsCurrentAddress);
        QVERIFY(!page->currentSlot());
        tap(page->sameAddressRow());
        // Shown again with what the request holds.
        QCOMPARE(page->currentPicker()->provinceText(), QStringLiteral("Cần Thơ"));
    }

    void currentAddressOfTheLead()
    {
        // This scenario's lead carries its own current address, so the current picker is shown
        // without any tap.
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-current-address.json"));
        waitLoaded(page);
        EKycChooseAddress *current = page->currentPicker();
        QVERIFY(current);
        QCOMPARE((QStringList{current->provinceText(), current->districtText(), current->wardText()}),
                 (QStringList{"Thành phố Hồ Chí Minh", "Quận 1", "Phường Bến Nghé"}));
        QCOMPARE(current->block()->addressField->text(), QStringLiteral("Số 45 Lý Tự Trọng"));
        QCOMPARE(page->purpose()->shownName(), QStringLiteral("Quản lý dòng tiền"));
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, true}));
    }

    // Opened again with the current address in use: its picker waits for the tree like the other.
    void reopenedWithTheCurrentAddressShown()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-current-address.json"));
        waitLoaded(page);
        QVERIFY(page->currentPicker());
        // Pops the page and pushes its route again; the holder's flags start over, and the current
        // slot waits on a placeholder until the tree comes.
        NavigatorHelper::pop(bench->context());
        PickerFixture::settle();
        NavigatorHelper::pushNamed(bench->context(), route);
        page = bench->topPage<EKycStepFourPointOne>();
        QVERIFY(page);
        QVERIFY(!bench->holder().isLoadedLeadInfo41);
        QVERIFY(!bench->holder().usePermantAddressAsCurrentAddress);
        QVERIFY(qobject_cast<EKycChooseAddressLoading *>(page->currentSlot()));
        waitLoaded(page);
        EKycChooseAddress *current = page->currentPicker();
        QVERIFY(current);
        // The rebuilt picker has the scenario's full province list of nine entries as well as the
        // lead's province.
        QCOMPARE(current->provinceItems().size(), 9);
        QCOMPARE(current->provinceText(), QStringLiteral("Thành phố Hồ Chí Minh"));
    }

    // The names in the list `box` opens; the list is left again.
    QStringList offered(QWidget *box)
    {
        // A failure comes back as a single marker string, because QVERIFY cannot be used in a
        // function that returns a value; the caller's QCOMPARE then shows the marker.
        tap(box);
        auto *list = bench->topPage<EKycSearchableList>();
        if (!list)
            return {QStringLiteral("no list")};
        const QStringList names = PickerFixture::names(list->items());
        // Leaves the list by its back row so that the next box can be opened from the page.
        if (!ekyc::tap(list->backRow()))
            return {QStringLiteral("the list could not be left")};
        PickerFixture::settle();
        return names;
    }

    // A lead's district and ward that do not lie under its province are neither shown nor kept; the
    // boxes offer the districts of the province shown, and wards once a district is.
    void keptResidenceBelongsToTheProvinceShown_data()
    {
        QTest::addColumn<QString>("lead"); // the partnerCode the scenario picks the lead by
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("districts");
        QTest::addColumn<QStringList>("wards");
        // An empty lead code leaves AppConfig untouched, so the scenario answers with its default
        // lead.
        QTest::newRow("places that belong together")
            << "" << QStringList{"Hà Nội", "Quận Ba Đình", "Phường Phúc Xá"} << QStringList{"Quận Ba Đình", "Quận Hoàn Kiếm"}
            << QStringList{"Phường Phúc Xá", "Phường Trúc Bạch"};
        // Here only the province is kept: the district and the ward show the placeholder, and the
        // ward box offers nothing while no district is shown.
        QTest::newRow("district of another province")
            << "district of another province" << QStringList{"Thành phố Hồ Chí Minh", "Chọn ...", "Chọn ..."}
            << QStringList{"Quận 1"} << QStringList();
    }
    void keptResidenceBelongsToTheProvinceShown()
    {
        QFETCH(QString, lead);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, districts);
        QFETCH(QStringList, wards);
        EKycStepFourPointOne *page = open(QStringLiteral("step-four-kept-places.json"), {}, lead);
        waitLoaded(page);
        EKycChooseAddress *permanent = page->permanentPicker();
        QVERIFY(permanent);
        QCOMPARE((QStringList{permanent->provinceText(), permanent->districtText(), permanent->wardText()}), shown);
        const FourPointOneRequestModel &r = bench->holder().fourPointOneRequestModel();
        // Where the picker shows the placeholder, the request holds an empty string; for example,
        // {"Thành phố Hồ Chí Minh", "", ""} in the second row.
        QCOMPARE((QStringList{r.residentialProvince, r.residentialDistrict, r.residentialWard}),
                 QStringList(shown).replaceInStrings(QStringLiteral("Chọn ..."), QString()));
        // Each box is opened and left in turn, so the ward list reflects the district that is
        // shown.
        QCOMPARE(offered(permanent->block()->districtBox), districts);
        QCOMPARE(offered(permanent->block()->wardBox), wards);
    }

    // A ward the pickers cannot show under its district is not sent: "Tiếp tục" asks for one, and the
    // wards picked then are what goes.
    void wardOfAnotherDistrictIsAskedFor()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-ward-elsewhere.json"));
        waitLoaded(page);
        EKycChooseAddress *permanent = page->permanentPicker();
        EKycChooseAddress *current = page->currentPicker();
        QVERIFY(current);
        QCOMPARE(permanent->districtText(), QStringLiteral("Quận Ba Đình"));
        // Each ward that does not lie under its district shows the placeholder rather than the
        // lead's value.
        QCOMPARE(permanent->wardText(), QStringLiteral("Chọn ..."));
        QCOMPARE(current->districtText(), QStringLiteral("Quận 1"));
        QCOMPARE(current->wardText(), QStringLiteral("Chọn ..."));

        // Recorded bodies are keyed by method and path.
        const QString submitRoute = QStringLiteral("POST user-api/lead-auth/private/api/additional/information");
        tap(page->continueButton());
        QCOMPARE(bench->bench->toasts(), QStringList{"error: Vui lòng nhập đầy đủ thông tin"});
        // A refused continue sends nothing.
        QCOMPARE(bench->bodies(submitRoute), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(bench->bench->toasts().isEmpty(), 10000);

        pick(permanent->block()->wardBox, QStringLiteral("Phường Phúc Xá"));
        pick(current->block()->wardBox, QStringLiteral("Phường Tân Định"));
        tap(page->continueButton());
        // Moving on waits for the submission's answer, hence the retrying compare.
        QTRY_COMPARE(bench->top(), QStringLiteral("/step_four_point_two"));
        // The exact body, in key order: the lead's streets and the wards picked here, with the
        // unshown ones never sent.
        QCOMPARE(bench->bodies(submitRoute),
                 QStringList{R"({"gender":"1","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01","residentialDistrict":"Quận Ba Đình","residentialDistrictCode":"001","residentialWard":"Phường Phúc Xá","residentialWardCode":"00001","residentialAddress":"Số 3 Phúc Tân","isUseCurAddress":false,"currentProvince":"Thành phố Hồ Chí Minh","currentDistrict":"Quận 1","currentWard":"Phường Tân Định","currentProvinceCode":"79","currentDistrictCode":"760","currentWardCode":"26734","currentAddress":"Số 5 Lê Duẩn","uses":"OTHER"})"});
    }

    // A gender code the page does not offer is neither shown nor sent: the field asks for a gender,
    // and the event names the one sent. The purpose sent is the one shown.
    void unknownGenderIsAskedFor()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-us-person.json"));
        waitLoaded(page);
        // The lead's gender code matches neither button, so neither is selected.
        QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, false}));
        QCOMPARE(page->purpose()->shownName(), QStringLiteral("Các mục đích khác phục vụ đời sống"));

        const QString submitRoute = QStringLiteral("POST user-api/lead-auth/private/api/additional/information");
        tap(page->continueButton());
        // Continuing shows the gender error and sends nothing.
        QVERIFY(page->genderError()->isVisible());
        QCOMPARE(bench->bodies(submitRoute), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(bench->bench->toasts().isEmpty(), 10000);

        tapOption(page->genderButtons(), 0);
        QVERIFY(!page->genderError()->isVisible());
        tap(page->continueButton());
        QTRY_COMPARE(bench->top(), QStringLiteral("/step_four_point_two"));
        const QStringList bodies = bench->bodies(submitRoute);
        QCOMPARE(bodies.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(bodies.first().toUtf8()).object();
        // The first option sends the code "0", and the event names it "Male".
        QCOMPARE(body.value(u"gender").toString(), QStringLiteral("0"));
        QCOMPARE(body.value(u"uses").toString(), QStringLiteral("OTHER"));
        QCOMPARE(bench->events(), QStringList{"REGISTER_eKYC_INFORMATION_CONFIRM {\"dataArray\": [{\"gender\": \"Male\"}]}"});
    }

    // However the load fails (the lead or a province list: a 500 page, JSON cut short, an empty
    // body), a tap on the form changes nothing and ends nothing; each retry meets the next failure
    // until the data come, and then the form works.
    void formChangesNothingUntilLoaded()
    {
        // This scenario fails the load five times in different ways and then serves the data.
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-load-faults.json"));
        EKycStepFourNotifier &h = bench->holder();
        // Each pass waits for one failure, checks that the form ignores every control, then
        // retries.
        for (int failure = 1; failure <= 5; ++failure) {
            waitLoaded(page);
            // The message names the failure pass on which the check broke.
            QVERIFY2(h.isLoadFailedLeadInfo41, qPrintable(QString::number(failure)));
            QVERIFY(page->loadFailure()->isVisible());
            // The toast takes taps while it is shown.
            QTRY_VERIFY_WITH_TIMEOUT(bench->bench->toasts().isEmpty(), 10000);

            // Taps every control in turn: both option rows, the same-address row, the purpose box
            // and continue.
            tapOption(page->genderButtons(), 1);
            tapOption(page->usButtons(), 1);
            tap(page->sameAddressRow());
            tap(page->purpose());
            tap(page->continueButton());
            QCOMPARE(selection(page->genderButtons()), (QList<bool>{false, false}));
            QCOMPARE(selection(page->usButtons()), (QList<bool>{false, false}));
            QVERIFY(!page->purpose()->comboBox()->view()->isVisible());
            // After those taps, every value still holds its default from before any load.
            QVERIFY(h.usePermantAddressAsCurrentAddress);
            QCOMPARE(h.selectedUsesIndex, 0);
            QVERIFY(!page->genderError()->isVisible());
            // The request model was never initialised, so reading it throws rather than returning
            // a default.
            QVERIFY_THROWS_EXCEPTION(LateInitializationError, h.fourPointOneRequestModel());
            QCOMPARE(bench->bench->toasts(), QStringList());
            // Nothing the taps set off ends in an unhandled exception on the console.
            QCOMPARE(bench->bench->consoleLinesStartingWith(QStringLiteral("Unhandled Exception")), QStringList());
            // The retry starts the next attempt, and the next pass's waitLoaded waits for it.
            tap(page->retryButton());
        }
        // The sixth attempt succeeds, and the form then responds.
        waitLoaded(page);
        QVERIFY(h.isLoadedLeadInfo41);
        tapOption(page->genderButtons(), 1);
        QCOMPARE(h.fourPointOneRequestModel().gender, QStringLiteral("1"));
        tap(page->sameAddressRow());
        QVERIFY(!h.usePermantAddressAsCurrentAddress);
    }

    void continueMovesOn()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        tap(page->continueButton());
        QTRY_COMPARE(bench->top(), QStringLiteral("/step_four_point_two"));
        QCOMPARE(bench->bodies(QStringLiteral("POST user-api/lead-auth/private/api/additional/information")).size(), 1);
        // Only the page and the next step are in the routing history.
        QCOMPARE(NavigatorHelper::routingHistory(), (QStringList{route, "/step_four_point_two"}));
    }

    // Everything picked and typed on the page, as the server receives it.
    void bodyTakesWhatWasPicked()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        tapOption(page->genderButtons(), 1);
        tapOption(page->usButtons(), 1);
        EKycChooseAddress *permanent = page->permanentPicker();
        // Each pick goes through its box and list, starting with the province, so the district and
        // ward lists follow the new province.
        pick(permanent->block()->provinceBox, QStringLiteral("Đà Nẵng"));
        pick(permanent->block()->districtBox, QStringLiteral("Quận Sơn Trà"));
        pick(permanent->block()->wardBox, QStringLiteral("Phường Mân Thái"));
        type(permanent, QStringLiteral("So 9 Ngo Quyen"));
        tap(page->sameAddressRow());
        EKycChooseAddress *current = page->currentPicker();
        QVERIFY(current);
        pick(current->block()->provinceBox, QStringLiteral("Cần Thơ"));
        pick(current->block()->districtBox, QStringLiteral("Quận Ninh Kiều"));
        pick(current->block()->wardBox, QStringLiteral("Phường Cái Khế"));
        type(page->currentPicker(), QStringLiteral("So 8 Hoa Binh"));
        // The third purpose entry, which is sent as NATIONAL_PAYMENT.
        QVERIFY(tapEntry(page->purpose()->comboBox(), 2));
        PickerFixture::settle();

        tap(page->continueButton());
        QTRY_COMPARE(bench->top(), QStringLiteral("/step_four_point_two"));
        QCOMPARE(bench->bodies(QStringLiteral("POST user-api/lead-auth/private/api/additional/information")),
                 QStringList{R"({"gender":"1","isUSCitizen":true,"residentialProvince":"Đà Nẵng","residentialProvinceCode":"48","residentialDistrict":"Quận Sơn Trà","residentialDistrictCode":"493","residentialWard":"Phường Mân Thái","residentialWardCode":"20251","residentialAddress":"So 9 Ngo Quyen","isUseCurAddress":false,"currentProvince":"Cần Thơ","currentDistrict":"Quận Ninh Kiều","currentWard":"Phường Cái Khế","currentProvinceCode":"92","currentDistrictCode":"916","currentWardCode":"31117","currentAddress":"So 8 Hoa Binh","uses":"NATIONAL_PAYMENT"})"});
        // The second gender option is reported to the host as "Female".
        QCOMPARE(bench->events(), QStringList{"REGISTER_eKYC_INFORMATION_CONFIRM {\"dataArray\": [{\"gender\": \"Female\"}]}"});
    }

    // A new province leaves no district or ward of the former one to be sent.
    void newProvinceNeedsNewDistrictAndWard()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        waitLoaded(page);
        // Picking a province keeps its code and empties the district and ward codes and names; for
        // example, {"92", "", ""}.
        pick(page->permanentPicker()->block()->provinceBox, QStringLiteral("Cần Thơ"));
        const FourPointOneRequestModel &request = bench->holder().fourPointOneRequestModel();
        QCOMPARE((QStringList{request.residentialProvinceCode, request.residentialDistrictCode, request.residentialWardCode}),
                 (QStringList{"92", "", ""}));
        QCOMPARE(request.residentialDistrict, QString());
        // Continue is refused with the incomplete-form toast, nothing is sent and the page stays
        // on top.
        tap(page->continueButton());
        QCOMPARE(bench->bench->toasts(), QStringList{"error: Vui lòng nhập đầy đủ thông tin"});
        QCOMPARE(bench->bodies(QStringLiteral("POST user-api/lead-auth/private/api/additional/information")), QStringList());
        QCOMPARE(bench->top(), route);
    }

    void back_data()
    {
        // The `before` column holds the route pushed beneath the page, empty for none; the
        // `history` column holds the routing history expected after going back.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("instruction in the history: back to it") << instruction << QStringList{instruction};
        QTest::newRow("resumed at step 4.1: replaced by the instruction") << QString() << QStringList{instruction};
    }
    void back()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, history);
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"), before);
        waitLoaded(page);
        // The stack depth once loaded, compared after going back.
        const int depth = bench->shell().navigator().depth();
        tap(page->stepIndicator()->backButton());
        QCOMPARE(bench->top(), instruction);
        // With the instruction beneath, back pops to it (depth one less); without it, the page is
        // replaced by the instruction (depth unchanged).
        QCOMPARE(bench->shell().navigator().depth(), before.isEmpty() ? depth : depth - 1);
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        // In both cases, the way back sends one event with an empty data array.
        QCOMPARE(bench->events(), QStringList{"REGISTER_eKYC_INFORMATION_BACK {\"dataArray\": []}"});
    }

    // "Tiếp tục", then back to the instruction while the submission runs, then 4.1 again (the video
    // recorded again): the new page shows no spinner and its "Tiếp tục" sends its own request at once;
    // the old answer, when it comes, neither moves on nor reports the choice again.
    void lateSubmissionAfterBackLeavesTheNewPageAlone()
    {
        // The partner code selects the late answers in this scenario, and the token is its own.
        EKycStepFourPointOne *page =
            open(QStringLiteral("late-answers.json"), instruction, QStringLiteral("late-41"), QStringLiteral("sandbox-jwt-late"));
        waitLoaded(page);
        const QString submitRoute = QStringLiteral("POST user-api/lead-auth/private/api/additional/information");
        tap(page->continueButton());
        // Waits until the first submission has gone out before leaving.
        QTRY_COMPARE(bench->bodies(submitRoute).size(), 1);
        // The QPointer becomes null once the left page is destroyed, which the next wait relies
        // on.
        const QPointer<EKycStepFourPointOne> left = page;
        pressBack(page);
        QTRY_VERIFY(bench->top() == instruction && !left);

        NavigatorHelper::pushNamed(bench->context(), route);
        page = bench->topPage<EKycStepFourPointOne>();
        QVERIFY(page);
        waitLoaded(page);
        // The new page's continue button is not left loading by the old request.
        QVERIFY(!page->continueButton()->isLoading());
        tap(page->continueButton());
        // The new page sends a second body of its own.
        QTRY_COMPARE(bench->bodies(submitRoute).size(), 2);
        QTRY_COMPARE(bench->top(), QStringLiteral("/step_four_point_two"));
        // The top widget and the depth are recorded on step 4.2 to show that the late answer
        // changes neither.
        QWidget *shown = bench->shell().navigator().top()->widget();
        const int depth = bench->shell().navigator().depth();

        // Waits up to 10 seconds for the console to log the old answer's arrival.
        QTRY_VERIFY_WITH_TIMEOUT(!bench->bench->console().filter(QStringLiteral("late-information")).isEmpty(), 10000);
        QCOMPARE(bench->shell().navigator().top()->widget(), shown);
        QCOMPARE(bench->shell().navigator().depth(), depth);
        // Events reach the host in the order sent: once the way back from 4.2 is reported, so would
        // the old answer's choice have been.
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo42); // the loading overlay holds the back key
        // Goes back from 4.2, which reports its own back event.
        pressBack(shown);
        QTRY_COMPARE(bench->top(), route);
        QTRY_VERIFY(bench->events().contains("REGISTER_eKYC_VAS_BACK {\"dataArray\": []}"));
        // Exactly three events, in order: the confirm appears once, from the new page, and never a
        // second time from the old answer.
        QCOMPARE(bench->events(), (QStringList{"REGISTER_eKYC_INFORMATION_BACK {\"dataArray\": []}",
                                               "REGISTER_eKYC_INFORMATION_CONFIRM {\"dataArray\": [{\"gender\": \"Male\"}]}",
                                               "REGISTER_eKYC_VAS_BACK {\"dataArray\": []}"}));
    }

    void failedLoadOffersRetry()
    {
        // In this scenario the first load fails and the retry succeeds.
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-failures.json"));
        waitLoaded(page);
        QVERIFY(!overlayShown());
        QVERIFY(page->loadFailure()->isVisible());
        QVERIFY(!page->continueButton()->isEnable());
        // After the failure, the permanent slot keeps its placeholder and continue stays disabled.
        QVERIFY(qobject_cast<EKycChooseAddressLoading *>(page->permanentSlot()));

        QTRY_VERIFY_WITH_TIMEOUT(bench->bench->toasts().isEmpty(), 10000);
        tap(page->retryButton());
        // After the retry, the holder's loaded flag is set, and the page shows the picker and
        // enables continue.
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo41);
        PickerFixture::settle();
        QVERIFY(!overlayShown());
        QVERIFY(!page->loadFailure()->isVisible());
        QVERIFY(page->permanentPicker());
        QVERIFY(page->continueButton()->isEnable());

        // The way back stays open whatever the load did.
        tap(page->stepIndicator()->backButton());
        QCOMPARE(bench->top(), instruction);
    }
};

// QTEST_MAIN supplies main(), which runs every private slot as a test; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEKycStepFourPointOne)
#include "tst_ekycstepfourpointone.moc"
