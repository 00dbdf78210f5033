#include "core/Module.h"

#include "core/SplashScreen.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/camera/CameraService.h"

#include <QFont>

namespace ekyc {

QCoro::Task<AppShell *> Module::main(Options options)
{
    if (options.settings)
        Settings::set(*options.settings);

    cameras_.clear(); // a module started again lists its cameras again
    if (options.cameraService) {
        try {
            cameras_ = co_await options.cameraService->availableCameras();
        } catch (const CameraException &error) {
            Console::print(QStringLiteral("Error in fetching the cameras: ") + QString::fromUtf8(error.what()));
        }
    }

    auto *shell = new AppShell;
    shell->setFont(QFont(QStringLiteral("svn_gilroy")));
    options.holders.registerInto(shell->providers());

    ModuleRoutes routes = std::move(options.routes);
    const ModuleRoutes pages = routes; // what "/capture_front_id" builds, for the splash screen
    routes.setPage(QStringLiteral("/"), [pages, holders = std::move(options.holders)] {
        return new SplashScreen(
            cameras_, [holders](Providers &providers) { return holders.stepOneIntake(providers); },
            [pages] { return pages.build(QStringLiteral("/capture_front_id")); });
    });
    routes.installInto(shell->navigator());
    shell->navigator().pushNamed(QStringLiteral("/"));
    co_return shell;
}

} // namespace ekyc
