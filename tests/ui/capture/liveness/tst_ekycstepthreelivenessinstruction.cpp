/*
 * Drives the liveness instruction page through a fresh LivenessBench for each test, tapping its
 * controls and checking the resulting route stack. One test checks that the start button pushes
 * the recording route. A data-driven test checks that the back arrow returns to step three. It
 * returns to an existing step three entry when there is one, and otherwise replaces the page.
 */
#include "LivenessBench.h"
#include "UiActions.h"

#include "capture/liveness/EKycStepThreeLivenessInstruction.h"
#include "components/EKycButtonAction.h"
#include "components/EKycStepIndicator.h"
#include "components/InkWell.h"
#include "core/NavigatorHelper.h"

#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// The liveness instruction page: its start button and its back arrow.
class TestEKycStepThreeLivenessInstruction final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    // Taps the widget's centre, mapped into shell coordinates because tapAt takes points on the
    // shell. Pending events are processed before the tap and after it, so navigation started by
    // the tap has run before the caller asserts.
    void tap(QWidget *widget)
    {
        QCoreApplication::processEvents();
        tapAt(&bench->shell(), widget->mapTo(&bench->shell(), widget->rect().center()));
        QCoreApplication::processEvents();
    }

private slots:
    void init() { bench = std::make_unique<LivenessBench>(); }
    void cleanup() { bench.reset(); }

    void startOpensTheRecording()
    {
        auto *page = qobject_cast<EKycStepThreeLivenessInstruction *>(
            bench->open(QStringLiteral("/step_three_liveeness_instruction")));
        QVERIFY(page);
        tap(page->startButton());
        // The start button pushes, so the instruction page stays below the recording route on the
        // stack.
        QCOMPARE(bench->routeNames(),
                 (QStringList{"/", "/step_three_liveeness_instruction", "/step_three_liveness"}));
        QCOMPARE(NavigatorHelper::routingHistory().last(), QStringLiteral("/step_three_liveness"));
    }

    void backGoesToStepThree_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The back arrow pops to the earlier step three, so the review page and the instruction
        // page are both removed.
        QTest::newRow("step three in the history: back to it")
            << QStringList{"/step_three", "/step_three_back_camera_review"} << QStringList{"/", "/step_three"};
        // With no step three below it, the instruction page is swapped for step three on top of
        // the root.
        QTest::newRow("otherwise it replaces the page") << QStringList{} << QStringList{"/", "/step_three"};
    }
    void backGoesToStepThree()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        for (const QString &route : before)
            bench->open(route);
        auto *page = qobject_cast<EKycStepThreeLivenessInstruction *>(
            bench->open(QStringLiteral("/step_three_liveeness_instruction")));
        tap(page->stepIndicator()->backButton());
        QCOMPARE(bench->routeNames(), after);
    }
};

QTEST_MAIN(TestEKycStepThreeLivenessInstruction)
#include "tst_ekycstepthreelivenessinstruction.moc"
