/*
 * Checks LivenessRules' table lookups row by row with no application object. verdict turns a
 * face-analysis name into a message and a record-button state, and hint turns a head-turn step
 * into its instruction. nextStep and isCentredFace judge a frame's validity and turn percent
 * against the current step. Each *_data slot declares columns that its paired slot reads back by
 * name and type with QFETCH, so both must change together.
 */
#include "capture/liveness/LivenessRules.h"

#include <QtTest>

using namespace ekyc;

// The liveness pages' tables: verdict messages and button states, head-turn hints and steps.
class TestLivenessRules final : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttonState");
        QTest::newRow("mask") << "MASK" << "Vui lòng bỏ khẩu trang" << 0;
        QTest::newRow("cover") << "COVER" << "Khuôn mặt đang bị che" << 0;
        QTest::newRow("hand") << "HAND" << "Khuôn mặt đang bị che" << 0;
        QTest::newRow("sunglasses") << "SUNGLASSES" << "Vui lòng bỏ kính" << 0;
        QTest::newRow("two faces") << "TWO_FACE" << "Xuất hiện nhiều khuôn mặt trong hình" << 0;
        QTest::newRow("small face") << "SMALL_FACE" << "Vui lòng tiến sát mặt vào khung hình" << 0;
        // Only VALID sets button state 1; every other listed verdict keeps 0, as do unknown names,
        // which also get an empty message.
        QTest::newRow("valid") << "VALID" << "Vui lòng ấn nút quay" << 1;
        QTest::newRow("no face") << "NO_FACE" << "Vui lòng đưa khuôn mặt vào khung hình" << 0;
        QTest::newRow("outside the table") << "BIG_FACE" << "" << 0;
        // Names are matched case-sensitively, so "valid" is an unknown name.
        QTest::newRow("lower case is another name") << "valid" << "" << 0;
    }
    void verdict()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, buttonState);
        const LivenessRules::Verdict verdict = LivenessRules::verdict(name);
        QCOMPARE(verdict.message, message);
        QCOMPARE(verdict.buttonState, buttonState);
    }

    void hint_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("hint");
        // Every negative step gives the centring hint; step 0 and steps past 3 give none.
        QTest::newRow("recording starts") << -1 << "Vui lòng để chính giữa khuôn mặt";
        QTest::newRow("any negative") << -7 << "Vui lòng để chính giữa khuôn mặt";
        QTest::newRow("after a reset") << 0 << "";
        QTest::newRow("left") << 1 << "Vui lòng quay mặt sang trái";
        QTest::newRow("right") << 2 << "Vui lòng quay mặt sang phải";
        QTest::newRow("hold") << 3 << "Vui lòng giữ nguyên khuôn mặt";
        QTest::newRow("beyond") << 4 << "";
    }
    void hint()
    {
        QFETCH(int, step);
        QFETCH(QString, hint);
        QCOMPARE(LivenessRules::hint(step), hint);
    }

    void nextStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("centred");
        QTest::newRow("centred at start") << -1 << true << 0.0 << 1 << true;
        // The centre band includes its edges, so ±50 still counts as centred and moves to step 1.
        // Then -50.5 counts as turned left (step 2), and 51 counts as turned right (step 3).
        QTest::newRow("exactly 50") << -1 << true << 50.0 << 1 << true;
        QTest::newRow("exactly -50") << -1 << true << -50.0 << 1 << true;
        QTest::newRow("turned left") << 1 << true << -50.5 << 2 << false;
        QTest::newRow("left from the start") << -1 << true << -80.0 << 2 << false;
        QTest::newRow("back to centre from left") << 2 << true << 10.0 << 1 << true;
        QTest::newRow("right ends the sequence") << -1 << true << 80.0 << 3 << false;
        QTest::newRow("right from left") << 2 << true << 51.0 << 3 << false;
        // Step 3 ends the sequence: no percent moves it, and a face there is never reported as
        // centred.
        QTest::newRow("step 3 stays") << 3 << true << -80.0 << 3 << false;
        QTest::newRow("step 3 centred keeps no face") << 3 << true << 0.0 << 3 << false;
        // An invalid frame returns the step unchanged and is never centred, even at 0 percent.
        QTest::newRow("invalid frame changes nothing") << 1 << false << -80.0 << 1 << false;
        QTest::newRow("invalid centred frame keeps no face") << -1 << false << 0.0 << -1 << false;
    }
    void nextStep()
    {
        QFETCH(int, step);
        QFETCH(bool, valid);
        QFETCH(double, percent);
        QFETCH(int, next);
        QFETCH(bool, centred);
        QCOMPARE(LivenessRules::nextStep(step, valid, percent), next);
        QCOMPARE(LivenessRules::isCentredFace(step, valid, percent), centred);
    }
};

QTEST_APPLESS_MAIN(TestLivenessRules)
#include "tst_livenessrules.moc"
