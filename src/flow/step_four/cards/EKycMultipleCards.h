#pragma once

#include "flow/step_four/cards/EKycCardModel.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace ekyc {

class InkWell;

// Two or more card offers, each with its radio, picture and description; a tap chooses one. The
// offer whose type the request holds is chosen (the first of equal types; none without a match):
// at the start, and again at each choose() of the form's rebuilds, in place.
class EKycMultipleCards : public QWidget
{
    Q_OBJECT
public:
    using OnSelectCard = std::function<void(const EKycCardModel &model, int index)>;

    EKycMultipleCards(QList<EKycCardModel> cards, OnSelectCard onSelectCard, const QString &chosenType,
                      QWidget *parent = nullptr);

    const QList<EKycCardModel> &cards() const { return cards_; }
    // Chooses the offer of `chosenType` as at the start.
    void choose(const QString &chosenType);
    int selectedIndex() const { return selectedIndex_; }
    // The tappable entries, in list order.
    const QList<InkWell *> &entries() const { return entries_; }
    void select(int index);

private:
    void refreshRadios();
    static int indexOf(const QList<EKycCardModel> &cards, const QString &type);

    QList<EKycCardModel> cards_;
    OnSelectCard onSelectCard_;
    int selectedIndex_ = -1;
    QList<InkWell *> entries_;
    QList<QLabel *> radios_;
};

} // namespace ekyc
