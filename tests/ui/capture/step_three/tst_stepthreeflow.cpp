#include "FakeHost.h"
#include "StepThreeBench.h"
#include "UiActions.h"

#include "capture/step_three/EKycStepThreeNotifier.h"
#include "components/EKycLabelInfo.h"
#include "core/NavigatorHelper.h"

#include <QLabel>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

// The ID-card step as a customer goes through it: the introduction, the front refused once for
// showing the back, then accepted, its review, the back, its review, and on to the liveness video.
class TestStepThreeFlow final : public QObject
{
    Q_OBJECT

    QStringList rows(Page *page)
    {
        QStringList shown;
        for (const EKycLabelInfo *label : page->findChildren<EKycLabelInfo *>())
            if (label->isVisibleTo(page))
                shown << label->value();
        return shown;
    }

private slots:
    void wholeStep()
    {
        FakeHost host;
        // Each opening of the camera shows the next card: the back by mistake, the front, the back.
        StepThreeBench bench({{QString(), {}, {CardColours::validBack, CardColours::validFront, CardColours::validBack}}});
        bench.open(QStringLiteral("/step_three"));
        bench.tap(QStringLiteral("startButton"));
        QCOMPARE(bench.topRoute(), QStringLiteral("/step_three_front_camera"));
        QVERIFY(bench.waitForFrame());
        bench.tap(QStringLiteral("captureButton"));
        QTRY_COMPARE(bench.topPage()->findChild<QLabel *>(QStringLiteral("cardError"))->text(),
                     QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân"));

        // Back to the introduction and in again: the camera opens anew, now on the front.
        bench.tap(QStringLiteral("backArrow"));
        QTRY_COMPARE(bench.topRoute(), QStringLiteral("/step_three"));
        bench.tap(QStringLiteral("startButton"));
        QVERIFY(bench.waitForFrame());
        bench.tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench.topRoute(), EKycStepThreeNotifier::frontReviewRoute, 10000);
        QCOMPARE(rows(bench.topPage()), (QStringList{"NGUYỄN VĂN AN", "001099012345", "01/01/1990"}));

        bench.tap(QStringLiteral("continueButton"));
        QCOMPARE(bench.topRoute(), QStringLiteral("/step_three_back_camera"));
        QVERIFY(bench.waitForFrame());
        bench.tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench.topRoute(), EKycStepThreeNotifier::backReviewRoute, 10000);
        QCOMPARE(rows(bench.topPage()),
                 (QStringList{"15/08/2021", "01/01/2035", "Cục Cảnh sát quản lý hành chính về trật tự xã hội"}));

        bench.tap(QStringLiteral("continueButton"));
        QCOMPARE(bench.topRoute(), QStringLiteral("/step_three_liveeness_instruction"));
        QCOMPARE(bench.routeNames(), (QStringList{"/", "/step_three", "/step_three_front_camera_review",
                                                  "/step_three_back_camera_review", "/step_three_liveeness_instruction"}));
        QTRY_COMPARE(host.methods(QStringLiteral("event")), (QStringList{"reg_ekyc_gttt_start", "REGISTER_eKYC_OCR_CMND_F", "REGISTER_eKYC_OCR_CMND_B"}));
    }

    void backKeyThenRetake_data()
    {
        QTest::addColumn<bool>("backSide");
        QTest::newRow("front camera") << false;
        QTest::newRow("back camera") << true;
    }
    // The back key leaves a camera page the way its arrow does, keeping the routing history true, so
    // a later "Chụp lại" on that side's review opens the camera again instead of unwinding the flow.
    void backKeyThenRetake()
    {
        QFETCH(bool, backSide);
        const QColor front = CardColours::validFront;
        const QColor back = CardColours::validBack;
        StepThreeBench bench({{QString(), {}, backSide ? QList<QColor>{front, back, back, back} : QList<QColor>{front}}});
        const QString camera = backSide ? QStringLiteral("/step_three_back_camera") : QStringLiteral("/step_three_front_camera");
        const QString below = backSide ? EKycStepThreeNotifier::frontReviewRoute : QStringLiteral("/step_three");
        const QString review = backSide ? EKycStepThreeNotifier::backReviewRoute : EKycStepThreeNotifier::frontReviewRoute;
        const QString forward = backSide ? QStringLiteral("continueButton") : QStringLiteral("startButton");
        const auto historyAgrees = [&] { return NavigatorHelper::routingHistory() == bench.routeNames().mid(1); };

        bench.open(QStringLiteral("/step_three"));
        bench.tap(QStringLiteral("startButton"));
        QVERIFY(bench.waitForFrame());
        if (backSide) {
            bench.tap(QStringLiteral("captureButton"));
            QTRY_COMPARE_WITH_TIMEOUT(bench.topRoute(), EKycStepThreeNotifier::frontReviewRoute, 10000);
            bench.tap(forward);
            QVERIFY(bench.waitForFrame());
        }
        QCOMPARE(bench.topRoute(), camera);
        pressBack(&bench.shell());
        QTRY_COMPARE(bench.topRoute(), below);

        bench.tap(forward);
        QVERIFY(bench.waitForFrame());
        bench.tap(QStringLiteral("captureButton"));
        QTRY_COMPARE_WITH_TIMEOUT(bench.topRoute(), review, 10000);
        bench.tap(QStringLiteral("retakeButton"));
        QTRY_COMPARE(bench.topRoute(), camera);
        QCOMPARE(bench.routeNames().mid(0, 2), (QStringList{"/", "/step_three"}));
        QVERIFY(historyAgrees());
        QVERIFY(bench.waitForFrame());
    }
};

QTEST_MAIN(TestStepThreeFlow)
#include "tst_stepthreeflow.moc"
