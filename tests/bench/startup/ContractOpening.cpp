// One opening of the contract page, timed from the tap: either the module's (step 4.2 shown first, as
// a customer reaches it, then "/ekyc_contract" pushed) or a bare Qt web view made at the tap in a
// phone-sized window. Both load the sandbox's contract page. Prints, among the module's console lines,
//   bench: free <ms>     until the event loop runs again (how long the tap freezes the screen)
//   bench: loaded <ms>   until the page has loaded
#include "SandboxBackend.h"

#include "core/AppData.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "module/ModuleEntry.h"
#include "platform/AppShell.h"
#include "platform/FireAndForget.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

using namespace ekyc;

namespace {
// How long the customer stays on step 4.2 before the tap.
constexpr int readingMs = 2000;

QElapsedTimer sinceTap;

void report(const char *what)
{
    std::printf("bench: %s %.1f\n", what, sinceTap.nsecsElapsed() / 1e6);
    std::fflush(stdout);
}

void afterTap(const std::function<void()> &tap)
{
    QTimer::singleShot(readingMs, [tap] {
        sinceTap.start();
        tap();
        QTimer::singleShot(0, [] { report("free"); });
    });
}

void finished(bool ok)
{
    report(ok ? "loaded" : "failed");
    QApplication::exit(ok ? 0 : 1);
}

// Watches for the contract page's web view, which it builds once its address is ready.
void whenWebViewAppears(QWidget *root)
{
    auto *poll = new QTimer(root);
    QObject::connect(poll, &QTimer::timeout, root, [root, poll] {
        auto *view = root->findChild<WebView *>();
        if (!view)
            return;
        poll->stop();
        if (view->hasFinishedLoading())
            return finished(true);
        QObject::connect(view, &WebView::loadFinished, view, &finished);
    });
    poll->start(1);
}

// Kept out of the coroutine: GCC 12 miscompiles lambdas nested inside a coroutine's lambdas.
void tapContractLater(QWidget *root)
{
    afterTap([root] {
        NavigatorHelper::pushNamed(Context::of(&static_cast<AppShell *>(root)->navigator()), QStringLiteral("/ekyc_contract"));
        whenWebViewAppears(root);
    });
}

QCoro::Task<> openModule(Module::Options options, std::unique_ptr<QWidget> &window)
{
    auto starting = startModule(std::move(options));
    window.reset(co_await std::move(starting));
    window->resize(390, 844);
    window->show();
    NavigatorHelper::pushNamed(Context::of(&static_cast<AppShell *>(window.get())->navigator()),
                               QStringLiteral("/step_four_point_two"));
    tapContractLater(window.get());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "--bare") != 0 && std::strcmp(argv[1], "--module") != 0)) {
        std::fprintf(stderr, "usage: %s --bare|--module\n", argv[0]);
        return 2;
    }
    const bool bare = std::strcmp(argv[1], "--bare") == 0;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    test::SandboxBackend sandbox(QStringLiteral("happy-path.json"));
    if (!sandbox.isRunning())
        return 2;
    // The token the sandbox's scenario hands out, so that its answers and its contract page accept it.
    const QString token = QStringLiteral("sandbox-jwt-7f3a");
    const QUrl contract(sandbox.baseUrl() + QStringLiteral("contract?token=") + token);

    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        window->show();
        afterTap([&window, contract] {
            auto *view = new QWebEngineView(window.get());
            view->resize(window->size());
            QObject::connect(view, &QWebEngineView::loadFinished, view, &finished);
            view->load(contract);
            view->show();
        });
        return app.exec();
    }

    Settings settings = Settings::builtIn();
    settings.baseUrlTest = settings.baseUrlPilot = settings.baseUrlProduction = sandbox.baseUrl();
    Module::Options options;
    options.settings = settings;
    AppData::instance().setValue(token);
    fireAndForget(openModule(std::move(options), window));
    return app.exec();
}
