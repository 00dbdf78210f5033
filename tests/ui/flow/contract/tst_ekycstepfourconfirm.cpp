// The terms page: its links, "Xác nhận" (one final-OTP request at a time, the busy look cleared when
// it fails) and "Hủy"; pictures of the terms and contract pages go to the build's gallery/flow.
#include "ApiTestBench.h"
#include "FakeHost.h"
#include "FakeUrlOpener.h"
#include "FakeWebView.h"
#include "GalleryFolder.h"
#include "UiActions.h"

#include "components/EKycButtonAction.h"
#include "components/EKycRichText.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "core/ModuleRoutes.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"
#include "flow/contract/EKycContract.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/AppShell.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycStepFourConfirm final : public QObject
{
    Q_OBJECT

    std::unique_ptr<SandboxBackend> sandbox;
    std::unique_ptr<ApiTestBench> bench;
    std::unique_ptr<FakeHost> host;
    FakeUrlOpener opener;
    QDir folder;

    AppShell &shell() { return bench->context().shell(); }
    Navigator &navigator() { return shell().navigator(); }
    Context context() { return Context::of(&navigator()); }

    EKycStepFourConfirm *openTerms()
    {
        auto *terms = new EKycStepFourConfirm;
        navigator().push(terms);
        QCoreApplication::processEvents();
        return terms;
    }

    void tapButton(QWidget *page, const QString &name)
    {
        auto *button = page->findChild<QWidget *>(name);
        QVERIFY(button);
        QWidget *root = page->window();
        tapAt(root, button->mapTo(root, button->rect().center()));
    }

    QStringList eventNames()
    {
        QCoreApplication::processEvents();
        return host->methods(QStringLiteral("event"));
    }

    int otpRequests()
    {
        return int(sandbox->received(QStringLiteral("POST user-api/lead-auth/private/api/registerOTP")).size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::registerAll());
        folder = galleryFolder(QStringLiteral("flow"));
        sandbox = std::make_unique<SandboxBackend>(QStringLiteral("step-four-two.json"));
        QVERIFY(sandbox->isRunning());
        bench = std::make_unique<ApiTestBench>(*sandbox);
        host = std::make_unique<FakeHost>();
        shell().providers().add<EKycStepOneNotifier>();
        shell().providers().add<EKycStepFourNotifier>();
        ModuleRoutes routes;
        routes.setPage(QStringLiteral("/ekyc_contract"), [] { return new EKycContract; });
        routes.installInto(navigator());
        NavigatorHelper::pushNamed(context(), QStringLiteral("/step_four_point_two"));
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-42"));
        UrlOpener::setCurrent(&opener);
        FakeWebView::install();
    }

    void cleanupTestCase()
    {
        UrlOpener::setCurrent(nullptr);
        host.reset();
        bench.reset();
    }

    void termsLinks_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("url");
        const Settings &s = Settings::current();
        QTest::newRow("payment account") << 2 << s.termsPaymentAccountUrl;
        QTest::newRow("debit card") << 4 << s.termsDebitCardUrl;
        QTest::newRow("electronic banking") << 6 << s.termsElectronicBankingUrl;
    }
    void termsLinks()
    {
        QFETCH(int, span);
        QFETCH(QString, url);
        EKycStepFourConfirm *terms = openTerms();
        auto *links = terms->findChild<EKycRichText *>(QStringLiteral("termsLinks"));
        opener.accepts = true;
        opener.launched.clear();
        links->activate(span);
        QCOMPARE(opener.launched, QList<QUrl>{QUrl(url)});
        opener.accepts = false;
        links->activate(span);
        QCOMPARE(opener.launched.size(), 1);
        QVERIFY(bench->toasts().contains("normal: Lỗi không tìm thấy Halvern TAVI"));
        navigator().pop();
        // Toasts take taps meant for the page under them until they close.
        QTRY_COMPARE(shell().overlay().toastCount(), 0);
    }

    void contractLinkOpensTheContractPage()
    {
        EKycStepFourConfirm *terms = openTerms();
        terms->grab().save(folder.filePath(QStringLiteral("terms.png")));
        terms->findChild<EKycRichText *>(QStringLiteral("contractLink"))->activate(2);
        auto *contract = qobject_cast<EKycContract *>(navigator().top()->widget());
        QVERIFY(contract);
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/ekyc_contract");
        QTRY_VERIFY(contract->webView());
        contract->grab().save(folder.filePath(QStringLiteral("contract.png")));
        tapButton(contract, QStringLiteral("agreeButton"));
        QCOMPARE(navigator().top()->widget(), terms);
        navigator().pop();
    }

    // The first request is refused: the event went first, the button spins no more. The second
    // succeeds; a tap while it runs sends nothing.
    void confirmAsksForTheFinalOtpOnce()
    {
        sandbox->reset();
        host->clearCalls();
        EKycStepFourConfirm *terms = openTerms();
        EKycStepFourNotifier &h = shell().providers().get<EKycStepFourNotifier>();
        tapButton(terms, QStringLiteral("confirmButton"));
        QTRY_COMPARE(otpRequests(), 1);
        QTRY_VERIFY(!h.isRegisteringOtp);
        QCOMPARE(eventNames(), QStringList{"REGISTER_eKYC_TNC_SUCCESS"});
        QTRY_COMPARE(shell().overlay().toastCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!terms->findChild<EKycButtonAction *>(QStringLiteral("confirmButton"))->isLoading());
        QCOMPARE(navigator().top()->widget(), terms);

        tapButton(terms, QStringLiteral("confirmButton"));
        QVERIFY(h.isRegisteringOtp);
        QCoreApplication::processEvents();
        QVERIFY(terms->findChild<EKycButtonAction *>(QStringLiteral("confirmButton"))->isLoading());
        terms->grab().save(folder.filePath(QStringLiteral("terms-requesting-otp.png")));
        tapButton(terms, QStringLiteral("confirmButton"));
        QTRY_VERIFY(!h.isRegisteringOtp);
        QCOMPARE(otpRequests(), 2);
        QCOMPARE(NavigatorHelper::routingHistory().last(), "/otp_step_four");
        NavigatorHelper::pop(context());
        navigator().pop();
    }

    // "Xác nhận", then back to 4.2 while the OTP request runs, then the terms again: the new page's
    // button does not spin and asks for its own code at once. The old answer, which comes while the
    // new request runs, neither stops the new button's spinner nor opens an OTP page, and leaves the
    // new code's confirmation value.
    void lateOtpRequestAfterBackLeavesTheNewTermsAlone()
    {
        // The partner code picks the scenario's late answer.
        AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("late-otp"), {}, {}, {}, {}, {}, {}, {});
        const auto ordinaryPartner = qScopeGuard([] { AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}); });
        sandbox->reset();
        QWidget *fourTwo = navigator().top()->widget();
        const QPointer<EKycStepFourConfirm> left = openTerms();
        tapButton(left, QStringLiteral("confirmButton"));
        QTRY_COMPARE(otpRequests(), 1);
        pressBack(left);
        QTRY_VERIFY(navigator().top()->widget() == fourTwo && !left);

        // 4.2's "Tiếp tục" opens the terms the same way.
        EKycStepFourConfirm *terms = openTerms();
        QVERIFY(!terms->findChild<EKycButtonAction *>(QStringLiteral("confirmButton"))->isLoading());
        tapButton(terms, QStringLiteral("confirmButton"));
        QTRY_COMPARE(otpRequests(), 2);

        QTRY_VERIFY_WITH_TIMEOUT(!bench->console().filter(QStringLiteral("late-otp-request")).isEmpty(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(navigator().top()->widget(), terms);
        QVERIFY(terms->findChild<EKycButtonAction *>(QStringLiteral("confirmButton"))->isLoading());

        QTRY_COMPARE_WITH_TIMEOUT(NavigatorHelper::routingHistory().last(), "/otp_step_four", 10000);
        QCOMPARE(NavigatorHelper::routingHistory().filter(QStringLiteral("/otp_step_four")).size(), 1);
        QCOMPARE(shell().providers().get<EKycStepOneNotifier>().sessionToConfirmed(), "sandbox-session-again");
        NavigatorHelper::pop(context());
        navigator().pop();
    }

    // Opened and cancelled twice: each time back on 4.2 with the routing history as it was, which the
    // terms page never entered.
    void cancelGoesBack()
    {
        host->clearCalls();
        const QStringList history = NavigatorHelper::routingHistory();
        QCOMPARE(history.last(), "/step_four_point_two");
        QWidget *stepFourPointTwo = navigator().top()->widget();
        for (int opening = 1; opening <= 2; ++opening) {
            EKycStepFourConfirm *terms = openTerms();
            tapButton(terms, QStringLiteral("cancelButton"));
            QCOMPARE(navigator().top()->widget(), stepFourPointTwo);
            QCOMPARE(NavigatorHelper::routingHistory(), history);
        }
        QCOMPARE(eventNames(), (QStringList{"REGISTER_eKYC_TNC_BACK", "REGISTER_eKYC_TNC_BACK"}));
    }
};

QTEST_MAIN(TestEKycStepFourConfirm)
#include "tst_ekycstepfourconfirm.moc"
