/*
 * Tests EKycStepTwoNotifier, the step-two holder, in two ways: directly for its static helpers,
 * and inside a FlowBench loaded from a scenario file for everything that makes requests. The
 * direct tests cover how tail lengths map to ranges, the tab names and the paid flag. The bench
 * tests cover searches whose offers become rows and length tabs, the phone, select and decline
 * paths with their events and final route, navigation by last step, and failures that must leave
 * no busy marker set. Every bench test first goes through reachStepTwo, and cleanup restores the
 * request time limit that one failure row shortens.
 */
#include "FlowBench.h"
#include "WaitForTask.h"

#include "api/ApiHelper.h"
#include "core/AppData.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/FeeDetailModalNotifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// Builds the text the bench records for an event: the name, one space, then a dataArray with
// account_type and account_length. For example, eventText("E", "lucky_account", "7-9") gives E
// {"dataArray": [{"account_type": "lucky_account"},{"account_length": "7-9"}]}.
QString eventText(const QString &name, const QString &type, const QString &length)
{
    return QStringLiteral(R"(%1 {"dataArray": [{"account_type": "%2"},{"account_length": "%3"}]})").arg(name, type, length);
}

} // namespace

// The special-number holder in the module against the sandbox: grouping of the offers by length,
// the events of each path, where the flow goes on, and failures that must not leave a busy flag set.
class TestEKycStepTwoNotifier final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void rangesAndTabs();
    void tailLengthChoosesTheRange_data();
    void tailLengthChoosesTheRange();
    void searchGroupsOffersByLength();
    void searchWithoutOffersKeepsTheTab();
    void paidFlag_data();
    void paidFlag();
    void pathsSendTheirEventsAndGoOn_data();
    void pathsSendTheirEventsAndGoOn();
    void navigateStep_data();
    void navigateStep();
    void failuresClearTheBusyFlags_data();
    void failuresClearTheBusyFlags();
    void feeTableHasFourRowsEveryTime();

private:
    // Step two opened with the scenario's token held and the step-one phone typed.
    void reachStepTwo(FlowBench &bench, const QString &token, const QString &lastStep = QStringLiteral("1-0"));
};

// Runs after each test function and sets the limit back to 60 s, so the 300 ms limit used by the
// time-out row of failuresClearTheBusyFlags does not carry into later tests.
void TestEKycStepTwoNotifier::cleanup()
{
    ApiHelper::setTimeLimit(60s);
}

// The order matters. The token is stored before any page opens, and the step-one phone and step
// two's last step are set before /step_two opens, so both are in place when step two starts. The
// default last step "1-0" is one that navigateStep_data sends to /step_three.
void TestEKycStepTwoNotifier::reachStepTwo(FlowBench &bench, const QString &token, const QString &lastStep)
{
    AppData::instance().setValue(token);
    bench.open(QStringLiteral("/step_one"));
    bench.holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
    bench.holder<EKycStepTwoNotifier>().setLastStep(lastStep);
    bench.open(QStringLiteral("/step_two"));
}

// Uses a bare holder with no bench. tailNumberTypes throws logic_error until
// initTailNumberTypeDropDownButtonList fills four ranges with ids 0 to 3. Selecting index 4 throws
// out_of_range and leaves the selection at 0. tabName gives a range label for length 3 and a
// single-length label for 15, and with no tabs the current account length is 0.
void TestEKycStepTwoNotifier::rangesAndTabs()
{
    EKycStepTwoNotifier holder;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, holder.tailNumberTypes());
    holder.initTailNumberTypeDropDownButtonList();
    QStringList ranges;
    for (const auto &range : holder.tailNumberTypes())
        ranges << QStringLiteral("%1 %2 %3").arg(range.id).arg(range.name, range.value);
    // Each range prints as id, name and value. The value is the from-to text that a search sends
    // as its range: index 1 sends "7-9" in searchGroupsOffersByLength.
    QCOMPARE(ranges, (QStringList{"0 3 đến 6 số 3-6", "1 7 đến 9 số 7-9", "2 10 đến 12 số 10-12", "3 13 đến 15 số 13-15"}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, holder.setSelectedTailNumberType(4));
    QCOMPARE(holder.selectedTailNumberType, 0);
    QCOMPARE(EKycStepTwoNotifier::tabName(3), QStringLiteral("TK 3 - 4 ký tự"));
    QCOMPARE(EKycStepTwoNotifier::tabName(15), QStringLiteral("TK 15 ký tự"));
    QCOMPARE(holder.getCurrentSelectedAccountLength(), 0);
    // A selected tab whose value does not parse as a number also yields 0 rather than throwing.
    holder.selectButtonList = {{0, QStringLiteral("x"), QStringLiteral("not a number")}};
    QCOMPARE(holder.getCurrentSelectedAccountLength(), 0);
}

// The rows sit on both edges of each range: 3 and 6 give 0, 7 and 9 give 1, 10 and 12 give 2, and
// 13 and 15 give 3. Lengths below 3 (0 and 2) and above 15 (16) fall back to range 0.
void TestEKycStepTwoNotifier::tailLengthChoosesTheRange_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("range");
    for (const auto &[length, range] : std::initializer_list<std::pair<int, int>>{
             {0, 0}, {2, 0}, {3, 0}, {6, 0}, {7, 1}, {9, 1}, {10, 2}, {12, 2}, {13, 3}, {15, 3}, {16, 0}})
        QTest::addRow("%d digits", length) << length << range;
}

void TestEKycStepTwoNotifier::tailLengthChoosesTheRange()
{
    QFETCH(int, length);
    QFETCH(int, range);
    QCOMPARE(EKycStepTwoNotifier::tailNumberTypeForLength(length), range);
}

// A tail-number search with range index 1 must send range "7-9", the typed suffix, and isPhone
// false. The offers it gets back become one row each and one tab per length present, with tab ids
// counted from 0. The selected tab's value is the current account length: 5 for tab 0, then 9 once
// tab 1 is chosen.
void TestEKycStepTwoNotifier::searchGroupsOffersByLength()
{
    FlowBench bench(QStringLiteral("flow-failures.json"));
    reachStepTwo(bench, QStringLiteral("sandbox-jwt-failures"));
    auto &holder = bench.holder<EKycStepTwoNotifier>();
    holder.setSpecialNumberType(EKycStepTwoNotifier::tailNumberType);
    holder.setTailNumber(QStringLiteral("6868"));
    holder.setSelectedTailNumberType(1);
    waitForTask(holder.searchSpecialAccount(bench.context()));

    const QJsonObject body = bench.lastBody(u"search/special-account"_qs);
    QCOMPARE(body.value(u"range").toString(), QStringLiteral("7-9"));
    QCOMPARE(body.value(u"suffix").toString(), QStringLiteral("6868"));
    QCOMPARE(body.value(u"isPhone").toBool(true), false);

    // The fee and the original fee pass through as the server wrote them, whether text or a
    // fraction; the second row shows both.
    QStringList rows;
    for (const auto &row : holder.accountList)
        rows << QStringLiteral("%1 %2 %3 %4").arg(row.accountNumber, row.fee, row.feeOrigional).arg(row.accountLength);
    // Shorter lengths first, the server's order within a length.
    QCOMPARE(rows, (QStringList{"56868 0 0 5", "16868 liên hệ 1500000.5 5", "123456868 2000000 3000000 9"}));
    QStringList tabs;
    for (const auto &tab : holder.selectButtonList)
        tabs << QStringLiteral("%1 %2 %3").arg(tab.id).arg(tab.name, tab.value);
    QCOMPARE(tabs, (QStringList{"0 TK 5 ký tự 5", "1 TK 9 ký tự 9"}));
    QCOMPARE(holder.getCurrentSelectedAccountLength(), 5);
    holder.setSelectedEKycStepTwoSelectButtonIndex(1);
    QCOMPARE(holder.getCurrentSelectedAccountLength(), 9);
    QCOMPARE(holder.isLoading, false);
    // The events may land after the search's task ends, so the test waits for both before
    // comparing them. Both carry the chosen range, 7-9, as account_length.
    QVERIFY(FlowBench::waitUntil([&] { return bench.events().size() == 2; }));
    QCOMPARE(bench.events(), (QStringList{eventText("REGISTER_VADIVI_NUMBER_INPUT", "lucky_account", "7-9"),
                                          eventText("REGISTER_VADIVI_NUMBER_INPUT_INS_ADJ", "vadivi", "7-9")}));
}

// A suffix with no offers in the scenario leaves rows and tabs empty.
void TestEKycStepTwoNotifier::searchWithoutOffersKeepsTheTab()
{
    FlowBench bench(QStringLiteral("flow-failures.json"));
    reachStepTwo(bench, QStringLiteral("sandbox-jwt-failures"));
    auto &holder = bench.holder<EKycStepTwoNotifier>();
    holder.setSpecialNumberType(EKycStepTwoNotifier::tailNumberType);
    // Setting the tab index before the search shows that a search with no offers does not reset
    // it. The index stays 2 although no tab exists, the current length reads 0, and the page stays
    // on /step_two.
    holder.setSelectedEKycStepTwoSelectButtonIndex(2);
    holder.setTailNumber(QStringLiteral("000"));
    waitForTask(holder.searchSpecialAccount(bench.context()));
    QVERIFY(holder.accountList.isEmpty());
    QVERIFY(holder.selectButtonList.isEmpty());
    QCOMPARE(holder.selectedEKycStepTwoSelectButtonIndex, 2);
    QCOMPARE(holder.getCurrentSelectedAccountLength(), 0);
    QCOMPARE(bench.topName(), QStringLiteral("/step_two"));
}

// Only a fee that parses as zero ("0", "0.0") gives "no". A positive number, text that is not a
// number, and the empty string all give "yes".
void TestEKycStepTwoNotifier::paidFlag_data()
{
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("paid");
    QTest::newRow("0") << "0" << "no";
    QTest::newRow("0.0") << "0.0" << "no";
    QTest::newRow("50000") << "50000" << "yes";
    QTest::newRow("not a number counts as paid") << "liên hệ" << "yes";
    QTest::newRow("empty") << "" << "yes";
}

void TestEKycStepTwoNotifier::paidFlag()
{
    QFETCH(QString, fee);
    QFETCH(QString, paid);
    QCOMPARE(EKycStepTwoNotifier::paidFlag(fee), paid);
}

// Each row gives a path, the fee of the offer to select (only the select path uses it), the
// request that must appear, and the exact events in order. The phone path takes the step-one phone
// as the account, so its events carry length 10. Select sends one choose event whose paid flag
// follows paidFlag for the fee. Decline calls the un-selected endpoint and sends an empty length.
void TestEKycStepTwoNotifier::pathsSendTheirEventsAndGoOn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("phone number") << "phone" << "" << "POST user-api/lead-auth/private/api/select/special-account"
                                  << QStringList{eventText("REGISTER_VADIVI_NUMBER_INPUT", "lucky_account", "10"),
                                                 eventText("REGISTER_VADIVI_NUMBER_INPUT_INS_ADJ", "Phonenumber", "10")};
    QTest::newRow("free number") << "select" << "0" << "POST user-api/lead-auth/private/api/select/special-account"
                                 << QStringList{R"(REGISTER_VADIVI_CHOOSE_ACCOUNT {"dataArray": [{"luckyaccount_paid": "no"}]})"};
    // The server took the choice: a fee it wrote oddly must not keep the customer here.
    QTest::newRow("fee not a number") << "select" << "liên hệ" << "POST user-api/lead-auth/private/api/select/special-account"
                                      << QStringList{R"(REGISTER_VADIVI_CHOOSE_ACCOUNT {"dataArray": [{"luckyaccount_paid": "yes"}]})"};
    QTest::newRow("decline") << "decline" << "" << "POST user-api/lead-auth/private/api/un-selected/special-account"
                             << QStringList{eventText("REGISTER_VADIVI_NUMBER_INPUT", "normal_account", ""),
                                            eventText("REGISTER_VADIVI_NUMBER_INPUT_INS_ADJ", "normal_account", "")};
}

// Step two is reached with last step "3-3", which navigateStep maps to /step_four_point_one, so
// every successful path must end on that route. The phone path calls searchSpecialAccount without
// setSpecialNumberType. The body check shows it posts the step-one phone with isPhone true to
// select/special-account. After any path the three busy markers are cleared and lastStep is
// unchanged.
void TestEKycStepTwoNotifier::pathsSendTheirEventsAndGoOn()
{
    QFETCH(QString, path);
    QFETCH(QString, fee);
    QFETCH(QString, request);
    QFETCH(QStringList, events);
    FlowBench bench(QStringLiteral("happy-path.json"));
    reachStepTwo(bench, QStringLiteral("sandbox-jwt-7f3a"), QStringLiteral("3-3"));
    auto &holder = bench.holder<EKycStepTwoNotifier>();
    if (path == u"phone")
        waitForTask(holder.searchSpecialAccount(bench.context()));
    else if (path == u"select")
        waitForTask(holder.selectSpecialAccount(bench.context(), {0, QStringLiteral("686868"), fee, QStringLiteral("0"), 6}));
    else
        waitForTask(holder.uselectedSpecialAccount(bench.context()));
    // As the rows show, a request entry is the method followed by the path, so this checks the
    // exact endpoint the path used.
    QVERIFY(bench.requests().contains(request));
    if (path == u"phone")
        QCOMPARE(bench.lastBody(u"select/special-account"_qs),
                 (QJsonObject{{"accountNumber", "0912345678"}, {"isPhone", true}}));
    QVERIFY(FlowBench::waitUntil([&] { return bench.events().size() == events.size(); }));
    QCOMPARE(bench.events(), events);
    QCOMPARE(bench.topName(), QStringLiteral("/step_four_point_one"));
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(holder.selectingAccountNumber, QString());
    QCOMPARE(holder.isLoadingUnselectedAccount, false);
    QCOMPARE(holder.lastStep, QStringLiteral("3-3"));
}

// The last step is trimmed before it is matched. Empty, blank and every value before 3-3 lead to
// /step_three. 3-3, with or without blanks around it, leads to /step_four_point_one, and 4-1 and
// 4-2 lead to /step_four_point_two. Later values such as 3-4, 4-3 and 5-0 push nothing, so
// /step_two stays on top.
void TestEKycStepTwoNotifier::navigateStep_data()
{
    QTest::addColumn<QString>("lastStep");
    QTest::addColumn<QString>("route");
    QTest::newRow("empty") << "" << "/step_three";
    QTest::newRow("blank") << "  " << "/step_three";
    QTest::newRow("1-2") << "1-2" << "/step_three";
    QTest::newRow("2-0") << "2-0" << "/step_three";
    QTest::newRow("3-1") << "3-1" << "/step_three";
    QTest::newRow("3-3") << "3-3" << "/step_four_point_one";
    QTest::newRow("3-3 with blanks") << " 3-3 " << "/step_four_point_one";
    QTest::newRow("4-1") << "4-1" << "/step_four_point_two";
    QTest::newRow("4-2") << "4-2" << "/step_four_point_two";
    QTest::newRow("3-4 stays") << "3-4" << "/step_two";
    QTest::newRow("4-3 stays") << "4-3" << "/step_two";
    QTest::newRow("5-0 stays") << "5-0" << "/step_two";
}

void TestEKycStepTwoNotifier::navigateStep()
{
    QFETCH(QString, lastStep);
    QFETCH(QString, route);
    FlowBench bench(QStringLiteral("happy-path.json"));
    reachStepTwo(bench, QString(), lastStep);
    auto &holder = bench.holder<EKycStepTwoNotifier>();
    holder.tailNumber = QStringLiteral("6868");
    // These fields are set directly, before the spy exists, so changed counts only emissions made
    // by navigateStep. The test expects none, even though navigateStep clears tailNumber and
    // isLoading.
    holder.isLoading = true;
    QSignalSpy changed(&holder, &ChangeNotifier::changed);
    holder.navigateStep(bench.context());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(holder.tailNumber, QString());
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(holder.lastStep, lastStep);
    // Room for a wrong push to land; a due one is waited for.
    QTest::qWait(20);
    QTRY_COMPARE(bench.topName(), route);
    // The console line carries the raw last step, blanks included, as the row gave it.
    QVERIFY(bench.console().contains(QStringLiteral("Last step: ") + lastStep));
}

// The tail typed for a search picks the scenario's answer, as the row names say: an HTML 500, a
// time-out, a FAIL answer whose message becomes the toast, a 200 with cut JSON, or a dropped
// connection. The select and decline rows take the HTML 500 answer.
void TestEKycStepTwoNotifier::failuresClearTheBusyFlags_data()
{
    // One message per failure: the client's for a failed POST and a time-out, the step call's for a
    // broken answer.
    const QString brokenAnswer = QStringLiteral("normal: Đã có lỗi xảy ra vui lòng thử lại sau");
    const QString postFailed = QStringLiteral("error: Đã có lỗi xảy ra, vui lòng thử lại");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("toast");
    QTest::newRow("search HTML 500") << "search" << "500" << postFailed;
    QTest::newRow("search time-out") << "search" << "408" << "error: Đã có lỗi xảy ra vui lòng thử lại sau";
    QTest::newRow("search FAIL") << "search" << "111" << "error: Số không hợp lệ";
    QTest::newRow("search 200 with cut JSON") << "search" << "201" << brokenAnswer;
    QTest::newRow("search connection dropped") << "search" << "204" << brokenAnswer;
    QTest::newRow("select HTML 500") << "select" << "" << postFailed;
    QTest::newRow("decline HTML 500") << "decline" << "" << postFailed;
}

// Whatever the failure, the check is on the state left behind. No busy marker is set, there are no
// rows, the page is still /step_two, no event is sent, and exactly one toast shows the row's text.
void TestEKycStepTwoNotifier::failuresClearTheBusyFlags()
{
    QFETCH(QString, path);
    QFETCH(QString, tail);
    QFETCH(QString, toast);
    FlowBench bench(QStringLiteral("flow-failures.json"));
    // Only the time-out's row waits out a short limit: the others' answers may come late on a busy
    // machine.
    if (tail == u"408")
        ApiHelper::setTimeLimit(300ms);
    reachStepTwo(bench, QStringLiteral("sandbox-jwt-failures"));
    auto &holder = bench.holder<EKycStepTwoNotifier>();
    try {
        if (path == u"search") {
            holder.setSpecialNumberType(EKycStepTwoNotifier::tailNumberType);
            holder.setTailNumber(tail);
            waitForTask(holder.searchSpecialAccount(bench.context()));
        } else if (path == u"select") {
            waitForTask(holder.selectSpecialAccount(bench.context(), {0, QStringLiteral("500500500"), "0", "0", 9}));
        } else {
            waitForTask(holder.uselectedSpecialAccount(bench.context()));
        }
    } catch (const std::exception &) {
        // The operation ends with the call's error; what matters is the state it leaves.
    }
    QCOMPARE(holder.isLoading, false);
    QCOMPARE(holder.selectingAccountNumber, QString());
    QCOMPARE(holder.isLoadingUnselectedAccount, false);
    QVERIFY(holder.accountList.isEmpty());
    QCOMPARE(bench.topName(), QStringLiteral("/step_two"));
    QCOMPARE(bench.events(), QStringList());
    QCOMPARE(bench.toasts(), QStringList{toast});
}

// initLstFeeDetailModel is called twice to show that the second call replaces the rows rather than
// appending to them: four rows remain and no changed signal is emitted. Each row is checked as
// index, description, fee, and the number of lines in its example (newlines plus one).
void TestEKycStepTwoNotifier::feeTableHasFourRowsEveryTime()
{
    FeeDetailModalNotifier holder;
    QVERIFY(holder.lstFeeDetailModel.isEmpty());
    QSignalSpy changed(&holder, &ChangeNotifier::changed);
    holder.initLstFeeDetailModel();
    holder.initLstFeeDetailModel();
    QCOMPARE(changed.count(), 0);
    QStringList rows;
    for (const FeeDetailModel &row : holder.lstFeeDetailModel)
        rows << QStringLiteral("%1|%2|%3|%4").arg(row.index).arg(row.packageNameDescription, row.fee).arg(row.example.count(u'\n') + 1);
    QCOMPARE(rows, (QStringList{"1|7-9 ký tự|12-300 triệu|4", "2|10- 12 ký tự|0-180 triệu|4", "3|13-15 ký tự|0-120 triệu|3",
                                "4|3- 6 ký tự|50-300 tr|1"}));
}

QTEST_MAIN(TestEKycStepTwoNotifier)
#include "tst_ekycsteptwonotifier.moc"
