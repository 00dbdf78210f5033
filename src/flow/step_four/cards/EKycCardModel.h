/*
 * Holds one card offer in the shape the step-4.2 form uses, and builds the list of them from the
 * card-info answer. Each model keeps the whole EKycCard beside the fields copied out of it.
 */
#pragma once

#include "api/models/response/CardInfoResponseModel.h"

#include <QList>
#include <QVariantMap>

namespace ekyc {

// One card offer as the step-4.2 form shows it.
struct EKycCardModel
{
    int index = 0;
    QString cardName;
    QJsonArray cardDescription;
    QString cardImage;
    QString cardType;
    EKycCard card;

    bool operator==(const EKycCardModel &) const = default;

    // The kept EKycCard is left out of the map; only the copied fields go in.
    QVariantMap toJson() const
    {
        return {{QStringLiteral("index"), index},
                {QStringLiteral("cardName"), cardName},
                {QStringLiteral("cardDescription"), cardDescription.toVariantList()},
                {QStringLiteral("cardImage"), cardImage},
                {QStringLiteral("cardType"), cardType}};
    }

    // One model per offer, in the answer's order.
    static QList<EKycCardModel> fromCards(const QList<EKycCard> &cards)
    {
        QList<EKycCardModel> models;
        // `index` is the offer's position in `cards`, so the first offer gets 0 and the
        // multiple-cards view's indexOf returns positions.
        for (int i = 0; i < cards.size(); ++i) {
            const EKycCard &card = cards.at(i);
            models.append({i, card.title, card.description, card.urlImg, card.cardType, card});
        }
        return models;
    }
};

} // namespace ekyc
