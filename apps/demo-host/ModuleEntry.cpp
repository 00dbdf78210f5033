#include "ModuleEntry.h"

#include "platform/AppShell.h"

namespace ekyc {

QCoro::Task<AppShell *> startModule()
{
    // Until the module's own start-up exists: an empty "/" page; other names get the no-route page.
    auto *shell = new AppShell;
    shell->navigator().setRoutes({{QStringLiteral("/"), [](const RouteSettings &) { return new Page; }}});
    shell->navigator().pushNamed(QStringLiteral("/"));
    co_return shell;
}

} // namespace ekyc
