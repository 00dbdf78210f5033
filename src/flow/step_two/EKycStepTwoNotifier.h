#pragma once

#include "components/EKycDropDownButtonModel.h"
#include "core/Throttler.h"
#include "flow/step_two/EKycAccountListModel.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace ekyc {

// The special account number step: the lead's progress code, the customer's choice (phone number as
// account number, or a search by ending digits), the search results grouped by length, and the busy
// flags of the three calls (search, select, decline). A successful call clears the step and opens
// the screen of the progress code.
class EKycStepTwoNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    static inline const QString phoneNumberType = QStringLiteral("SPECIAL_NUMBER_TYPE_PHONE_NUMBER");
    static inline const QString tailNumberType = QStringLiteral("SPECIAL_NUMBER_TYPE_TAIL_NUMBER");

    using ChangeNotifier::ChangeNotifier;

    QString lastStep;
    QString specialNumberType = phoneNumberType;
    QString tailNumber;
    bool isLoading = false;
    int selectedTailNumberType = 0;
    QList<EKycAccountListModel> accountList;
    bool isLoadingUnselectedAccount = false;
    int selectedEKycStepTwoSelectButtonIndex = 0;
    QList<EKycStepTwoSelectButtonModel> selectButtonList;
    // The account number whose selection runs; empty when none.
    QString selectingAccountNumber;

    void setLastStep(const QString &step);
    void setSpecialNumberType(const QString &type);
    // Does not notify.
    void setTailNumber(const QString &text) { tailNumber = text; }
    void setIsLoading(bool value);
    void setIsLoadingUnselectedAccount(bool value);
    void setSelectedEKycStepTwoSelectButtonIndex(int index);
    void setSelectingAccountNumber(const QString &accountNumber);
    // Throws std::out_of_range for an index outside the ranges; nothing changes then.
    void setSelectedTailNumberType(int index);
    // Throws UnsetValueError before initTailNumberTypeDropDownButtonList().
    const QList<EKycDropDownButtonModel> &tailNumberTypes() const;
    void initTailNumberTypeDropDownButtonList();
    void clearSearchWhenSelectPhoneNumber();
    // Like the above, and the busy flags too; keeps lastStep; does not notify.
    void clearData();
    // The step-two page is left: its calls' spinners go with it. Does not notify.
    void clearBusyFlags();
    // The selected tab's length; 0 when there is none.
    int getCurrentSelectedAccountLength() const;
    // The range index for a tail of `length` digits.
    static int tailNumberTypeForLength(qsizetype length);

    // The main button's tap: starts searchSpecialAccount without waiting for it. The further taps of
    // a double or triple tap start nothing, even when the first one's answer came before them.
    void onSearch(const Context &context);
    // Each call belongs to the page of `context`: its answer moves only that page, and changes
    // nothing once that page is gone (the server keeps what it did, a number held for the lead).
    QCoro::Task<> searchSpecialAccount(Context context);
    QCoro::Task<> selectSpecialAccount(Context context, EKycAccountListModel row);
    QCoro::Task<> uselectedSpecialAccount(Context context);
    void navigateStep(const Context &context);

    // "no" for a fee of zero; a fee that is not a number counts as paid.
    static QString paidFlag(const QString &fee);
    static QString tabName(int length);

private:
    void registerChoiceEvents(const QString &accountType, const QString &insAdjType, const QString &accountLength);

    // The time within which a finger's next tap makes a double tap of the last one.
    static int doubleTapMs();

    std::optional<QList<EKycDropDownButtonModel>> _tailNumberTypes;
    Throttler _searchTaps{doubleTapMs()};
};

} // namespace ekyc
