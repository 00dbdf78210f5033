#pragma once

#include <QString>

namespace ekyc {

// One entry of a drop-down: `id` goes to the callback, `name` is shown, `value` is the code the
// caller keeps.
struct EKycDropDownButtonModel
{
    int id = 0;
    QString name;
    QString value;
};

} // namespace ekyc
