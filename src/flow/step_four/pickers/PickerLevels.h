#pragma once

#include "flow/step_four/pickers/PickerParts.h"

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

namespace ekyc::picker {

// One level of a picker: what its box shows, the list it offers and the chosen code.
struct Level
{
    QString text = noChoice;
    QList<EKycSearchableListModel> items;
    QString code;
};

// The three levels of a picker, top first. A pick at one level clears the levels below it, and a
// pick that comes back after a level above it has changed is dropped.
class LevelList
{
public:
    Level &operator[](int index) { return levels_.at(index); }
    const Level &operator[](int index) const { return levels_.at(index); }

    // Shows the list of level `index` over `owner` and takes the customer's pick (see choose).
    // Nothing when the list is left without a pick, `owner` is gone, or a level above has changed
    // meanwhile: a pick that comes back finds `owner` still there.
    QCoro::Task<std::optional<EKycSearchableListModel>> pick(QWidget *owner, int index);
    // `picked` as the choice at `index`; the levels below it back to no choice and no list.
    void choose(int index, const EKycSearchableListModel &picked);

private:
    std::array<Level, 3> levels_;
};

} // namespace ekyc::picker
