// Renders the liveness pages in each of their states to PNG files (build folder, gallery/capture)
// and checks a few pixels their layout fixes.
#include "LivenessBench.h"
#include "UiActions.h"

#include "capture/liveness/EKycStepThreeLiveness.h"
#include "capture/liveness/EKycStepThreeLivenessNotifier.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "components/Fonts.h"
#include "components/InkWell.h"

#include <QPushButton>
#include <QtTest>

using namespace ekyc;
using namespace ekyc::test;

// Each slot opens one liveness route on a fresh LivenessBench, saves a picture at every state it
// drives the page through, and checks one pixel, text or count there.
class TestLivenessGallery final : public QObject
{
    Q_OBJECT

    std::unique_ptr<LivenessBench> bench;

    // Looks the notifier up in the current bench's context on every call, so it reaches the bench
    // that init() built for the running slot.
    EKycStepThreeLivenessNotifier &holder() { return bench->context().read<EKycStepThreeLivenessNotifier>(); }
    LivenessView *view() { return bench->livenessPage()->view(); }
    // The colour at the centre of the record button.
    QColor recordButtonColour(const QImage &screen)
    {
        // The button's centre is mapped into shell coordinates because the picture shows the whole
        // shell; a picture with another origin would sample the wrong pixel.
        return screen.pixelColor(view()->recordButton()->mapTo(&bench->shell(), view()->recordButton()->rect().center()));
    }

private slots:
    void initTestCase() { QVERIFY(Fonts::registerAll()); }
    // A new bench per slot keeps the clock, the dialogs and the attempt count from carrying over;
    // cleanup destroys it before the next init.
    void init() { bench = std::make_unique<LivenessBench>(); }
    void cleanup() { bench.reset(); }

    void instruction()
    {
        bench->open(QStringLiteral("/step_three_liveeness_instruction"));
        const QImage screen = bench->picture(QStringLiteral("liveness_instruction"));
        QCOMPARE(screen.size(), QSize(390, 844));
    }

    void recordingStates()
    {
        bench->open(QStringLiteral("/step_three_liveness"));
        bench->picture(QStringLiteral("liveness_opening"));
        QVERIFY(bench->waitForCamera());
        // This picture is taken only once the camera is up; the one before it shows the page still
        // opening.
        QImage screen = bench->picture(QStringLiteral("liveness_waiting_for_face"));
        const QColor notReady = recordButtonColour(screen);
        QCOMPARE(notReady, QColor(0x93, 0x93, 0x93)); // the disabled look

        bench->clock().advance(1000);
        // VALID is the one verdict that sets button state 1 in LivenessRules, so the button must
        // leave the grey it had above.
        ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
        screen = bench->picture(QStringLiteral("liveness_ready"));
        QVERIFY(recordButtonColour(screen) != notReady); // the ready look

        QVERIFY(bench->startRecording());
        bench->clock().advance(1000);
        ScriptedFaceAnalysis::current()->detect(true, 0);
        bench->clock().advance(1000);
        screen = bench->picture(QStringLiteral("liveness_recording_hint"));
        // The countdown reads 00:05 after these two one-second ticks; the six ticks below run it
        // out.
        QCOMPARE(view()->countdownText(), QStringLiteral("00:05"));

        for (int tick = 0; tick < 6; ++tick)
            bench->clock().advance(1000);
        // State 4 is reached after the countdown without a fixed delay, so it is polled, and the
        // picture and spinner check come only once it holds.
        QVERIFY(bench->waitFor([&] { return holder().captureButtonState() == 4; }));
        bench->picture(QStringLiteral("liveness_processing"));
        QVERIFY(view()->showsSpinner());
        QVERIFY(bench->waitFor([&] { return !bench->dialogs().isEmpty(); }));
        bench->picture(QStringLiteral("liveness_failure_dialog"));
    }

    void tooManyAttempts()
    {
        bench->open(QStringLiteral("/step_three_liveness"));
        QVERIFY(bench->waitForCamera());
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QVERIFY(bench->startRecording());
            const int dialogs = bench->dialogs().size();
            bench->runCountdown();
            // The dialog count is taken before each attempt, so only a dialog new to this attempt
            // ends the wait.
            QVERIFY(bench->waitFor([&] { return bench->dialogs().size() > dialogs; }));
            // After the first two failures the dialog's first button dismisses it and the camera
            // is reopened; the third dialog is tapped after the loop.
            if (attempt < 3) {
                QVERIFY(tap(bench->dialogs().last()->buttons().first()));
                QVERIFY(bench->waitForCamera());
            }
        }
        QVERIFY(tap(bench->dialogs().last()->buttons().first()));
        bench->picture(QStringLiteral("liveness_too_many_attempts"));
        // Tapping the third failure's dialog leaves exactly one dialog open when the picture is
        // taken.
        QCOMPARE(bench->dialogs().size(), 1);
    }

    void captureOnly()
    {
        bench->open(QStringLiteral("/capture_liveness"));
        QVERIFY(bench->waitForCamera());
        bench->clock().advance(1000);
        ScriptedFaceAnalysis::current()->liveness(QStringLiteral("SUNGLASSES"));
        bench->picture(QStringLiteral("capture_liveness_sunglasses"));
        QCOMPARE(view()->messageText(), QStringLiteral("Vui lòng bỏ kính"));
    }
};

QTEST_MAIN(TestLivenessGallery)
#include "tst_livenessgallery.moc"
