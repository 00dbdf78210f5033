/*
 * Builds the step-two page where the customer picks a special account number, either the step-one
 * phone number or a searched tail, and keeps the page in step with EKycStepTwoNotifier. The
 * constructor lays out every widget once. build, which watches both the step-one and step-two
 * notifiers, only reconfigures those widgets from the notifiers' fields. Each handler writes back
 * to the notifier it reads from the context when tapped. initState fills the length dropdown's
 * list, dispose clears the busy flags, and back navigation returns to the step-one route.
 */
#include "flow/step_two/EKycStepTwo.h"

#include "components/AssetImage.h"
#include "components/CircularSpinner.h"
#include "components/EKycBanner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycColors.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycEditText.h"
#include "components/EKycMediumText.h"
#include "components/EKycPageBody.h"
#include "components/EKycRadio.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "components/Fonts.h"
#include "components/InkWell.h"
#include "components/WidgetKey.h"
#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycAccountList.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/EKycStepTwoSelectButtons.h"
#include "flow/step_two/FeeDetailModal.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// Matches the upper bound in the hint below the field, which asks for 3 to 15 digits; the field
// enforces this bound through setMaxLength.
constexpr int tailMaxLength = 15;
// Used both as the radio's label and as the phone field's label, so both read the same.
const QString phoneChoice = QStringLiteral("Tôi muốn chọn số điện thoại làm số tài khoản");

} // namespace

EKycStepTwo::EKycStepTwo(QWidget *parent)
    : Page(parent)
{
    auto *body = new EKycPageBody(this, EKycPageBody::Scrolls);
    m_banner = new EKycBanner;
    body->column()->addWidget(m_banner);
    body->addGap(9);
    m_indicator = new EKycStepIndicator;
    body->column()->addWidget(m_indicator);
    body->addGap(16);
    m_intro = new EKycMediumText(QStringLiteral("Halvern tặng bạn 1 số tài khoản như ý: số ngày sinh nhật, số điện thoại"),
                                 14, 400, QFont::StyleNormal, Qt::AlignHCenter);
    body->addWithMargins(m_intro);
    body->addGap(8);

    m_feeLink = new QPushButton(QStringLiteral("Chi tiết biểu phí"));
    m_feeLink->setFlat(true);
    m_feeLink->setCursor(Qt::PointingHandCursor);
    m_feeLink->setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    connect(m_feeLink, &QPushButton::clicked, this, guardedHandler(this, [this] { openFeeTable(); }));
    body->column()->addWidget(m_feeLink, 0, Qt::AlignHCenter);
    body->addGap(16);

    m_phoneRadio = new EKycRadio;
    body->addWithMargins(m_phoneRadio);
    body->addGap(16);
    m_phone = new EKycEditText({});
    // Without a title or hint of its own, the field is the choice above it; its number is its value.
    m_phone->input()->setLabel(phoneChoice);
    body->addWithMargins(m_phone);
    m_tailRadio = new EKycRadio;
    body->addWithMargins(m_tailRadio);
    body->addGap(16);

    m_tail = new EKycTextInput;
    m_tail->setMaxLength(tailMaxLength);
    m_tail->setInputType(TextInputType::Number);
    m_tail->setHintText(QStringLiteral("Ví dụ: 686868"));
    // The filter lets focus entering the tail field switch the page to tail mode; see eventFilter.
    m_tail->lineEdit()->installEventFilter(this);
    connect(m_tail, &EKycTextInput::edited, this,
            guardedHandler(this, [this](const QString &text) { onTailNumberChanged(text); }));
    auto *tailRow = new QHBoxLayout;
    tailRow->setContentsMargins(16, 0, 16, 6);
    tailRow->addWidget(m_tail);
    body->column()->addLayout(tailRow);
    body->addWithMargins(new EKycMediumText(QStringLiteral("Nhập dãy số từ 3 đến 15 ký tự "), 12, 400,
                                            QFont::StyleNormal, Qt::AlignLeft));
    body->addGap(16);

    m_rangeBlock = new QWidget;
    auto *rangeColumn = new QVBoxLayout(m_rangeBlock);
    rangeColumn->setContentsMargins(16, 0, 16, 16);
    rangeColumn->setSpacing(8);
    const QString rangeTitle = QStringLiteral("Chọn độ dài số tài khoản");
    rangeColumn->addWidget(new EKycMediumText(rangeTitle, 14, 400, QFont::StyleNormal, Qt::AlignLeft));
    m_range = new EKycDropDownButton;
    m_range->setTitle(rangeTitle);
    rangeColumn->addWidget(m_range);
    body->column()->addWidget(m_rangeBlock);

    m_main = new EKycButtonAction;
    body->addWithMargins(m_main);
    body->addGap(16);
    m_tabs = new EKycStepTwoSelectButtons;
    body->addWithMargins(m_tabs);
    body->addGap(19);
    m_accounts = new EKycAccountList;
    body->addWithMargins(m_accounts);
    body->addGap(19);

    auto *declineRow = new QHBoxLayout;
    declineRow->setContentsMargins(0, 0, 0, 16);
    m_decline = new InkWell;
    auto *linkRow = new QHBoxLayout(m_decline);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(8);
    auto *declineText = new QLabel(QStringLiteral("Tôi không muốn sử dụng số đẹp"));
    declineText->setFont(Fonts::font(Fonts::svnGilroyMedium, 12));
    declineText->setStyleSheet(QStringLiteral("color: #C4C4C4;"));
    auto *arrow = new QLabel;
    arrow->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_arrow_right.png"), QSize(24, 24)));
    linkRow->addWidget(declineText);
    linkRow->addWidget(arrow);
    m_decline->setCursor(Qt::PointingHandCursor);
    connect(m_decline, &InkWell::clicked, this, guardedHandler(this, [this] {
        // Declining runs without being awaited; its progress shows through the notifier's
        // isLoadingUnselectedAccount flag, which build reads.
        fireAndForget(context().read<EKycStepTwoNotifier>().uselectedSpecialAccount(context()));
    }));
    // Shares the row with the decline link; build shows exactly one of the two.
    m_declineSpinner = new CircularSpinner(QColor::fromRgba(EKycColors::spinnerArc), Qt::white, 2);
    m_declineSpinner->setFixedSize(22, 22);
    declineRow->addStretch();
    declineRow->addWidget(m_decline);
    declineRow->addWidget(m_declineSpinner);
    declineRow->addStretch();
    body->column()->addLayout(declineRow);
    body->column()->addStretch();
}

void EKycStepTwo::initState()
{
    // Fills the length list that build later hands to the dropdown.
    context().read<EKycStepTwoNotifier>().initTailNumberTypeDropDownButtonList();
}

void EKycStepTwo::dispose()
{
    // A call still running answers to this page alone; a newer step two starts without its spinner.
    context().read<EKycStepTwoNotifier>().clearBusyFlags();
}

void EKycStepTwo::onBackPressed()
{
    // Back from the indicator or the system pops every route above step one, not just this page.
    NavigatorHelper::popUntil(context(), QStringLiteral("/step_one"));
}

bool EKycStepTwo::handleSystemBack()
{
    onBackPressed();
    // Reports the back press as handled once it has been routed to step one.
    return true;
}

void EKycStepTwo::build()
{
    EKycStepTwoNotifier &holder = watch<EKycStepTwoNotifier>();
    const EKycStepOneNotifier &stepOne = watch<EKycStepOneNotifier>();
    // Each handler captures this copy of the context and reads the notifier when tapped, instead
    // of keeping the reference this build holds.
    const Context ctx = context();
    // Every phone-or-tail choice below follows from this one comparison.
    const bool phoneType = holder.specialNumberType == EKycStepTwoNotifier::phoneNumberType;

    m_banner->configure();
    m_indicator->configure(2, [this] { onBackPressed(); });
    m_feeLink->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px; background: transparent; }")
                                 .arg(AppConfig::instance().getColor().name()));

    m_phoneRadio->configure(phoneType, phoneChoice, [ctx] {
        EKycStepTwoNotifier &h = ctx.read<EKycStepTwoNotifier>();
        h.setSpecialNumberType(EKycStepTwoNotifier::phoneNumberType);
        // Only choosing the phone clears the search; choosing the tail keeps earlier results.
        h.clearSearchWhenSelectPhoneNumber();
    });
    EKycEditText::Params phone;
    phone.key = uniqueKey();
    phone.text = stepOne.phone;
    // Shows step one's phone read-only; the empty callback ignores edits.
    phone.enabled = false;
    phone.callback = [](const QString &) {};
    m_phone->configure(phone);
    m_tailRadio->configure(!phoneType, QStringLiteral("Chọn đuôi số tài khoản mong muốn"), [ctx] {
        ctx.read<EKycStepTwoNotifier>().setSpecialNumberType(EKycStepTwoNotifier::tailNumberType);
    });

    // The field shows the holder's tail: only a reset by the holder (phone radio) changes it.
    if (m_tail->text() != holder.tailNumber)
        m_tail->restart(holder.tailNumber);

    // The length dropdown exists only in tail mode.
    m_rangeBlock->setVisible(!phoneType);
    if (!phoneType)
        m_range->configure(holder.tailNumberTypes(), holder.selectedTailNumberType,
                           [ctx](int id) { ctx.read<EKycStepTwoNotifier>().setSelectedTailNumberType(id); });

    // The main button is always enabled and takes its loading look from holder.isLoading. Its
    // label is "Tiếp tục" in phone mode and "Tìm kiếm" in tail mode, and focus is dropped before
    // the search starts.
    m_main->configure(phoneType ? QStringLiteral("Tiếp tục") : QStringLiteral("Tìm kiếm"), true, holder.isLoading, [ctx] {
        ctx.unfocus();
        ctx.read<EKycStepTwoNotifier>().onSearch(ctx);
    });

    // The selected tab decides which length the table lists, through
    // getCurrentSelectedAccountLength below.
    m_tabs->configure(holder.selectButtonList, holder.selectedEKycStepTwoSelectButtonIndex,
                      [ctx](const EKycStepTwoSelectButtonModel &tab) {
                          ctx.read<EKycStepTwoNotifier>().setSelectedEKycStepTwoSelectButtonIndex(tab.id);
                      });
    // While selectingAccountNumber is set, every row is grey and only the matching row spins.
    m_accounts->configure(holder.accountList, holder.getCurrentSelectedAccountLength(), holder.selectingAccountNumber,
                          [ctx](const EKycAccountListModel &row) {
                              fireAndForget(ctx.read<EKycStepTwoNotifier>().selectSpecialAccount(ctx, row));
                          });

    // The decline link and its spinner swap places on the unselect flag.
    m_decline->setVisible(!holder.isLoadingUnselectedAccount);
    m_declineSpinner->setVisible(holder.isLoadingUnselectedAccount);
}

void EKycStepTwo::onTailNumberChanged(const QString &text)
{
    EKycStepTwoNotifier &holder = context().read<EKycStepTwoNotifier>();
    holder.setTailNumber(text);
    // Each edit also moves the dropdown to the entry for the typed length, so "686868" picks the
    // entry for 6 digits.
    holder.setSelectedTailNumberType(EKycStepTwoNotifier::tailNumberTypeForLength(text.size()));
}

void EKycStepTwo::_onFocusChange()
{
    // Focusing the tail field selects the tail radio, so typing always happens in tail mode.
    context().read<EKycStepTwoNotifier>().setSpecialNumberType(EKycStepTwoNotifier::tailNumberType);
}

bool EKycStepTwo::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base filter's result is returned, so the field still
    // receives its focus.
    if (watched == m_tail->lineEdit() && event->type() == QEvent::FocusIn)
        runHandler(this, [this] { _onFocusChange(); });
    return Page::eventFilter(watched, event);
}

void EKycStepTwo::openFeeTable()
{
    // Unnamed, over this page, past the routing history.
    context().navigator().push(new FeeDetailModal);
}

} // namespace ekyc
