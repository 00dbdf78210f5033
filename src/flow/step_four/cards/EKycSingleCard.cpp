/*
 * Shows the only card offer: a centred picture loaded from `imageUrl`, the offer's name, and a
 * dashed panel holding the description blocks of the first model in `cards`.
 */
#include "flow/step_four/cards/EKycSingleCard.h"

#include "components/EKycMediumText.h"
#include "flow/step_four/cards/CardParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ekyc {

EKycSingleCard::EKycSingleCard(const QString &name, const QString &imageUrl, const QList<EKycCardModel> &cards,
                               QWidget *parent)
    : QWidget(parent)
    , imageUrl_(imageUrl)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *picture = new cards::CardPicture(this);
    // The address is used as given; the multiple-card view instead builds it through the API
    // helper.
    picture->load(imageUrl);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(new EKycMediumText(name, 14, 400, QFont::StyleNormal, Qt::AlignHCenter, this));
    column->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    auto *panel = new cards::DashedPanel(this);
    auto *inside = new QVBoxLayout(panel->content());
    inside->setContentsMargins(0, 0, 0, 0);
    // When `cards` is empty, an empty list of blocks is passed.
    inside->addWidget(cards::descriptionBlocks(cards.isEmpty() ? QList<DescriptionNew>{} : cards.first().card.descriptionNew,
                                               panel->content()));
    row->addWidget(panel);
    column->addLayout(row);
}

} // namespace ekyc
