/*
 * Drives the special-number page of step two through a FlowBench held as a member. init builds a
 * bench on the failure answers, sets AppData, opens step one, seeds the phone and last step, then
 * opens /step_two and keeps the page. cleanup drops the bench, so each test and data row starts
 * fresh. The search helper types a tail, taps the main button and waits for the answer and its
 * drawing. shownNumbers reads the drawn rows, and the tests check holder state, widget states,
 * reader text, recorded requests, events, console lines and the navigator stack.
 */
#include "FakeClock.h"
#include "FlowBench.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/CircularSpinner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycRadio.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycAccountList.h"
#include "flow/step_two/EKycStepTwo.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/EKycStepTwoSelectButtons.h"
#include "flow/step_two/FeeDetailModal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

using namespace ekyc;
using namespace ekyc::test;

// The special-number screen driven like a customer: the tail field and the ranges, the two kinds of
// number, the table by tab with its fees and busy rows, and the fee table over the screen.
class TestEKycStepTwo final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void focusingTheTailChoosesTheTailKind();
    void typingChoosesTheRange_data();
    void typingChoosesTheRange();
    void phoneRadioEmptiesTheSearch();
    void tableShowsTheSelectedLength();
    void busyRowAndGreyRows();
    void fees_data();
    void fees();
    void declineShowsItsSpinner();
    void feeTableOverTheScreen();
    void backArrowReturnsToStepOne();
    void lateChoiceAfterBackLeavesTheNewPageAlone_data();
    void lateChoiceAfterBackLeavesTheNewPageAlone();
    void consoleHidesTheNumbers_data();
    void consoleHidesTheNumbers();
    void tapsOfOneDoubleTapSearchOnce_data();
    void tapsOfOneDoubleTapSearchOnce();

private:
    void search(const QString &tail);
    QStringList shownNumbers() const;

    // Rebuilt by init for every row; m_page is reassigned whenever the bench is rebuilt or step
    // two is opened again.
    std::unique_ptr<FlowBench> m_bench;
    EKycStepTwo *m_page = nullptr;
};

void TestEKycStepTwo::init()
{
    m_bench = std::make_unique<FlowBench>(QStringLiteral("flow-failures.json"));
    // AppData is a singleton, so its value outlives the bench and is set again in each init.
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-failures"));
    // Step one is opened first so step two sits above it on the stack, which the back-arrow tests
    // rely on.
    m_bench->open(QStringLiteral("/step_one"));
    m_bench->holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
    m_bench->holder<EKycStepTwoNotifier>().setLastStep(QStringLiteral("1-0"));
    m_page = qobject_cast<EKycStepTwo *>(m_bench->open(QStringLiteral("/step_two")));
    QVERIFY(m_page);
}

void TestEKycStepTwo::cleanup()
{
    m_bench.reset();
}

void TestEKycStepTwo::search(const QString &tail)
{
    QLineEdit *field = m_page->tailField()->lineEdit();
    QVERIFY(tap(field));
    typeText(field, tail);
    // With a tail typed the main button searches.
    QVERIFY(tap(m_page->mainButton()));
    const auto &holder = m_bench->holder<EKycStepTwoNotifier>();
    // Loading ends when the holder has its list, but the page may not have drawn it yet; an empty
    // result needs no drawing and passes at once.
    QVERIFY(FlowBench::waitUntil([&] { return !holder.isLoading; }));
    // The page draws what came on its next build.
    QVERIFY(FlowBench::waitUntil([&] { return holder.accountList.isEmpty() || !m_page->accountList()->shownRows().isEmpty(); }));
}

QStringList TestEKycStepTwo::shownNumbers() const
{
    QStringList shown;
    // Reads the model behind each drawn row, not the labels, so only the account number is
    // compared.
    for (const auto &row : m_page->accountList()->shownRows())
        shown << row.model.accountNumber;
    return shown;
}

void TestEKycStepTwo::focusingTheTailChoosesTheTailKind()
{
    // Start state: phone kind selected, ranges hidden and the main button reads "Tiếp tục".
    QVERIFY(m_page->phoneRadio()->isSelected());
    QVERIFY(!m_page->rangeBlock()->isVisibleTo(m_page));
    QCOMPARE(m_page->mainButton()->text(), QStringLiteral("Tiếp tục"));
    QVERIFY(tap(m_page->tailField()->lineEdit()));
    // The holder changes kind synchronously on the tap; the radio, the range block and the button
    // text follow a rebuild and are waited for or read after it.
    QCOMPARE(m_bench->holder<EKycStepTwoNotifier>().specialNumberType, EKycStepTwoNotifier::tailNumberType);
    QTRY_VERIFY(m_page->tailRadio()->isSelected());
    QVERIFY(m_page->rangeBlock()->isVisibleTo(m_page));
    QCOMPARE(m_page->mainButton()->text(), QStringLiteral("Tìm kiếm"));
    // The field keeps the focus while the page rebuilds under it.
    QVERIFY(m_page->tailField()->lineEdit()->hasFocus());
}

void TestEKycStepTwo::typingChoosesTheRange_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("range");
    // Two and five digits both show the 3-to-6 range; seven, eleven and thirteen each show their
    // own range.
    QTest::newRow("2 digits") << "68" << "3 đến 6 số";
    QTest::newRow("5 digits") << "68686" << "3 đến 6 số";
    QTest::newRow("7 digits") << "6868686" << "7 đến 9 số";
    QTest::newRow("11 digits") << "68686868686" << "10 đến 12 số";
    QTest::newRow("13 digits") << "6868686868686" << "13 đến 15 số";
    // Sixteen digits typed: only fifteen get in, and the range stays 13 to 15.
    QTest::newRow("16 digits: 15 get in") << "6868686868686868" << "13 đến 15 số";
}

void TestEKycStepTwo::typingChoosesTheRange()
{
    QFETCH(QString, tail);
    QFETCH(QString, range);
    QLineEdit *field = m_page->tailField()->lineEdit();
    QVERIFY(tap(field));
    typeText(field, tail);
    QTRY_COMPARE(m_page->rangeDropDown()->shownName(), range);
    // For the 16-digit row, tail.left(15) is the expected text and 15 the cursor position, so the
    // rebuild must keep the cursor at the end.
    QCOMPARE(field->text(), tail.left(15));
    QCOMPARE(field->cursorPosition(), int(tail.left(15).size()));
    QVERIFY(field->hasFocus());
}

void TestEKycStepTwo::phoneRadioEmptiesTheSearch()
{
    search(QStringLiteral("6868"));
    // A search for 6868 yields two length tabs.
    QCOMPARE(m_page->tabs()->buttons().size(), 2);
    QVERIFY(tap(m_page->phoneRadio()));
    // Choosing the phone kind removes the tabs, empties the tail and hides the list.
    QTRY_COMPARE(m_page->tabs()->buttons().size(), 0);
    QCOMPARE(m_page->tailField()->text(), QString());
    QVERIFY(!m_page->accountList()->isVisibleTo(m_page));
}

void TestEKycStepTwo::tableShowsTheSelectedLength()
{
    search(QStringLiteral("6868"));
    // The first tab shows the two five-digit offers; the second shows the nine-digit one, and the
    // holder records index 1.
    QCOMPARE(shownNumbers(), (QStringList{"56868", "16868"}));
    QVERIFY(tap(m_page->tabs()->buttons().at(1)));
    QTRY_COMPARE(shownNumbers(), QStringList{"123456868"});
    QCOMPARE(m_bench->holder<EKycStepTwoNotifier>().selectedEKycStepTwoSelectButtonIndex, 1);
}

void TestEKycStepTwo::busyRowAndGreyRows()
{
    search(QStringLiteral("6868"));
    auto &holder = m_bench->holder<EKycStepTwoNotifier>();
    // Marking one number as being chosen makes its row busy and the other row grey.
    holder.setSelectingAccountNumber(QStringLiteral("56868"));
    QTRY_VERIFY(m_page->accountList()->shownRows().at(0).button->isLoading());
    const auto rows = m_page->accountList()->shownRows();
    QVERIFY(!rows.at(1).button->isLoading());
    QVERIFY(!rows.at(1).button->isEnable());
    // A reader hears the grey "Chọn" unavailable; the busy one shows only its spinner.
    const QString choose = QStringLiteral("Button \"Chọn\"");
    // Only one "Chọn" is reported, and it is unavailable; the busy row is not reported under that
    // name.
    QTRY_COMPARE(ScreenReader::controls(m_page).filter(choose), QStringList{choose + QStringLiteral(" unavailable")});
    // A grey "Chọn" ignores taps.
    QVERIFY(tap(rows.at(1).button->button()));
    // Room for a request the grey tap must not send.
    QTest::qWait(50);
    QCOMPARE(m_bench->requests().filter(u"select/special-account"_qs), QStringList());
    // Clearing the busy number makes both buttons available again.
    holder.setSelectingAccountNumber(QString());
    QTRY_COMPARE(ScreenReader::controls(m_page).filter(choose), (QStringList{choose, choose}));
    QVERIFY(tap(m_page->accountList()->shownRows().at(1).button->button()));
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/step_three"; }));
    // The select request body carries the number of the row tapped, the second one.
    QCOMPARE(m_bench->lastBody(u"select/special-account"_qs).value(u"accountNumber").toString(), QStringLiteral("16868"));
}

void TestEKycStepTwo::fees_data()
{
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("shown");
    // Only the exact text "0" reads as free; other amounts are grouped by spaces with VND
    // appended.
    QTest::newRow("free") << "0" << "Miễn phí";
    QTest::newRow("two million") << "2000000" << "2 000 000 VND";
    // 1500000.5 rounds down to 1500000, while .7 rounds up to 1500001.
    QTest::newRow("half rounds to even, as on the account-services page") << "1500000.5" << "1 500 000 VND";
    QTest::newRow("more than half rounds up") << "1500000.7" << "1 500 001 VND";
    QTest::newRow("zero written 0.0 is not free") << "0.0" << "0 VND";
    // Text that is not a number is shown as written, with VND after it.
    QTest::newRow("not a number: as written") << "liên hệ" << "liên hệ VND";
}

void TestEKycStepTwo::fees()
{
    QFETCH(QString, fee);
    QFETCH(QString, shown);
    QCOMPARE(EKycAccountList::feeText(fee), shown);
    // For every fee but "0", fullPriceText and feeText agree; for "0", fullPriceText gives "0 VND"
    // instead of the free text.
    if (fee != u"0")
        QCOMPARE(EKycAccountList::fullPriceText(fee), shown);
    QCOMPARE(EKycAccountList::fullPriceText(QStringLiteral("0")), QStringLiteral("0 VND"));
}

void TestEKycStepTwo::declineShowsItsSpinner()
{
    // While the decline is loading the link is hidden, and it comes back when the flag clears.
    m_bench->holder<EKycStepTwoNotifier>().setIsLoadingUnselectedAccount(true);
    QTRY_VERIFY(!m_page->declineLink()->isVisibleTo(m_page));
    m_bench->holder<EKycStepTwoNotifier>().setIsLoadingUnselectedAccount(false);
    QTRY_VERIFY(m_page->declineLink()->isVisibleTo(m_page));
    // The sandbox answers the decline with an HTML 500: the link comes back.
    QVERIFY(tap(m_page->declineLink()));
    // Exactly one decline request is sent for the tap.
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->requests().filter(u"un-selected"_qs).size() == 1; }));
    QVERIFY(FlowBench::waitUntil([&] { return m_page->declineLink()->isVisibleTo(m_page); }));
    QCOMPARE(m_bench->topName(), QStringLiteral("/step_two"));
}

void TestEKycStepTwo::feeTableOverTheScreen()
{
    // The fee sheet must not change the routing history, so it is compared with this snapshot.
    const QStringList history = NavigatorHelper::routingHistory();
    // Opened and closed twice: each time the same four rows, and the history as it was.
    for (int opening = 1; opening <= 2; ++opening) {
        QVERIFY(tap(m_page->feeLink()));
        QTRY_VERIFY(qobject_cast<FeeDetailModal *>(m_bench->topPage()));
        auto *sheet = qobject_cast<FeeDetailModal *>(m_bench->topPage());
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        // See-through: step two stays shown under the sheet.
        QVERIFY(m_page->isVisible());
        // Rows and example labels are found by object name.
        QCOMPARE(sheet->findChildren<QWidget *>(QStringLiteral("feeRow")).size(), 4);
        QStringList examples;
        for (const QLabel *label : sheet->findChildren<QLabel *>(QStringLiteral("feeExample")))
            examples << QString::number(label->text().count(u'\n') + 1);
        QCOMPARE(examples, (QStringList{"4", "4", "3", "1"}));
        QVERIFY(tap(sheet->closeButton()));
        // Closing the sheet puts this same page back on top.
        QTRY_COMPARE(m_bench->topPage(), m_page);
        QCOMPARE(m_bench->topName(), QStringLiteral("/step_two"));
        QCOMPARE(NavigatorHelper::routingHistory(), history);
    }
    // Going back to step two from the next step returns to this page, not to a new one.
    const int depth = m_bench->navigator().depth();
    m_bench->open(QStringLiteral("/step_three"));
    NavigatorHelper::backTo(m_bench->context(), QStringLiteral("/step_two"));
    QTRY_COMPARE(m_bench->topPage(), m_page);
    // Back to step two pops to the depth before step three was opened.
    QCOMPARE(m_bench->navigator().depth(), depth);
}

void TestEKycStepTwo::backArrowReturnsToStepOne()
{
    QVERIFY(tap(m_page->stepIndicator()->backButton()));
    // The back arrow pops to step one, which init opened under this page.
    QTRY_COMPARE(m_bench->topName(), QStringLiteral("/step_one"));
}

void TestEKycStepTwo::lateChoiceAfterBackLeavesTheNewPageAlone_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("lateAnswer");
    // Each row names the choice to make and the console marker of its late answer.
    QTest::newRow("Chọn") << "row" << "late-select";
    QTest::newRow("the phone number") << "phone" << "late-select";
    QTest::newRow("Tôi không muốn sử dụng số đẹp") << "decline" << "late-decline";
}

// A choice, then back to step one while it runs, then step two again: the new page shows no spinner
// of the old choice, and its answer, when it comes, neither moves the new page on nor reports the
// choice.
void TestEKycStepTwo::lateChoiceAfterBackLeavesTheNewPageAlone()
{
    QFETCH(QString, choice);
    QFETCH(QString, lateAnswer);
    // The init bench is dropped before a bench on the late answers is built; the setup then
    // repeats init's steps on it.
    m_bench.reset();
    m_bench = std::make_unique<FlowBench>(QStringLiteral("late-answers.json"));
    AppData::instance().setValue(QStringLiteral("sandbox-jwt-late"));
    m_bench->open(QStringLiteral("/step_one"));
    m_bench->holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
    m_bench->holder<EKycStepTwoNotifier>().setLastStep(QStringLiteral("1-0"));
    m_page = qobject_cast<EKycStepTwo *>(m_bench->open(QStringLiteral("/step_two")));
    QVERIFY(m_page);

    // A decline sends the un-selected request; a row or the phone sends the select request.
    const QString request = choice == u"decline" ? QStringLiteral("un-selected/special-account")
                                                 : QStringLiteral("select/special-account");
    if (choice == u"row") {
        search(QStringLiteral("6868"));
        // First row of the 6868 search.
        QVERIFY(tap(m_page->accountList()->shownRows().at(0).button->button()));
    } else if (choice == u"phone") {
        QVERIFY(tap(m_page->mainButton()));
    } else {
        QVERIFY(tap(m_page->declineLink()));
    }
    // The choice has gone out and its answer is still due.
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->requests().filter(request).size() == 1; }));
    // Events after this point are the ones the old choice could wrongly add.
    const QStringList eventsBefore = m_bench->events();
    // The QPointer clears when the old page is destroyed, so the wait also needs the old page
    // gone, not just step one on top.
    const QPointer<EKycStepTwo> left = m_page;
    pressBack(m_page);
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/step_one" && !left; }));

    m_page = qobject_cast<EKycStepTwo *>(m_bench->open(QStringLiteral("/step_two")));
    QVERIFY(m_page);
    // The new page must show no busy row, no busy main button and the decline link instead of its
    // spinner.
    const auto showsNoSpinner = [&] {
        for (const auto &row : m_page->accountList()->shownRows())
            QVERIFY(!row.button->isLoading());
        QVERIFY(!m_page->mainButton()->isLoading());
        QVERIFY(m_page->declineLink()->isVisibleTo(m_page));
        QVERIFY(!m_page->declineSpinner()->isVisibleTo(m_page));
    };
    showsNoSpinner();
    const QStringList rows = shownNumbers();

    // The late answer has arrived once its marker appears on the console; the 30 ms wait leaves
    // room for any effect it has.
    QVERIFY(FlowBench::waitUntil([&] { return !m_bench->console().filter(lateAnswer).isEmpty(); }));
    QTest::qWait(30);
    QCOMPARE(m_bench->topPage(), m_page);
    QCOMPARE(m_bench->topName(), QStringLiteral("/step_two"));
    QCOMPARE(shownNumbers(), rows);
    showsNoSpinner();

    // Events reach the host in the order sent: once the new page's search is reported, so would the
    // old choice have been.
    search(QStringLiteral("686"));
    QVERIFY(FlowBench::waitUntil([&] { return !m_bench->events().mid(eventsBefore.size()).filter(u"vadivi"_qs).isEmpty(); }));
    const QStringList since = m_bench->events().mid(eventsBefore.size());
    // Exactly the two search events, first the lucky_account input then the vadivi adjustment, and
    // none from the old choice.
    QCOMPARE(since.size(), 2);
    QVERIFY2(since.at(0).startsWith(uR"(REGISTER_VADIVI_NUMBER_INPUT {"dataArray": [{"account_type": "lucky_account"})"_qs),
             qPrintable(since.join(u'\n')));
    QVERIFY2(since.at(1).startsWith(uR"(REGISTER_VADIVI_NUMBER_INPUT_INS_ADJ {"dataArray": [{"account_type": "vadivi"})"_qs),
             qPrintable(since.join(u'\n')));
    QCOMPARE(m_bench->topName(), QStringLiteral("/step_two"));
}

void TestEKycStepTwo::consoleHidesTheNumbers_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("hidden");
    // The phone is sent as the account number; the searched digits come back in every offer.
    QTest::newRow("the phone as the account number") << QString() << "0912345678";
    QTest::newRow("a number searched and chosen") << "6868" << "6868";
}

void TestEKycStepTwo::consoleHidesTheNumbers()
{
    QFETCH(QString, tail);
    QFETCH(QString, hidden);
    // An empty tail means the phone itself is chosen through the main button.
    if (tail.isEmpty()) {
        QVERIFY(tap(m_page->mainButton()));
    } else {
        search(tail);
        QVERIFY(tap(m_page->accountList()->shownRows().at(0).button->button()));
    }
    QVERIFY(FlowBench::waitUntil([&] { return m_bench->topName() == u"/step_three"; }));
    // At least one request line must be logged, otherwise the check below would pass on an empty
    // console.
    QVERIFY(!m_bench->console().filter(u"API_REQUEST: {"_qs).isEmpty());
    const QStringList showing = m_bench->console().filter(hidden);
    // No console line may contain the number.
    QVERIFY2(showing.isEmpty(), qPrintable(showing.join(u'\n')));
}

void TestEKycStepTwo::tapsOfOneDoubleTapSearchOnce_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("taps");
    QTest::addColumn<bool>("answeredBetween");
    // Between one tap and the next.
    QTest::addColumn<int>("gapMs");
    // A gap of 0 keeps every tap at the same instant of the fake clock.
    QTest::newRow("double tap, answered before the second") << "6868" << 2 << true << 0;
    QTest::newRow("triple tap, answered before the second") << "6868" << 3 << true << 0;
    // The last two taps are each within the double-tap time of the one before, not of the first.
    QTest::newRow("slow triple tap, answered before the second") << "6868" << 3 << true << 300;
    // The sandbox answers this tail after 3 s.
    QTest::newRow("double tap while the search runs") << "408" << 2 << false << 0;
}

// A double or triple tap on "Tìm kiếm" sends one search, however soon its answer comes; a tap after
// the double tap's time searches again.
void TestEKycStepTwo::tapsOfOneDoubleTapSearchOnce()
{
    QFETCH(QString, tail);
    QFETCH(int, taps);
    QFETCH(bool, answeredBetween);
    QFETCH(int, gapMs);
    auto &holder = m_bench->holder<EKycStepTwoNotifier>();
    QLineEdit *field = m_page->tailField()->lineEdit();
    QVERIFY(tap(field));
    typeText(field, tail);
    EKycButtonAction *button = m_page->mainButton();
    QVERIFY(scrollIntoView(button));
    QCOMPARE(button->text(), QStringLiteral("Tìm kiếm"));
    // Counts the search requests sent so far.
    const auto searches = [&] { return m_bench->requests().filter(u"search/special-account"_qs).size(); };

    // Time stands still between the taps of one double tap, whatever the machine does meanwhile.
    FakeClock clock;
    // Every tap hits the same point, so only the clock separates them.
    const QPoint at = button->rect().center();
    tapAt(button, at);
    // In the answered rows the first search is finished before any further tap, so the loading
    // state cannot be what stops the extra taps.
    if (answeredBetween)
        QVERIFY(FlowBench::waitUntil([&] { return searches() == 1 && !holder.isLoading; }));
    for (int i = 1; i < taps; ++i) {
        // The fake clock moves only by the row's gap, 0 or 300 ms.
        clock.advance(gapMs);
        tapAt(button, at);
    }
    // The 408 tail is answered after 3 s, so this wait allows 10000 ms.
    QVERIFY(FlowBench::waitUntil([&] { return !holder.isLoading; }, 10000));
    QCOMPARE(searches(), 1);

    // Moving the clock a whole double-tap interval makes the next tap a new one, which searches
    // again.
    clock.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    tapAt(button, at);
    QVERIFY(FlowBench::waitUntil([&] { return !holder.isLoading; }, 10000));
    QCOMPARE(searches(), 2);
}

QTEST_MAIN(TestEKycStepTwo)
#include "tst_ekycsteptwo.moc"
