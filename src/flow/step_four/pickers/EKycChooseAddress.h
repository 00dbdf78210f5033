#pragma once

#include "api/models/response/ProvinceResponseModel.h"
#include "flow/step_four/pickers/PickerLevels.h"
#include "flow/step_four/searchable_list/EKycSearchableListModel.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {

namespace picker {
class AddressBlock;
}

// An address: province, district and ward, each picked from a searchable list of the province tree,
// and a typed detail line. It shows what the form gives it and reports every pick and edit through
// the callbacks; it validates nothing.
//
// The codes given at construction preset the boxes once, each only where it lies under the place
// shown above it; later configurations do not preset again.
// A pick at one level clears the levels below it (their names, codes and lists), and a pick that
// comes back after the level above it has changed is dropped.
class EKycChooseAddress : public picker::LevelPicker
{
    Q_OBJECT
public:
    struct Params
    {
        std::function<void()> onAddressLostFocus;
        std::function<void(const QString &)> onAddressChanged;
        PickCallback onProvinceChanged;
        PickCallback onDistrictChanged;
        PickCallback onWardChanged;
        QList<ProvinceInfos> provinces;
        QString provinceCode;
        QString districtCode;
        QString wardCode;
        QString address;
        bool isProvinceError = false;
        bool isDistrictError = false;
        bool isWardError = false;
        bool isAddressError = false;
    };

    explicit EKycChooseAddress(Params params, QWidget *parent = nullptr);

    // Sets the three pick callbacks to `pick`, told the level (0 province, 1 district, 2 ward).
    static void onEveryPick(Params &params, std::function<void(int level, const EKycSearchableListModel &)> pick);

    // A rebuild by the form: new callbacks, flags, tree and detail text; the choices stay.
    void configure(Params params);

    QCoro::Task<> openWardDialog();

    const QString &wardText() const { return levels_[2].text; }
    const QList<EKycSearchableListModel> &wardItems() const { return levels_[2].items; }
    const QString &selectedWardCode() const { return levels_[2].code; }

    picker::AddressBlock *block() const { return block_; }

private:
    void loadCity();
    QList<EKycSearchableListModel> entries(int level) const override;
    void picked(int level, const EKycSearchableListModel &item) override;
    void refresh();

    Params params_;
    picker::AddressBlock *block_;
};

} // namespace ekyc
