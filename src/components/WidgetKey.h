#pragma once

#include <QString>

namespace ekyc {

// Identity of an input control across a screen's rebuilds. Configuring a control with another key
// starts it over from the values given (text, error), without the input focus, like a new control.
using WidgetKey = QString;

// A key never handed out before; screens pass one on every rebuild to restart their fields.
WidgetKey uniqueKey();

} // namespace ekyc
