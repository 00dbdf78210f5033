/*
 * Tests the step-three introduction page: the terms link in its last rule, the start button that
 * pushes the front camera page, and the back arrow that returns to step two. For every slot a
 * FakeUrlOpener becomes the current UrlOpener. It records launched URLs and accepts or refuses
 * them as set, and cleanup restores the opener it replaced.
 */
#include "FakeUrlOpener.h"
#include "StepThreeBench.h"
#include "UiActions.h"

#include "capture/step_three/EKycStepThree.h"
#include "components/EKycRichText.h"
#include "core/AppConfig.h"
#include "core/NavigatorHelper.h"
#include "core/Settings.h"

#include <QLabel>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycStepThree final : public QObject
{
    Q_OBJECT

    std::unique_ptr<StepThreeBench> bench;
    FakeUrlOpener opener;
    UrlOpener *previous = nullptr;

    EKycStepThree *intro() { return qobject_cast<EKycStepThree *>(bench->topPage()); }

private slots:
    void init()
    {
        bench = std::make_unique<StepThreeBench>();
        // A fresh FakeUrlOpener resets whatever accepts and launched the last slot left behind;
        // setCurrent hands back the replaced opener for cleanup to restore.
        opener = FakeUrlOpener();
        previous = UrlOpener::setCurrent(&opener);
    }
    void cleanup()
    {
        UrlOpener::setCurrent(previous);
        bench.reset();
    }

    // The link sits at the end of the last rule, in the brand colour.
    void termsLinkOpensTheTerms_data()
    {
        QTest::addColumn<bool>("launchable");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("can be opened") << true << QStringList();
        QTest::newRow("nothing can open it") << false << QStringList{"normal: Lỗi không tìm thấy trang web"};
    }
    void termsLinkOpensTheTerms()
    {
        QFETCH(bool, launchable);
        QFETCH(QStringList, toasts);
        AppConfig::instance().setConfig({}, QStringLiteral("#0A6E3C"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("dev"));
        opener.accepts = launchable;
        bench->open(QStringLiteral("/step_three"));
        QLabel *rule = intro()->lastRule();
        QVERIFY(rule->text().contains(QStringLiteral("Điều kiện giao dịch chung")));
        // The colour is configured in upper case but searched for in lower case, the form in which
        // the rule's text carries it.
        QVERIFY(rule->text().contains(QStringLiteral("#0a6e3c")));
        QVERIFY(tapLink(rule, QStringLiteral("Điều kiện giao dịch chung")));
        // When the link is accepted, the terms URL from Settings is launched exactly once. When it
        // is refused, nothing is recorded and a normal toast reports it.
        QCOMPARE(opener.launched, launchable ? QList<QUrl>{QUrl(Settings::current().termsPaymentAccountUrl)} : QList<QUrl>());
        QCOMPARE(bench->toasts(), toasts);
    }

    void startOpensTheFrontCamera()
    {
        bench->open(QStringLiteral("/step_three"));
        bench->tap(QStringLiteral("startButton"));
        QCOMPARE(bench->topRoute(), QStringLiteral("/step_three_front_camera"));
        QCOMPARE(bench->routeNames(), (QStringList{"/", "/step_three", "/step_three_front_camera"}));
    }

    void backArrow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Whether or not step two was already below the intro, the stack ends as root then step
        // two, and the history holds only step two.
        QTest::newRow("step two in the history") << QStringList{"/step_two"} << QStringList{"/", "/step_two"};
        QTest::newRow("step two not in the history") << QStringList{} << QStringList{"/", "/step_two"};
    }
    void backArrow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        for (const QString &route : before)
            bench->open(route);
        bench->open(QStringLiteral("/step_three"));
        intro()->onBackPressed();
        QCOMPARE(bench->routeNames(), after);
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"/step_two"});
    }
};

QTEST_MAIN(TestEKycStepThree)
#include "tst_ekycstepthree.moc"
