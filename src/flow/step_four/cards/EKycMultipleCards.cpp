/*
 * Lays out one tappable entry per card offer: a radio mark and the name, above a dashed panel with
 * the card's picture and description blocks. The chosen entry is held in selectedIndex_. A tap
 * goes through select(), which moves the mark and reports the offer to the callback; choose()
 * moves the mark from a card type without reporting it. Both end in refreshRadios(), which keeps
 * entries_ and radios_ in step with the chosen index; both lists are filled in the order of
 * cards_.
 */
#include "flow/step_four/cards/EKycMultipleCards.h"

#include "api/ApiHelper.h"
#include "components/AssetImage.h"
#include "components/EKycMediumText.h"
#include "components/InkWell.h"
#include "flow/step_four/cards/CardParts.h"
#include "platform/FireAndForget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

EKycMultipleCards::EKycMultipleCards(QList<EKycCardModel> cards, OnSelectCard onSelectCard, const QString &chosenType,
                                     QWidget *parent)
    : QWidget(parent)
    , cards_(std::move(cards))
    , onSelectCard_(std::move(onSelectCard))
    , selectedIndex_(indexOf(cards_, chosenType))
{
    const ApiHelper api;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const EKycCardModel &model : std::as_const(cards_)) {
        auto *entry = new InkWell(this);
        entry->setObjectName(QStringLiteral("cardEntry%1").arg(model.index));
        entry->setAccessibleRole(QAccessible::RadioButton);
        auto *inside = new QVBoxLayout(entry);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(0);
        auto *radioRow = new QHBoxLayout;
        radioRow->setContentsMargins(16, 0, 16, 0);
        radioRow->setSpacing(0);
        auto *radio = new QLabel(entry);
        radio->setFixedSize(14, 14);
        radios_ << radio;
        radioRow->addWidget(radio);
        radioRow->addSpacing(8);
        radioRow->addWidget(new EKycMediumText(model.cardName, 14, 400, QFont::StyleNormal, Qt::AlignLeft, entry), 1);
        inside->addLayout(radioRow);
        inside->addSpacing(16);

        auto *panelRow = new QHBoxLayout;
        panelRow->setContentsMargins(16, 0, 16, 0);
        auto *panel = new cards::DashedPanel(entry);
        auto *panelColumn = new QVBoxLayout(panel->content());
        panelColumn->setContentsMargins(0, 0, 0, 0);
        panelColumn->setSpacing(0);
        auto *picture = new cards::CardPicture(panel->content());
        // The picture address comes from the API helper, built from the offer's image name.
        picture->load(api.cardImageUrl(model.cardImage));
        panelColumn->addWidget(picture, 0, Qt::AlignHCenter);
        panelColumn->addSpacing(32);
        panelColumn->addWidget(cards::descriptionBlocks(model.card.descriptionNew, panel->content()));
        panelColumn->addSpacing(16);
        panelRow->addWidget(panel);
        inside->addLayout(panelRow);
        inside->addSpacing(16);

        // Copied out so the handler keeps this offer's position after the loop.
        const int index = model.index;
        connect(entry, &QAbstractButton::clicked, this, guardedHandler(this, [this, index] { select(index); }));
        entries_ << entry;
        column->addWidget(entry);
    }
    refreshRadios();
}

int EKycMultipleCards::indexOf(const QList<EKycCardModel> &cards, const QString &type)
{
    for (const EKycCardModel &model : cards) {
        // The first match wins, so equal types choose the earliest offer; no match gives -1, which
        // leaves every radio off.
        if (model.cardType == type)
            return model.index;
    }
    return -1;
}

void EKycMultipleCards::choose(const QString &chosenType)
{
    const int index = indexOf(cards_, chosenType);
    // When the type maps to the same offer there is nothing to redraw; unlike select(), the
    // callback is never called here.
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    refreshRadios();
}

void EKycMultipleCards::select(int index)
{
    // A position out of range is ignored, so nothing changes and the callback is not called.
    if (index < 0 || index >= cards_.size())
        return;
    selectedIndex_ = index;
    refreshRadios();
    if (onSelectCard_)
        onSelectCard_(cards_.at(index), index);
}

void EKycMultipleCards::refreshRadios()
{
    for (int i = 0; i < radios_.size(); ++i) {
        entries_.at(i)->setChecked(i == selectedIndex_);
        const QString image = i == selectedIndex_ ? QStringLiteral("assets/images/ic_radio_active.png")
                                                  : QStringLiteral("assets/images/ic_radio.png");
        radios_.at(i)->setPixmap(AssetImage::load(image, {14, 14}, devicePixelRatioF()));
    }
}

} // namespace ekyc
