#include "core/Module.h"

#include "core/NavigatorHelper.h"
#include "core/SplashScreen.h"
#include "core/ToastHelper.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/OwnedTemporaryDirectory.h"
#include "platform/camera/CameraService.h"

#include <QFont>
#include <QThreadPool>

namespace ekyc {

namespace {
// Kept out of the coroutine: GCC 12 miscompiles lambdas nested inside a coroutine's lambdas.
AppShell *createShell(ModuleRoutes routes, RootHolders holders)
{
    ToastHelper::reportHandlerFailures();
    auto *shell = new AppShell;
    shell->setFont(QFont(QStringLiteral("svn_gilroy")));
    holders.registerInto(shell->providers());
    // The back key pops like the pages' own named navigation, so the routing history stays true.
    shell->setPagePop([](Page &page) { NavigatorHelper::pop(page.context()); });

    const ModuleRoutes pages = routes; // what "/capture_front_id" builds, for the splash screen
    routes.setPage(QStringLiteral("/"), [pages, holders = std::move(holders)] {
        return new SplashScreen(
            Module::cameras(), [holders](Providers &providers) { return holders.stepOneIntake(providers); },
            [pages] { return pages.build(QStringLiteral("/capture_front_id")); });
    });
    routes.installInto(shell->navigator());
    shell->navigator().pushNamed(QStringLiteral("/"));
    // Pictures and videos of a run that was killed, which no exit removed. The sweep costs disk time
    // for each folder: not before the first frame, and not on the UI thread.
    shell->postFrame([] { QThreadPool::globalInstance()->start([] { OwnedTemporaryDirectory::removeAbandoned(); }); });
    return shell;
}
} // namespace

QCoro::Task<AppShell *> Module::main(Options options)
{
    if (options.settings)
        Settings::set(*options.settings);
    cameras_.clear(); // a module started again lists its cameras again
    cameraService_ = options.cameraService;
    if (options.cameraService) {
        try {
            cameras_ = co_await options.cameraService->availableCameras();
        } catch (const CameraException &error) {
            Console::print(QStringLiteral("Error in fetching the cameras: ") + QString::fromUtf8(error.what()));
        }
    }

    co_return createShell(std::move(options.routes), std::move(options.holders));
}

} // namespace ekyc
