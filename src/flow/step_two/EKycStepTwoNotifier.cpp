/*
 * Holds the state of the special-account step and runs its three server calls: the search by tail
 * digits or phone number, the selection of one offer, and the decline. Each call checks its own
 * busy flag first, so a second start while one runs returns at once, and it sets the flag while it
 * runs. The page passes its Context to every call. An answer that arrives after the page is gone
 * changes nothing. A successful call clears the step's data, records analytics events and moves to
 * the route chosen from lastStep. The tail-number ranges must be initialised before searching,
 * selecting a range or reading them, because tailNumberTypes() throws until then.
 */
#include "flow/step_two/EKycStepTwoNotifier.h"

#include "api/StepTwoApi.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <stdexcept>

namespace ekyc {

namespace {

// Each answer counts as successful only when its status equals this text exactly.
const QString success = QStringLiteral("SUCCESS");
// The search loop walks the lengths from shortestLength to longestLength inclusive, which is 13
// lengths, and tabName treats shortestLength specially.
constexpr int shortestLength = 3;
constexpr int longestLength = 15;

} // namespace

void EKycStepTwoNotifier::setLastStep(const QString &step)
{
    lastStep = step;
    notifyListeners();
}

void EKycStepTwoNotifier::setSpecialNumberType(const QString &type)
{
    specialNumberType = type;
    notifyListeners();
}

void EKycStepTwoNotifier::setIsLoading(bool value)
{
    isLoading = value;
    notifyListeners();
}

void EKycStepTwoNotifier::setIsLoadingUnselectedAccount(bool value)
{
    isLoadingUnselectedAccount = value;
    notifyListeners();
}

void EKycStepTwoNotifier::setSelectedEKycStepTwoSelectButtonIndex(int index)
{
    selectedEKycStepTwoSelectButtonIndex = index;
    notifyListeners();
}

void EKycStepTwoNotifier::setSelectingAccountNumber(const QString &accountNumber)
{
    selectingAccountNumber = accountNumber;
    notifyListeners();
}

void EKycStepTwoNotifier::setSelectedTailNumberType(int index)
{
    // This calls tailNumberTypes(), so before the list is initialised even index 0 throws
    // (UnsetValueError rather than out_of_range).
    if (index < 0 || index >= tailNumberTypes().size())
        throw std::out_of_range("no length range at index " + std::to_string(index));
    selectedTailNumberType = index;
    notifyListeners();
}

const QList<EKycDropDownButtonModel> &EKycStepTwoNotifier::tailNumberTypes() const
{
    if (!_tailNumberTypes)
        throw UnsetValueError("the length ranges were never set");
    return *_tailNumberTypes;
}

void EKycStepTwoNotifier::initTailNumberTypeDropDownButtonList()
{
    // The four ranges use indexes 0 to 3. Each value, such as "3-6", is sent as the search range,
    // and tailNumberTypeForLength returns these same indexes.
    _tailNumberTypes = QList<EKycDropDownButtonModel>{
        {0, QStringLiteral("3 đến 6 số"), QStringLiteral("3-6")},
        {1, QStringLiteral("7 đến 9 số"), QStringLiteral("7-9")},
        {2, QStringLiteral("10 đến 12 số"), QStringLiteral("10-12")},
        {3, QStringLiteral("13 đến 15 số"), QStringLiteral("13-15")},
    };
}

// Like clearData, but this keeps the busy flags and it notifies. It suits a switch of type while
// the page stays open.
void EKycStepTwoNotifier::clearSearchWhenSelectPhoneNumber()
{
    specialNumberType = phoneNumberType;
    tailNumber.clear();
    selectedTailNumberType = 0;
    accountList = {};
    selectedEKycStepTwoSelectButtonIndex = 0;
    selectButtonList = {};
    notifyListeners();
}

void EKycStepTwoNotifier::clearData()
{
    specialNumberType = phoneNumberType;
    tailNumber.clear();
    selectedTailNumberType = 0;
    accountList = {};
    selectedEKycStepTwoSelectButtonIndex = 0;
    selectButtonList = {};
    clearBusyFlags();
}

void EKycStepTwoNotifier::clearBusyFlags()
{
    isLoading = false;
    isLoadingUnselectedAccount = false;
    selectingAccountNumber.clear();
}

int EKycStepTwoNotifier::getCurrentSelectedAccountLength() const
{
    // Both a selected index outside the tabs and an empty tab list give 0.
    if (selectedEKycStepTwoSelectButtonIndex < 0 || selectedEKycStepTwoSelectButtonIndex >= selectButtonList.size())
        return 0;
    bool ok = false;
    // A tab's value holds its length as text. For example, "7" gives 7, and a value that is not a
    // number gives 0.
    const int length = selectButtonList[selectedEKycStepTwoSelectButtonIndex].value.toInt(&ok);
    return ok ? length : 0;
}

// For example, 8 digits give 1 and 14 digits give 3. Lengths outside 3 to 15, such as 0, 2 or 16,
// fall back to 0.
int EKycStepTwoNotifier::tailNumberTypeForLength(qsizetype length)
{
    if (length >= 3 && length <= 6)
        return 0;
    if (length >= 7 && length <= 9)
        return 1;
    if (length >= 10 && length <= 12)
        return 2;
    if (length >= 13 && length <= 15)
        return 3;
    return 0;
}

QString EKycStepTwoNotifier::tabName(int length)
{
    // The shortest length has its own label covering 3 and 4. Any other length is shown by number,
    // for example 7 becomes "TK 7 ký tự".
    return length == shortestLength ? QStringLiteral("TK 3 - 4 ký tự") : QStringLiteral("TK %1 ký tự").arg(length);
}

QString EKycStepTwoNotifier::paidFlag(const QString &fee)
{
    bool ok = false;
    // Spaces are trimmed first, so " 0 " and "0.0" both give "no". An empty or non-numeric fee
    // fails to parse and gives "yes".
    const double amount = fee.trimmed().toDouble(&ok);
    return ok && amount == 0 ? QStringLiteral("no") : QStringLiteral("yes");
}

void EKycStepTwoNotifier::registerChoiceEvents(const QString &accountType, const QString &insAdjType,
                                               const QString &accountLength)
{
    // Both events carry the same account_length, and only their account_type differs.
    EventHelper::registerEvents(QStringLiteral("REGISTER_VADIVI_NUMBER_INPUT"),
                                {{QStringLiteral("account_type"), accountType},
                                 {QStringLiteral("account_length"), accountLength}});
    EventHelper::registerEvents(QStringLiteral("REGISTER_VADIVI_NUMBER_INPUT_INS_ADJ"),
                                {{QStringLiteral("account_type"), insAdjType},
                                 {QStringLiteral("account_length"), accountLength}});
}

int EKycStepTwoNotifier::doubleTapMs()
{
    // This is read once, when _searchTaps is built, so the throttle window is the platform's
    // double-click interval at that moment.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void EKycStepTwoNotifier::onSearch(const Context &context)
{
    // The busy flag holds back a tap only while the search runs: a quick answer comes between the
    // taps of one double tap. A tap within the double-tap time of the one before belongs to it, also
    // in a slow triple tap.
    _searchTaps.runUnlessRecent([&] { fireAndForget(searchSpecialAccount(context)); });
}

QCoro::Task<> EKycStepTwoNotifier::searchSpecialAccount(Context context)
{
    // A search already running makes this call return at once, with nothing cleared.
    if (isLoading)
        co_return;
    StepTwoApi api(context);
    setIsLoading(true);
    // clearWhenDone holds the reset of isLoading. Its result is kept in a local, so it lives until
    // the coroutine ends, whether the coroutine returns early or finishes.
    const auto done = clearWhenDone(context, [this] { setIsLoading(false); });
    // The old results are dropped and listeners are told before the request, so the tabs and the
    // list empty while the search runs.
    accountList = {};
    selectButtonList = {};
    notifyListeners();

    if (specialNumberType == phoneNumberType) {
        // In the phone branch there is no list to pick from. The phone number from step one is
        // selected directly, with the phone-number flag set to true.
        auto selecting = api.selectSpecialAccount(context.read<EKycStepOneNotifier>().phone, true);
        const SelectAccountResponseModel answer = co_await std::move(selecting);
        if (!context.mounted())
            co_return;
        if (answer.status == success) {
            // A phone-number account is recorded with a fixed account_length of "10".
            const QString length = QStringLiteral("10");
            registerChoiceEvents(QStringLiteral("lucky_account"), QStringLiteral("Phonenumber"), length);
            navigateStep(context);
        }
        co_return;
    }

    // The range is read by selectedTailNumberType, so an index the range list cannot cover fails
    // here.
    const QString range = tailNumberTypes().at(selectedTailNumberType).value;
    auto searching = api.searchSpecialAccount({range, tailNumber, false});
    const SearchSpecialAccountResponseModel answer = co_await std::move(searching);
    if (!context.mounted())
        co_return;
    if (answer.status == success) {
        // The range is read again after the await. The event therefore carries the range selected
        // now, which can differ from the one sent if the drop-down changed during the call.
        const QString selectedRange = tailNumberTypes().at(selectedTailNumberType).value;
        registerChoiceEvents(QStringLiteral("lucky_account"), QStringLiteral("vadivi"), selectedRange);
        // Take offers at lengths 3 and 7. They give the tabs {0,"TK 3 - 4 ký tự","3"} and {1,"TK 7
        // ký tự","7"}. Each account row is tagged with its length, and every tab's id equals its
        // position.
        for (int length = shortestLength; length <= longestLength; ++length) {
            const auto &offers = answer.data.byLength(length);
            if (offers.isEmpty())
                continue;
            for (const auto &offer : offers)
                accountList.append({0, offer.account, offer.onlineFeeAmount, offer.offlineFeeAmount, length});
            selectButtonList.append({int(selectButtonList.size()), tabName(length), QString::number(length)});
        }
        // When no length returned offers, the selected index is left as it was.
        if (!selectButtonList.isEmpty())
            selectedEKycStepTwoSelectButtonIndex = 0;
    }
    // Listeners are notified on failure too, so the page shows the empty list that was set before
    // the request.
    notifyListeners();
}

QCoro::Task<> EKycStepTwoNotifier::selectSpecialAccount(Context context, EKycAccountListModel row)
{
    // An account number being set marks a selection in progress, so a tap on any row is ignored
    // until it clears.
    if (!selectingAccountNumber.isEmpty())
        co_return;
    StepTwoApi api(context);
    setSelectingAccountNumber(row.accountNumber);
    SelectAccountResponseModel answer;
    {
        // The inner block ends right after the await, so selectingAccountNumber is cleared before
        // the status is checked or any navigation starts.
        const auto done = clearWhenDone(context, [this] { setSelectingAccountNumber(QString()); });
        // `row` is a by-value parameter, so its account number and fee stay valid across the
        // await.
        auto selecting = api.selectSpecialAccount(row.accountNumber, specialNumberType == phoneNumberType);
        answer = co_await std::move(selecting);
    }
    if (answer.status == success && context.mounted()) {
        EventHelper::registerEvent(QStringLiteral("REGISTER_VADIVI_CHOOSE_ACCOUNT"), QStringLiteral("luckyaccount_paid"),
                                   paidFlag(row.fee));
        navigateStep(context);
    }
}

QCoro::Task<> EKycStepTwoNotifier::uselectedSpecialAccount(Context context)
{
    if (isLoadingUnselectedAccount)
        co_return;
    setIsLoadingUnselectedAccount(true);
    StepTwoUnSelectSpecialAccountResponseModal answer;
    {
        const auto done = clearWhenDone(context, [this] { setIsLoadingUnselectedAccount(false); });
        StepTwoApi api(context);
        auto declining = api.uselectedSpecialAccount();
        answer = co_await std::move(declining);
    }
    if (answer.status == success && context.mounted()) {
        // A decline has no account length, so it sends an empty account_length.
        registerChoiceEvents(QStringLiteral("normal_account"), QStringLiteral("normal_account"), QString());
        navigateStep(context);
    }
}

void EKycStepTwoNotifier::navigateStep(const Context &context)
{
    // The data is cleared before the route is chosen, so even a lastStep matching no route leaves
    // the step reset. lastStep itself is kept.
    clearData();
    Console::print(QStringLiteral("Last step: ") + lastStep);
    // Take " 3-3 " as an example: trimmed, it opens /step_four_point_one. "10-2" starts with '1'
    // and opens /step_three. "3-4" or "5-0" return without navigating.
    const QString step = lastStep.trimmed();
    QString route;
    if (step.isEmpty() || step.startsWith(u'1') || step.startsWith(u'2') || step == u"3-0" || step == u"3-1"
        || step == u"3-2")
        route = QStringLiteral("/step_three");
    else if (step == u"3-3")
        route = QStringLiteral("/step_four_point_one");
    else if (step == u"4-1" || step == u"4-2")
        route = QStringLiteral("/step_four_point_two");
    else
        return;
    // Navigation is checked against mounted again because the context passed in may belong to a
    // page that is already gone.
    if (context.mounted())
        NavigatorHelper::pushNamed(context, route);
}

} // namespace ekyc
