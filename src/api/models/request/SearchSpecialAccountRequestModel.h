#pragma once

#include <QString>

namespace ekyc {

// Body of a special-number search; `range` is one of "3-6", "7-9", "10-12", "13-15".
struct SearchSpecialAccountRequestModel
{
    QString range;
    QString suffix;
    bool isPhone;

    QString toJson() const;
};

} // namespace ekyc
