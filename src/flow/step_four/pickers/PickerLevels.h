#pragma once

#include "flow/step_four/pickers/PickerParts.h"
#include "flow/step_four/pickers/ShownPlace.h"

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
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
    // `code` and `name` as the choice at `index`, the levels below it untouched: a preset at load.
    void preset(int index, const QString &code, const QString &name);

private:
    std::array<Level, 3> levels_;
};

// What the two pickers share around their levels (0 province, 1 district, 2 the picker's own): a
// tap on a level's box opens its list, a pick is taken, and the boxes show the choices.
class LevelPicker : public QWidget
{
    Q_OBJECT
public:
    using PickCallback = std::function<void(const EKycSearchableListModel &)>;

    QCoro::Task<> openCityDialog();
    QCoro::Task<> openDistrictDialog();

    const QString &provinceText() const { return levels_[0].text; }
    const QList<EKycSearchableListModel> &provinceItems() const { return levels_[0].items; }
    const QString &districtText() const { return levels_[1].text; }
    const QList<EKycSearchableListModel> &districtItems() const { return levels_[1].items; }
    const QString &selectedProvinceCode() const { return levels_[0].code; }
    const QString &selectedDistrictCode() const { return levels_[1].code; }

protected:
    explicit LevelPicker(QWidget *parent);

    // Lists `provinces` at the top level and presets each level `shown` found.
    void loadLevels(const QList<ProvinceInfos> &provinces, const ShownPlace &shown);
    // The boxes of the three levels, top first: a tap on one opens its level.
    void setBoxes(const std::array<Box *, 3> &boxes);
    // Every box shows its level's choice.
    void showChoices();

    // Shows the list of `level`, first filled by `entries` when it is empty below the top (the top
    // level's list is made once, at load), and hands a taken pick to `picked`.
    QCoro::Task<> open(int level);
    // The list of level 1 or 2 from the choices above it.
    virtual QList<EKycSearchableListModel> entries(int level) const = 0;
    // What follows a pick taken at `level`: the lists below it, what is shown and the form's callback.
    virtual void picked(int level, const EKycSearchableListModel &item) = 0;

    LevelList levels_;
    std::array<Box *, 3> boxes_{};
};

} // namespace ekyc::picker
