/*
 * Holds the three picker levels and the flow the pickers share to open their lists. A box tap runs
 * open, which fills the level's list if needed, awaits LevelList::pick and passes a kept pick to
 * the subclass's picked. pick records the codes above the level before the list opens, and drops
 * the result if the owner is gone or any of those codes has changed; choose then stores the pick
 * and resets every lower level.
 */
#include "flow/step_four/pickers/PickerLevels.h"

#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "platform/FireAndForget.h"

#include <QPointer>

namespace ekyc::picker {

QCoro::Task<std::optional<EKycSearchableListModel>> LevelList::pick(QWidget *owner, int index)
{
    // The levels live in the owner: nothing is touched once it is gone.
    const QPointer<QWidget> alive(owner);
    // The codes above are copied now so that a change made during the await can be detected
    // afterwards.
    QStringList above;
    for (int level = 0; level < index; ++level)
        above << levels_.at(level).code;
    auto picking = EKycSearchableList::pick(Context(owner), levels_.at(index).items);
    const std::optional<EKycSearchableListModel> picked = co_await std::move(picking);
    // alive is checked before anything else, because once the owner is destroyed these levels are
    // gone with it and must not be read.
    if (!alive || !picked)
        co_return std::nullopt;
    // Example: the ward list opens with province A and district B; if level 0 holds C by the time
    // the pick comes back, the codes differ from those copied and the ward pick is dropped.
    for (int level = 0; level < index; ++level) {
        if (levels_.at(level).code != above.at(level))
            co_return std::nullopt;
    }
    choose(index, *picked);
    co_return picked;
}

void LevelList::choose(int index, const EKycSearchableListModel &picked)
{
    preset(index, picked.code, picked.name);
    // A fresh Level shows noChoice, with no list and no code.
    for (int below = index + 1; below < int(levels_.size()); ++below)
        levels_.at(below) = Level();
}

void LevelList::preset(int index, const QString &code, const QString &name)
{
    levels_.at(index).code = code;
    levels_.at(index).text = name;
}

LevelPicker::LevelPicker(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QCoro::Task<> LevelPicker::openCityDialog()
{
    return open(0);
}

QCoro::Task<> LevelPicker::openDistrictDialog()
{
    return open(1);
}

void LevelPicker::loadLevels(const QList<ProvinceInfos> &provinces, const ShownPlace &shown)
{
    // Cleared first so that a second load does not list the provinces twice.
    levels_[0].items.clear();
    for (const ProvinceInfos &province : provinces)
        levels_[0].items << EKycSearchableListModel::of(province.provinceCode, province.provinceName);
    for (int level = 0; level < int(shown.codes.size()); ++level) {
        // A level whose code is empty keeps its current choice.
        if (!shown.codes.at(level).isEmpty())
            levels_.preset(level, shown.codes.at(level), shown.names.at(level));
    }
}

void LevelPicker::setBoxes(const std::array<Box *, 3> &boxes)
{
    boxes_ = boxes;
    // Each box opens its own level; the task is started with fireAndForget and not awaited.
    for (int level = 0; level < int(boxes_.size()); ++level)
        connect(boxes_.at(level), &InkWell::clicked, this,
                guardedHandler(this, [this, level] { fireAndForget(open(level)); }));
}

void LevelPicker::showChoices()
{
    for (int level = 0; level < int(boxes_.size()); ++level)
        boxes_.at(level)->setText(levels_[level].text);
}

QCoro::Task<> LevelPicker::open(int level)
{
    // The top list is never rebuilt here, and a lower list is built only when empty, so a list
    // already filled by picked is reused.
    if (level > 0 && levels_[level].items.isEmpty())
        levels_[level].items = entries(level);
    auto picking = levels_.pick(this, level);
    const std::optional<EKycSearchableListModel> item = co_await std::move(picking);
    if (item)
        picked(level, *item);
}

} // namespace ekyc::picker
