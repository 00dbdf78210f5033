#pragma once

#include <QString>

namespace ekyc {

// The module's number format "#,##0" in en_US: a whole number (halves to the even neighbour, as
// the pattern rounds) with its digits grouped by three with ",".
QString oCcy(double amount);

} // namespace ekyc
