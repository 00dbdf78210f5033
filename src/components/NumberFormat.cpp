#include "components/NumberFormat.h"

#include <QLocale>

#include <cmath>

namespace ekyc {

// nearbyint under the default rounding mode rounds halves to even: 2.5 gives "2", 1234567.5 gives
// "1,234,568".
QString oCcy(double amount)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(std::nearbyint(amount), 'f', 0);
}

} // namespace ekyc
