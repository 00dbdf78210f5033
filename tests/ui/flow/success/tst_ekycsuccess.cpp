// The success page after a final OTP confirmed by the sandbox: the rows it shows, the result text it
// hands to the host (compared byte for byte with a fixture), the success event and its lookup that
// fails without a word, and the support link.
#include "ApiTestBench.h"
#include "FakeHost.h"
#include "FakeUrlOpener.h"
#include "GalleryFolder.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "components/EKycButtonAction.h"
#include "components/EKycLabelInfo.h"
#include "components/EKycRichText.h"
#include "components/Fonts.h"
#include "core/AppData.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/success/EKycSuccess.h"
#include "platform/AppShell.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QScrollArea>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycSuccess final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    std::unique_ptr<ApiTestBench> bench;
    std::unique_ptr<FakeHost> host;
    FakeUrlOpener opener;

    AppShell &shell() { return bench->context().shell(); }
    Navigator &navigator() { return shell().navigator(); }
    Context context() { return Context::of(&navigator()); }
    EKycSuccess *page() { return qobject_cast<EKycSuccess *>(navigator().top()->widget()); }

    // Confirms the final OTP with the sandbox, which opens the success page.
    EKycSuccess *confirm(const QString &otp)
    {
        shell().providers().get<EKycStepOneNotifier>().setSessionToConfirmed(QStringLiteral("sandbox-session-42"));
        EKycOTPNotifier &notifier = shell().providers().get<EKycOTPNotifier>();
        notifier.setOtp(otp);
        waitForTask(notifier.stepFourConfirmOTP(context()));
        return page();
    }

    QStringList rowTitles(EKycSuccess *success)
    {
        QStringList titles;
        for (EKycLabelInfo *row : success->findChildren<EKycLabelInfo *>())
            titles << row->title() + QStringLiteral(" = ") + row->value();
        return titles;
    }

    // The module's requests go to `backend` from now on.
    static void useBackend(const SandboxBackend &backend)
    {
        Settings settings = Settings::current();
        settings.baseUrlTest = backend.baseUrl();
        settings.baseUrlPilot = backend.baseUrl();
        settings.baseUrlProduction = backend.baseUrl();
        Settings::set(settings);
    }

    QStringList successEvents() const
    {
        QStringList texts;
        for (const MethodCall &call : host->calls(QStringLiteral("event")))
            if (call.method == u"REGISTER_eKYC_SUCCESS")
                texts << std::get<QString>(call.arguments);
        return texts;
    }

    void tapLogin(EKycSuccess *success)
    {
        auto *login = success->findChild<EKycButtonAction *>(QStringLiteral("loginButton"));
        QVERIFY(login);
        QVERIFY(tap(login));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::registerAll());
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("step-four-two.json"));
        QVERIFY(sandbox->isRunning());
        bench = std::make_unique<ApiTestBench>(*sandbox);
        host = std::make_unique<FakeHost>();
        shell().providers().add<EKycStepOneNotifier>();
        shell().providers().add<EKycOTPNotifier>();
        shell().providers().add<EKycStepFourNotifier>();
        ModuleRoutes routes;
        routes.setPage(QStringLiteral("/success_page"), [] { return new EKycSuccess; });
        routes.installInto(navigator());
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-42"));
        UrlOpener::setCurrent(&opener);
    }

    void cleanupTestCase()
    {
        UrlOpener::setCurrent(nullptr);
        host.reset();
        bench.reset();
    }

    // A host may name the page as its first screen: it shows the fixed rows and hands nothing over.
    void openedWithoutAResult()
    {
        NavigatorHelper::pushNamed(context(), QStringLiteral("/success_page"));
        QVERIFY(page());
        QTRY_VERIFY(page()->isBaseUrlLoaded());
        QCOMPARE(rowTitles(page()), (QStringList{"Họ và tên = ", "Số tài khoản = ", "Hạn mức giao dịch = 100.000.000 VND/Tháng",
                                                 "Thẻ đăng ký = Không đăng ký"}));
        tapLogin(page());
        QCoreApplication::processEvents();
        QVERIFY(host->calls(QStringLiteral("success")).isEmpty());
        navigator().pop();
    }

    void rowsFollowTheResult_data()
    {
        QTest::addColumn<QString>("otp");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every field") << "123456"
                                     << QStringList{"Họ và tên = NGUYỄN VĂN \"AN\"",
                                                    "Số tài khoản = 0912345678",
                                                    "Phí mở tài khoản = 50000 VND",
                                                    "Số tài khoản thu phí = VAN-77",
                                                    "Giao dịch cần thanh toán trước  = 31/12/2026",
                                                    "Tên đăng nhập HalvernTAVI = nguyenvanan",
                                                    "Hạn mức giao dịch = 100.000.000 VND/Tháng",
                                                    "Thẻ đăng ký = Thẻ ghi nợ nội địa",
                                                    // The branch equals the card address but for case: no row.
                                                    "Địa chỉ nhận thẻ = số 1\\2 phố huế, hà nội"};
        QTest::newRow("optional fields empty") << "111111"
                                               << QStringList{"Họ và tên = NGUYỄN VĂN \"AN\"", "Số tài khoản = 0912345678",
                                                              "Hạn mức giao dịch = 100.000.000 VND/Tháng",
                                                              "Thẻ đăng ký = Không đăng ký"};
    }
    void rowsFollowTheResult()
    {
        QFETCH(QString, otp);
        QFETCH(QStringList, rows);
        EKycSuccess *success = confirm(otp);
        QVERIFY(success);
        QCOMPARE(rowTitles(success), rows);
        // The whole column as a picture (build folder, gallery/flow).
        const QDir folder = galleryFolder(QStringLiteral("flow"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QWidget *column = success->findChild<QScrollArea *>()->widget();
        column->grab().save(folder.filePath(QStringLiteral("success-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))));
        navigator().pop();
    }

    void loginHandsTheResultTextToTheHost_data()
    {
        QTest::addColumn<int>("taps");
        QTest::newRow("a tap") << 1;
        QTest::newRow("a double tap") << 2;
        QTest::newRow("a triple tap") << 3;
    }
    // The host gets the result text once, whatever the taps, and a tap later sends it no more; the
    // page stays.
    void loginHandsTheResultTextToTheHost()
    {
        QFETCH(int, taps);
        QFile fixture(QFINDTESTDATA("fixtures/result-text.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(fixture.readAll());
        host->clearCalls();
        EKycSuccess *success = confirm(QStringLiteral("123456"));
        auto *login = success->findChild<EKycButtonAction *>(QStringLiteral("loginButton"));
        QVERIFY(login);
        QVERIFY(scrollIntoView(login));
        for (int i = 0; i < taps; ++i)
            tapAt(login, login->rect().center());
        QTRY_VERIFY(!host->calls(QStringLiteral("success")).isEmpty());
        tapLogin(success);
        // The calls of the taps are on their way together: what is still to come has come now.
        QCoreApplication::processEvents();
        QCOMPARE(host->calls(QStringLiteral("success")).size(), 1);
        const MethodCall call = host->calls(QStringLiteral("success")).constFirst();
        QCOMPARE(call.method, "success");
        const EncodableValue *text = call.arguments.find(QStringLiteral("data"));
        QVERIFY(text);
        QCOMPARE(std::get<QString>(*text), expected);
        QCOMPARE(page(), success);
        navigator().pop();
    }

    // The page never leaves itself: the back key (either key) pops nothing, so the result stays for
    // the login button.
    void backKeyKeepsThePage()
    {
        host->clearCalls();
        EKycSuccess *success = confirm(QStringLiteral("123456"));
        QVERIFY(success);
        const int depth = navigator().depth();
        const QStringList history = NavigatorHelper::routingHistory();
        pressBack(&shell());
        pressKey(shell().window(), Qt::Key_Escape);
        QVERIFY(!shell().back());
        QCOMPARE(page(), success);
        QCOMPARE(navigator().depth(), depth);
        QCOMPARE(NavigatorHelper::routingHistory(), history);
        tapLogin(success);
        QTRY_COMPARE(host->calls(QStringLiteral("success")).size(), 1);
    }

    void successEventSent()
    {
        // The event waits for the lead lookup, so it may come after the page's other events.
        QTRY_VERIFY_WITH_TIMEOUT(!successEvents().isEmpty(), 15000);
        QCOMPARE(successEvents().first(), R"({"dataArray": [{"cus_type": "yes"},{"account_type": "phonenumber"},{"transactionid": "TX-20261212-0042"}]})");
    }

    void failedLookupShowsNothing_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char *fault : {"html500", "fail", "empty", "dropped"})
            QTest::newRow(fault) << QString::fromLatin1(fault);
    }
    // The customer does not wait on the event's lookup: however it fails, nothing is shown over the
    // opened account, the console says why, and the host still gets the result.
    void failedLookupShowsNothing()
    {
        QFETCH(QString, fault);
        SandboxBackend faulty(QStringLiteral("step-four-two.json"), {}, QStringLiteral("/bank/"),
                              {QStringLiteral("--fault"), fault, QStringLiteral("--fault-at"),
                               QStringLiteral("GET user-api/lead-auth/private/api/get-lead")});
        QVERIFY(faulty.isRunning());
        useBackend(faulty);
        const auto restore = qScopeGuard([this] { useBackend(*sandbox); });
        QTRY_VERIFY(bench->toasts().isEmpty());
        host->clearCalls();
        const qsizetype printed = bench->console().size();
        const auto notSent = [&] {
            return bench->console().mid(printed).filter(QStringLiteral("REGISTER_eKYC_SUCCESS not sent: ")).size();
        };

        EKycSuccess *success = confirm(QStringLiteral("123456"));
        QVERIFY(success);
        QTRY_VERIFY_WITH_TIMEOUT(!bench->toasts().isEmpty() || notSent() > 0 || !successEvents().isEmpty(), 15000);
        QVERIFY2(faulty.received().size() >= 2, "the lookup reached the server");
        QCOMPARE(bench->toasts(), QStringList());
        // A refusal that still reads as a lead sends the event; anything else is printed.
        if (successEvents().isEmpty())
            QCOMPARE(notSent(), 1);
        tapLogin(success);
        QTRY_COMPARE(host->calls(QStringLiteral("success")).size(), 1);
        QCOMPARE(bench->toasts(), QStringList());
        navigator().pop();
    }

    void supportLink_data()
    {
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("toast");
        QTest::newRow("opener takes it") << true << true << "";
        QTest::newRow("opener refuses") << false << false << "normal: Lỗi không tìm thấy Đường dẫn";
    }
    void supportLink()
    {
        QFETCH(bool, accepts);
        QFETCH(bool, opened);
        QFETCH(QString, toast);
        opener.accepts = accepts;
        opener.launched.clear();
        EKycSuccess *success = page();
        QVERIFY(success);
        QTRY_VERIFY(success->isBaseUrlLoaded());
        auto *note = success->findChild<EKycRichText *>(QStringLiteral("supportNote"));
        QVERIFY(note);
        note->activate(1);
        const QUrl tutorial(sandbox->baseUrl() + QStringLiteral("tutorial"));
        QCOMPARE(opener.asked.last(), tutorial);
        QCOMPARE(opener.launched, opened ? QList<QUrl>{tutorial} : QList<QUrl>{});
        if (!toast.isEmpty())
            QVERIFY(bench->toasts().contains(toast));
    }
};

QTEST_MAIN(TestEKycSuccess)
#include "tst_ekycsuccess.moc"
