#pragma once

#include <QCoro/QCoroTask>

namespace ekyc {

class AppShell;

// Starts the module and returns its root widget, which the caller embeds and owns. The one place
// where the demo host reaches into the module.
QCoro::Task<AppShell *> startModule();

} // namespace ekyc
