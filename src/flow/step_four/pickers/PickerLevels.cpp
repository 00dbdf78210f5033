#include "flow/step_four/pickers/PickerLevels.h"

#include "flow/step_four/searchable_list/EKycSearchableList.h"

#include <QPointer>

namespace ekyc::picker {

QCoro::Task<std::optional<EKycSearchableListModel>> LevelList::pick(QWidget *owner, int index)
{
    // The levels live in the owner: nothing is touched once it is gone.
    const QPointer<QWidget> alive(owner);
    QStringList above;
    for (int level = 0; level < index; ++level)
        above << levels_.at(level).code;
    auto picking = EKycSearchableList::pick(Context(owner), levels_.at(index).items);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    if (!alive || !picked)
        co_return std::nullopt;
    for (int level = 0; level < index; ++level) {
        if (levels_.at(level).code != above.at(level))
            co_return std::nullopt;
    }
    choose(index, *picked);
    co_return picked;
}

void LevelList::choose(int index, const EKycSearchableListModel &picked)
{
    levels_.at(index).code = picked.code;
    levels_.at(index).text = picked.name;
    for (int below = index + 1; below < int(levels_.size()); ++below)
        levels_.at(below) = Level();
}

} // namespace ekyc::picker
