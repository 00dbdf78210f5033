#pragma once

#include "flow/step_four/cards/EKycCardModel.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace ekyc {

class InkWell;

// Two or more card offers, each with its radio, picture and description; a tap chooses one. The
// offer whose type the request holds starts chosen (the first of equal types; none without a match).
class EKycMultipleCards : public QWidget
{
    Q_OBJECT
public:
    using OnSelectCard = std::function<void(const EKycCardModel &model, int index)>;

    EKycMultipleCards(QList<EKycCardModel> cards, OnSelectCard onSelectCard, const QString &chosenType,
                      QWidget *parent = nullptr);

    int selectedIndex() const { return selectedIndex_; }
    // The tappable entries, in list order.
    const QList<InkWell *> &entries() const { return entries_; }
    void select(int index);

private:
    void refreshRadios();

    QList<EKycCardModel> cards_;
    OnSelectCard onSelectCard_;
    int selectedIndex_ = -1;
    QList<InkWell *> entries_;
    QList<QLabel *> radios_;
};

} // namespace ekyc
