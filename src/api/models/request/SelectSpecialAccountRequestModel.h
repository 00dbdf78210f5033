#pragma once

#include <QString>

namespace ekyc {

// Body of a special-number selection; `isPhone` when the mobile number becomes the account number.
struct SelectSpecialAccountRequestModel
{
    QString accountNumber;
    bool isPhone;

    QString toJson() const;
};

} // namespace ekyc
