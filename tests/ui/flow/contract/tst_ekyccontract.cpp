// The contract page: its address, what it prints, "Đồng ý"; the web view is a fake except in the last
// cases: without the web-view plugin, or as root without Chromium's sandbox switched off (in a child
// process, which the engine would end), the customer reads why nothing shows, and with it Qt
// WebEngine loads the sandbox's contract page.
#include "ApiTestBench.h"
#include "FakeWebView.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "core/AppData.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "flow/contract/EKycContract.h"
#include "components/EKycButtonAction.h"
#include "platform/AppShell.h"
#include "platform/PluginLoader.h"
#include "platform/web/WebViewLoader.h"

#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// Set in the child process that opens the page with the real loader.
constexpr const char *childVariable = "EKYC_CONTRACT_CHILD";

// Every message of the process, whatever its category and thread, while a case records them.
QMutex messagesMutex;
QStringList messages;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&messagesMutex);
    messages << text;
}
} // namespace

class TestEKycContract final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    std::unique_ptr<ApiTestBench> bench;

    Navigator &navigator() { return bench->context().shell().navigator(); }
    // The bank's test page names its customer: neither the module's console nor any message of the
    // process (Chromium's included) repeats her name, ID number or phone.
    void checkNothingPersonalPrinted()
    {
        const QStringList printed = [] {
            QMutexLocker lock(&messagesMutex);
            return messages;
        }();
        for (const QString &personal : {QStringLiteral("MAI ANH"), QStringLiteral("038190007766"), QStringLiteral("0976543120")}) {
            QCOMPARE(bench->console().filter(personal), QStringList());
            QCOMPARE(printed.filter(personal), QStringList());
        }
    }
    Context context() { return Context::of(&navigator()); }
    EKycContract *openContract()
    {
        NavigatorHelper::pushNamed(context(), QStringLiteral("/ekyc_contract"));
        return qobject_cast<EKycContract *>(navigator().top()->widget());
    }
    void tapAgree(EKycContract *page)
    {
        auto *agree = page->findChild<EKycButtonAction *>(QStringLiteral("agreeButton"));
        QVERIFY(agree);
        QWidget *root = page->window();
        tapAt(root, agree->mapTo(root, agree->rect().center()));
    }

    // A bank whose contract page is `html`, written into `dir`.
    static std::unique_ptr<SandboxBackend> bankWithPage(const QTemporaryDir &dir, const QString &html)
    {
        QFile page(dir.filePath(QStringLiteral("contract.html")));
        QFile scenario(dir.filePath(QStringLiteral("scenario.json")));
        if (!page.open(QIODevice::WriteOnly) || !scenario.open(QIODevice::WriteOnly))
            return nullptr;
        page.write(html.toUtf8());
        scenario.write(R"({"accessToken": "sandbox-jwt-7f3a", "routes": {"GET contract":
            [{"bodyFile": "contract.html", "contentType": "text/html; charset=utf-8"}]}})");
        page.close();
        scenario.close();
        return std::make_unique<SandboxBackend>(scenario.fileName());
    }

    // The module on `bank`, with Qt WebEngine, opening the contract page: its engine view.
    QWebEngineView *openRealContract(const SandboxBackend &bank)
    {
        bench.reset();
        openBench(bank);
        WebViewLoader::install();
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        EKycContract *page = openContract();
        if (!QTest::qWaitFor([page] { return page->webView() != nullptr; }))
            return nullptr;
        return page->webView()->findChild<QWebEngineView *>();
    }

    // The module with the bank's addresses on `backend`, on step 4.2, from which the contract opens.
    void openBench(const SandboxBackend &backend)
    {
        bench = std::make_unique<ApiTestBench>(backend);
        ModuleRoutes routes;
        routes.setPage(QStringLiteral("/ekyc_contract"), [] { return new EKycContract; });
        routes.installInto(navigator());
        NavigatorHelper::pushNamed(context(), QStringLiteral("/step_four_point_two"));
    }

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("happy-path.json"));
        QVERIFY(sandbox->isRunning());
    }

    void init()
    {
        FakeWebView::install();
        openBench(*sandbox);
    }

    void cleanup()
    {
        while (!NavigatorHelper::routingHistory().isEmpty())
            NavigatorHelper::pop(context());
        bench.reset();
    }

    void addressCarriesTheTokenAndPrintsItMasked_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("printedTail");
        QTest::newRow("token") << "jwt.abc-1" << "contract?token=***";
        QTest::newRow("no token") << "" << "contract?token=";
    }
    void addressCarriesTheTokenAndPrintsItMasked()
    {
        QFETCH(QString, token);
        QFETCH(QString, printedTail);
        AppData::instance().setValue(token);
        EKycContract *page = openContract();
        QVERIFY(page);
        QTRY_VERIFY(page->isUrlLoaded());
        QCOMPARE(page->url(), sandbox->baseUrl() + "contract?token=" + token);
        auto *view = qobject_cast<FakeWebView *>(page->webView());
        QVERIFY(view);
        QCOMPARE(view->loaded, QList<QUrl>{QUrl(page->url())});
        const QStringList printed = bench->consoleLinesStartingWith(QStringLiteral("AAAA: "));
        QVERIFY(!printed.isEmpty());
        for (const QString &line : printed) {
            if (!token.isEmpty())
                QVERIFY2(!line.contains(token), qPrintable(line));
        }
        QCOMPARE(printed.last(), "AAAA: " + sandbox->baseUrl() + printedTail);
    }

    void agreeGoesBackAndEachOpeningStartsAfresh()
    {
        AppData::instance().setValue(QStringLiteral("t1"));
        const QPointer<EKycContract> first = openContract();
        QTRY_VERIFY(first->webView());
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/ekyc_contract");
        tapAgree(first);
        QCOMPARE(*navigator().top()->settings().name, "/step_four_point_two");
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/step_four_point_two");

        AppData::instance().setValue(QStringLiteral("t2"));
        EKycContract *second = openContract();
        QVERIFY(second && second != first.data());
        QTRY_VERIFY(second->isUrlLoaded());
        QVERIFY(second->url().endsWith("token=t2"));
    }

    // Runs before the plugin is first loaded: a loaded plugin stays for the process.
    void missingWebViewLibraryTellsTheCustomer()
    {
        QTemporaryDir noPlugins;
        qputenv(PluginLoader::pathVariable, QFile::encodeName(noPlugins.path()));
        WebViewLoader::install();
        AppData::instance().setValue(QStringLiteral("t1"));
        EKycContract *page = openContract();
        QTRY_VERIFY(page->webView());
        qunsetenv(PluginLoader::pathVariable);

        auto *message = page->webView()->findChild<QLabel *>();
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("Không thể hiển thị nội dung trang, vui lòng thử lại sau"));
        QVERIFY(message->isVisible());
        QVERIFY(page->webView()->hasFinishedLoading());
        const QStringList why = bench->consoleLinesStartingWith(QStringLiteral("Cannot load the web view"));
        QCOMPARE(why.size(), 1);
        QVERIFY2(why.first().contains(WebViewLoader::pluginName) && why.first().contains(noPlugins.path()),
                 qPrintable(why.first()));

        tapAgree(page);
        QCOMPARE(*navigator().top()->settings().name, "/step_four_point_two");
    }

    // As root, Chromium ends the process when its sandbox is on; the page must not let that happen.
    // A child process opens it with the flag removed, or replaced by others.
    void rootWithoutNoSandboxShowsWhyAndTheHostGoesOn_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::newRow("no flags") << QString();
        QTest::newRow("other flags") << "--disable-gpu --no-sandboxing";
    }
    void rootWithoutNoSandboxShowsWhyAndTheHostGoesOn()
    {
        if (::getuid() != 0)
            QSKIP("Chromium refuses only a root process");
        QFETCH(QString, flags);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        if (flags.isEmpty())
            environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        else
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
        environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("openedInAChildProcess")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output.right(3000)));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestEKycContract::openedInAChildProcess()")), qPrintable(output.right(3000)));
    }

    // Run by the case above in its child: the page shows the text, the console says what to set, and
    // "Đồng ý" still returns.
    void openedInAChildProcess()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs in the child process of rootWithoutNoSandboxShowsWhyAndTheHostGoesOn");
        WebViewLoader::install();
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        EKycContract *page = openContract();
        QTRY_VERIFY(page->webView());
        QTRY_VERIFY(page->webView()->hasFinishedLoading());
        auto *message = page->webView()->findChild<QLabel *>();
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("Không thể hiển thị nội dung trang, vui lòng thử lại sau"));
        QVERIFY(message->isVisible());
        QVERIFY(!page->webView()->findChild<QWebEngineView *>());
        const QStringList why = bench->consoleLinesStartingWith(QStringLiteral("Cannot start the web view"));
        QCOMPARE(why.size(), 1);
        QVERIFY2(why.first().contains(QStringLiteral("root")) && why.first().contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox")),
                 qPrintable(why.first()));

        tapAgree(page);
        QCOMPARE(*navigator().top()->settings().name, "/step_four_point_two");
    }

    // Qt WebEngine on the offscreen platform, loaded from its plugin: the sandbox's page loads with
    // its scripts running, and "Đồng ý" still returns.
    void realWebViewLoadsTheContractPage()
    {
        WebViewLoader::install();
        sandbox->reset();
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-7f3a"));
        EKycContract *page = openContract();
        QTRY_VERIFY(page->webView());
        QSignalSpy loaded(page->webView(), &WebView::loadFinished);
        QVERIFY(!page->webView()->hasFinishedLoading());
        auto *engine = page->webView()->findChild<QWebEngineView *>();
        QVERIFY(engine);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(page->webView()->hasFinishedLoading());
        QTRY_COMPARE_WITH_TIMEOUT(engine->page()->title(), QStringLiteral("contract-ready"), 10000);

        QVERIFY(!sandbox->received(QStringLiteral("GET contract")).isEmpty());

        tapAgree(page);
        QCOMPARE(*navigator().top()->settings().name, "/step_four_point_two");
    }

    // The bank's page shows the customer's data and may log it on its own console: the module's
    // console prints each of those lines by its level and where it stands (the address's scheme and
    // host: the page's address carries the token), never its text, and nothing else prints it.
    void realWebViewPrintsThePagesOwnLinesWithoutTheirText()
    {
        QTemporaryDir dir;
        // Its script's lines are the document's lines 5 to 7.
        const std::unique_ptr<SandboxBackend> bank = bankWithPage(dir, QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Hợp đồng</title></head>
<body><p>TRỊNH THỊ MAI ANH</p>
<script>
console.log("Hợp đồng của TRỊNH THỊ MAI ANH, CCCD 038190007766, SĐT 0976543120");
console.warn("CCCD 038190007766");
console.error("SĐT 0976543120");
document.title = "logged";
</script></body></html>
)"));
        QVERIFY(bank && bank->isRunning());

        messages.clear();
        const QtMessageHandler before = qInstallMessageHandler(recordMessage);
        const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
        QWebEngineView *engine = openRealContract(*bank);
        QVERIFY(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->page()->title(), QStringLiteral("logged"), 60000);
        QTRY_COMPARE(bench->consoleLinesStartingWith(QStringLiteral("js: ")).size(), 3);

        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(bank->port());
        QCOMPARE(bench->consoleLinesStartingWith(QStringLiteral("js: ")),
                 (QStringList{"js: info at " + origin + ", line 5", "js: warning at " + origin + ", line 6",
                              "js: error at " + origin + ", line 7"}));
        checkNothingPersonalPrinted();
    }

    // A screen reader reads the bank's page as it reads the module's own: the page's text is in the
    // tree under the web view, once the host has set what Qt WebEngine needs for it on Linux (main()
    // below does, as the host guide asks).
    void realWebViewShowsThePageToAScreenReader()
    {
        QTemporaryDir dir;
        const std::unique_ptr<SandboxBackend> bank = bankWithPage(dir, QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Hợp đồng</title></head>
<body><h1>Điều khoản và điều kiện</h1><p>Tài khoản thanh toán mở theo hợp đồng này.</p>
<script>document.title = "shown";</script></body></html>
)"));
        QVERIFY(bank && bank->isRunning());
        const ScreenReader reader;
        QWebEngineView *engine = openRealContract(*bank);
        QVERIFY(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->page()->title(), QStringLiteral("shown"), 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(ScreenReader::texts(engine).contains(QStringLiteral("Tài khoản thanh toán mở theo hợp đồng này.")),
                                  qPrintable(ScreenReader::texts(engine).join(u'|')), 30000);
        QVERIFY(ScreenReader::texts(engine).contains(QStringLiteral("Điều khoản và điều kiện")));
    }

    // The bank's page that opens a JavaScript dialog (alert, confirm, prompt) goes on at once, as
    // after a customer's "cancel": no dialog of the engine's own waits, out of the module's look, while
    // the page stays blank. The console says what was dismissed and where from, never its text.
    void realWebViewDismissesThePagesDialogs()
    {
        QTemporaryDir dir;
        const std::unique_ptr<SandboxBackend> bank = bankWithPage(dir, QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Hợp đồng</title></head>
<body><p>TRỊNH THỊ MAI ANH</p>
<script>
alert("Hợp đồng của TRỊNH THỊ MAI ANH");
var agreed = confirm("CCCD 038190007766");
var answer = prompt("SĐT 0976543120", "0976543120");
document.title = "went on: " + agreed + ", " + answer;
</script></body></html>
)"));
        QVERIFY(bank && bank->isRunning());

        // A dialog of the engine's own is noted and closed as it comes up, so that the case ends.
        QStringList engineDialogs;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&engineDialogs] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                engineDialogs << QString::fromLatin1(dialog->metaObject()->className());
                dialog->close();
            }
        });
        closer.start(20);
        messages.clear();
        const QtMessageHandler before = qInstallMessageHandler(recordMessage);
        const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
        QWebEngineView *engine = openRealContract(*bank);
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(engine->page()->title().startsWith(QStringLiteral("went on")), 60000);
        QCOMPARE(engineDialogs, QStringList());
        QCOMPARE(engine->page()->title(), QStringLiteral("went on: false, null"));

        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(bank->port());
        QCOMPARE(bench->consoleLinesStartingWith(QStringLiteral("js: ")),
                 (QStringList{"js: alert at " + origin + " dismissed", "js: confirm at " + origin + " dismissed",
                              "js: prompt at " + origin + " dismissed"}));
        checkNothingPersonalPrinted();
    }
};

int main(int argc, char **argv)
{
    // Qt WebEngine shares its GL contexts with the widgets; it must be said before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // As a host does for a screen reader: without it Qt WebEngine keeps the page out of the tree on Linux.
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QApplication app(argc, argv);
    TestEKycContract test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ekyccontract.moc"
