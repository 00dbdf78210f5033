/*
 * Builds and refreshes the 4.1 form. The constructor lays out every widget once. load() shows the
 * loading overlay and starts the lead-info fetch. build() reads EKycStepFourNotifier through
 * watch() and pushes its state into those widgets. Edit callbacks write only into the notifier's
 * request model or call its setters, so a change reaches the widgets at the next build. The two
 * address pickers sit in PickerSlots, and replaceIn swaps each slot's content between a loading
 * placeholder, a real picker and nothing. Back from the step indicator or from the system logs an
 * event and returns to the liveness-instruction route.
 */
#include "flow/step_four/EKycStepFourPointOne.h"

#include "components/AssetImage.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycMediumText.h"
#include "components/EKycPageBody.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "components/InkWell.h"
#include "core/EventHelper.h"
#include "core/NavigatorHelper.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/components/EKycStepFourLoadFailure.h"
#include "flow/step_four/components/EKycStepFourTitleText.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/FireAndForget.h"
#include "platform/OverlayLayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// Horizontal inset for the rows this file lays out by hand rather than through addWithMargins.
constexpr int side = 16;
// Route that onBackPressed returns to.
const QString livenessInstruction = QStringLiteral("/step_three_liveeness_instruction");

QList<EKycCheckedButtonModel> genderItems()
{
    // Tags come from genderCodes positions 0 and 1, so that list needs at least two entries.
    // build() maps request.gender back through indexOf, so a code missing from the list selects no
    // button.
    const QStringList &codes = EKycStepFourNotifier::genderCodes;
    return {{0, QStringLiteral("Nam   "), codes.at(0)}, {1, QStringLiteral("Nữ"), codes.at(1)}};
}

QList<EKycCheckedButtonModel> usPersonItems()
{
    // The tags are strings. The usButtons_ callback treats any tag other than "false" as a US
    // person, and build() maps isUSCitizen back to index 1 or 0.
    return {{0, QStringLiteral("Không"), QStringLiteral("false")}, {1, QStringLiteral("Có"), QStringLiteral("true")}};
}

QList<EKycDropDownButtonModel> purposeItems()
{
    const QStringList names{
        QStringLiteral("Các mục đích khác phục vụ đời sống"),
        QStringLiteral("Nhận lương"),
        QStringLiteral("Thanh toán, chuyển tiền, kinh doanh trong nước"),
        QStringLiteral("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"),
        QStringLiteral("Quản lý dòng tiền"),
    };
    QList<EKycDropDownButtonModel> items;
    // id is both the display order and the index into usesCodes, so usesCodes must hold at least
    // as many entries as names (five here); at() requires that.
    for (int id = 0; id < names.size(); ++id)
        items.append({id, names.at(id), EKycStepFourNotifier::usesCodes.at(id)});
    return items;
}

EKycMediumText *text(const QString &content, int weight, QWidget *parent)
{
    // Body text at size 14, left-aligned; only the weight varies between callers.
    return new EKycMediumText(content, 14, weight, QFont::StyleNormal, Qt::AlignLeft, parent);
}

} // namespace

EKycStepFourPointOne::EKycStepFourPointOne(QWidget *parent)
    : EKycStepFourPage(parent)
{
    EKycPageBody *body = pageBody();

    body->addGap(27);
    // The indicator's own back arrow goes through onBackPressed, like the system back gesture.
    stepIndicator_ = new EKycStepIndicator(4, [this] { onBackPressed(); }, body);
    body->column()->addWidget(stepIndicator_);
    body->addGap(8);
    body->column()->addWidget(new EKycMediumText(QStringLiteral("4.1   Thông tin bổ sung"), 16, 400, QFont::StyleNormal,
                                                 Qt::AlignHCenter, body));
    // The failure row sits under the title; build() drives it through follow().
    body->column()->addWidget(loadFailure());

    body->addGap(24);
    body->addWithMargins(new EKycStepFourTitleText(QStringLiteral("I. Thông tin bổ sung"), 14, Qt::AlignLeft, body));
    body->addGap(8);
    body->addWithMargins(text(QStringLiteral("Giới tính"), 400, body));
    body->addGap(8);
    genderButtons_ = new EKycCheckedButtons(body);
    body->addWithMargins(genderButtons_);

    // Shown by build() only while the notifier's errorGender is set.
    genderError_ = new QWidget(body);
    auto *genderErrorColumn = new QVBoxLayout(genderError_);
    genderErrorColumn->setContentsMargins(side, 8, side, 0);
    QLabel *genderErrorText = EKycTextInput::makeNote(EKycColors::error, genderError_);
    genderErrorText->setText(picker::requiredText);
    genderErrorColumn->addWidget(genderErrorText);
    genderError_->hide();
    body->column()->addWidget(genderError_);

    body->addGap(16);
    body->addWithMargins(text(
        QStringLiteral("Là công dân Hoa Kỳ, có thẻ thường trú nhân tại Hoa Kỳ (Thẻ Xanh) hoặc là cá nhân cư trú tại Hoa Kỳ?"),
        400, body));
    body->addGap(8);
    usButtons_ = new EKycCheckedButtons(body);
    body->addWithMargins(usButtons_);
    body->addGap(24);
    body->addWithMargins(new EKycStepFourTitleText(QStringLiteral("II. Thông tin địa chỉ"), 14, Qt::AlignLeft, body));
    body->addGap(16);
    body->addWithMargins(text(QStringLiteral("1. Địa chỉ thường trú"), 700, body));
    body->addGap(16);
    // This layout stays empty until build() puts the placeholder or the picker into it through
    // replaceIn.
    permanent_.layout = new QHBoxLayout;
    permanent_.layout->setContentsMargins(side, 0, side, 0);
    body->column()->addLayout(permanent_.layout);
    body->addGap(16);
    body->addWithMargins(text(QStringLiteral("2. Địa chỉ nơi ở hiện tại"), 700, body));
    body->addGap(16);

    // A click only asks the notifier to toggle. The checkbox icon and whether the current-address
    // area shows both follow the notifier at the next build.
    sameAddressRow_ = new InkWell(body);
    sameAddressRow_->setObjectName(QStringLiteral("sameAddressRow"));
    sameAddressRow_->setAccessibleRole(QAccessible::CheckBox);
    auto *checkRow = new QHBoxLayout(sameAddressRow_);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->setSpacing(8);
    sameAddressIcon_ = new QLabel(sameAddressRow_);
    sameAddressIcon_->setFixedSize(12, 12);
    checkRow->addWidget(sameAddressIcon_);
    EKycMediumText *sameAddressText = text(QStringLiteral("Sử dụng địa chỉ thường trú làm địa chỉ hiện tại"), 400, sameAddressRow_);
    checkRow->addWidget(sameAddressText, 1);
    connect(sameAddressRow_, &InkWell::clicked, this,
            guardedHandler(this, [this] { holder().checkUsePermantAddressAsCurrentAddress(); }));
    body->addWithMargins(sameAddressRow_);
    body->addGap(16);

    // The wrapper lets build() hide the whole current-address block at once when the permanent
    // address is reused.
    currentArea_ = new QWidget(body);
    current_.layout = new QHBoxLayout(currentArea_);
    current_.layout->setContentsMargins(side, 0, side, 0);
    body->column()->addWidget(currentArea_);
    body->addGap(12);
    body->addWithMargins(new EKycStepFourTitleText(QStringLiteral("III. Thông tin giao dịch"), 14, Qt::AlignLeft, body));
    body->addGap(16);
    const QString purposeTitle = QStringLiteral("Mục đích sử dụng tài khoản Halvern");
    body->addWithMargins(text(purposeTitle, 400, body));
    body->addGap(16);
    purpose_ = new EKycDropDownButton(body);
    purpose_->setTitle(purposeTitle);
    body->addWithMargins(purpose_);
    body->addGap(24);
    // Label, enabled state and callback are set in build().
    continue_ = new EKycButtonAction(body);
    body->addWithMargins(continue_);
    body->addGap(24);
    // The stretch keeps the form top-aligned when it is shorter than the scroll viewport.
    body->column()->addStretch(1);
}

EKycChooseAddress *EKycStepFourPointOne::permanentPicker() const
{
    // qobject_cast gives null while the slot holds the loading placeholder or nothing.
    return qobject_cast<EKycChooseAddress *>(permanent_.shown);
}

EKycChooseAddress *EKycStepFourPointOne::currentPicker() const
{
    return qobject_cast<EKycChooseAddress *>(current_.shown);
}

void EKycStepFourPointOne::load()
{
    // The overlay is shown before the fetch starts. fireAndForget does not wait, so markNeedsBuild
    // lets build() disable the controls at once.
    context().overlay().loading().show();
    fireAndForget(holder().loadLeadInfo41(context()));
    markNeedsBuild();
}

void EKycStepFourPointOne::build()
{
    EKycStepFourNotifier &h = watch<EKycStepFourNotifier>();
    const bool loaded = h.isLoadedLeadInfo41;
    const bool failed = h.isLoadFailedLeadInfo41;
    loadFailure()->follow(context().overlay().loading(), loaded, failed);

    // Reconfigured at each build with step 4 and the same back action.
    stepIndicator_->configure(4, [this] { onBackPressed(); });

    // -1 means no button is selected. It stays so until the lead data have loaded.
    int gender = -1;
    int usPerson = -1;
    if (loaded) {
        const FourPointOneRequestModel &request = h.fourPointOneRequestModel();
        // indexOf gives -1 for a gender code that is not in genderCodes, which leaves both buttons
        // unselected.
        gender = int(EKycStepFourNotifier::genderCodes.indexOf(request.gender));
        usPerson = request.isUSCitizen ? 1 : 0;
    }
    genderButtons_->configure(genderItems(),
                              [this](const EKycCheckedButtonModel &item) {
                                  EKycStepFourNotifier &h = holder();
                                  h.fourPointOneRequestModel().gender = item.tag;
                                  h.setErrorGender();
                              },
                              gender);
    genderError_->setVisible(h.errorGender);
    // The required text goes on the buttons as well as under them. When errorGender is false an
    // empty string clears it.
    genderButtons_->setError(h.errorGender ? picker::requiredText : QString());
    // Until the data have loaded (or while they load again) the form's controls change nothing.
    for (QWidget *control : std::initializer_list<QWidget *>{genderButtons_, usButtons_, sameAddressRow_, purpose_})
        control->setEnabled(loaded);
    usButtons_->configure(usPersonItems(),
                          [this](const EKycCheckedButtonModel &item) {
                              holder().fourPointOneRequestModel().isUSCitizen = item.tag != QStringLiteral("false");
                          },
                          usPerson);

    // The permanent picker is always built: it shows the placeholder until the data have loaded.
    buildAddressPicker(h, EKycStepFourNotifier::Address::Permanent, permanent_);
    sameAddressRow_->setChecked(h.usePermantAddressAsCurrentAddress);
    sameAddressIcon_->setPixmap(AssetImage::load(h.usePermantAddressAsCurrentAddress
                                                     ? QStringLiteral("assets/images/ic_checkbox_checked.png")
                                                     : QStringLiteral("assets/images/ic_checkbox_unchecked.png"),
                                                 {12, 12}, devicePixelRatioF()));
    currentArea_->setVisible(!h.usePermantAddressAsCurrentAddress);
    // Dropping the current-address picker here means that unchecking the box builds a fresh picker
    // from the notifier's current values through buildAddressPicker.
    if (h.usePermantAddressAsCurrentAddress)
        replaceIn(current_, nullptr);
    else
        buildAddressPicker(h, EKycStepFourNotifier::Address::Current, current_);

    // clamp keeps the shown index inside usesCodes. For example, a selectedUsesIndex of -1 shows
    // entry 0, and 9 shows entry 4 when there are five codes.
    purpose_->configure(purposeItems(), std::clamp(h.selectedUsesIndex, 0, int(EKycStepFourNotifier::usesCodes.size()) - 1),
                        [this](int id) {
                            // Ignores an id outside usesCodes before it is used with at().
                            if (id < 0 || id >= EKycStepFourNotifier::usesCodes.size())
                                return;
                            EKycStepFourNotifier &h = holder();
                            FourPointOneRequestModel &request = h.fourPointOneRequestModel();
                            h.setSelectedUsesIndex(id);
                            request.uses = EKycStepFourNotifier::usesCodes.at(id);
                        });
    // Enabled only once loaded; isLoading shows the button's busy state. The tap rechecks
    // isLoadedLeadInfo41 because a reload can clear it between this build and the tap.
    continue_->configure(QStringLiteral("Tiếp tục"), loaded, h.isLoading, [this] {
        EKycStepFourNotifier &h = holder();
        if (h.isLoadedLeadInfo41)
            fireAndForget(h.submitFourPointOne(context()));
    });
}

// An existing picker is reconfigured in place rather than rebuilt, so it keeps its widgets across
// builds. A new one is made only when the slot holds the placeholder or nothing.
void EKycStepFourPointOne::buildAddressPicker(EKycStepFourNotifier &h, EKycStepFourNotifier::Address address, PickerSlot &slot)
{
    // A picker made before the tree arrives would keep its empty lists: the placeholder stands in.
    if (!h.isLoadedLeadInfo41) {
        // If the placeholder is already shown it is left alone, so repeated builds before the load
        // finishes don't recreate it.
        if (!qobject_cast<EKycChooseAddressLoading *>(slot.shown))
            replaceIn(slot, new EKycChooseAddressLoading);
        return;
    }
    EKycChooseAddress::Params params = addressPickerParams(h, address);
    if (auto *picker = qobject_cast<EKycChooseAddress *>(slot.shown))
        picker->configure(std::move(params));
    else
        replaceIn(slot, new EKycChooseAddress(std::move(params)));
}

// A no-op when the same widget is passed again. Otherwise the old widget leaves the layout and is
// hidden at once, and deleteLater destroys it on a later event-loop pass, so a picker whose own
// signal started this build is not deleted while that signal is still running. Passing null just
// empties the slot.
void EKycStepFourPointOne::replaceIn(PickerSlot &slot, QWidget *widget)
{
    if (slot.shown == widget)
        return;
    if (slot.shown) {
        slot.layout->removeWidget(slot.shown);
        slot.shown->hide();
        slot.shown->deleteLater();
    }
    slot.shown = widget;
    if (widget) {
        // addWidget reparents the new widget to the widget that owns the slot's layout.
        slot.layout->addWidget(widget);
        widget->show();
    }
}

void EKycStepFourPointOne::onBackPressed()
{
    // The analytics event is logged before navigating.
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK"));
    NavigatorHelper::backTo(context(), livenessInstruction);
}

} // namespace ekyc
