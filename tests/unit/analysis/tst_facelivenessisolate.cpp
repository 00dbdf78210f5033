/*
 * Tests FaceLivenessIsolate in two forms: the static handle call, and a worker object that answers
 * through a callback. handle returns one reply per detection, or a single reply without scores
 * that carries the crop when there are no detections. Through send, each request is answered even
 * when it fails (no image, no model), with an error text in place of scores. The replies arrive in
 * the order sent, and later requests still succeed.
 */
#include "AnalysisFixtures.h"
#include "analysis/FaceLivenessIsolate.h"
#include "platform/Console.h"

#include <QtTest>

using namespace ekyc;
using namespace AnalysisFixtures;

class TestFaceLivenessIsolate final : public QObject
{
    Q_OBJECT

    std::shared_ptr<tflite::Interpreter> m_liveness;
    QImage m_crop;

private slots:
    void initTestCase()
    {
        useBuildAssets();
        // The console is silenced so that the expected failures do not clutter the test output;
        // cleanupTestCase restores it.
        Console::setSink([](const QString &) {});
        m_liveness = ModelAssets::load(ModelAssets::faceLiveness);
        m_crop = sample(QStringLiteral("face_valid.png"));
    }

    void cleanupTestCase() { Console::setSink({}); }

    void oneAnswerPerDetection()
    {
        // With an empty detection list there is still exactly one reply, without scores and
        // carrying an image the size of the crop.
        const auto none = FaceLivenessIsolate::handle({m_crop, m_liveness, {}});
        QCOMPARE(none.size(), std::size_t(1));
        QVERIFY(!none[0].scores);
        QCOMPARE(none[0].image.size(), m_crop.size());

        const auto two = FaceLivenessIsolate::handle({m_crop, m_liveness, {Detection{}, Detection{}}});
        QCOMPARE(two.size(), std::size_t(2));
        for (const FaceLivenessReply &reply : two) {
            QVERIFY(reply.scores);
            // Each scored reply holds five values.
            QCOMPARE(reply.scores->size(), std::size_t(5));
        }
    }

    void failuresAreAnsweredAndTheWorkerGoesOn()
    {
        QObject receiver;
        QList<FaceLivenessReply> replies;
        // The receiver is the context for the callback, which collects every reply in arrival
        // order.
        FaceLivenessIsolate isolate(&receiver, [&](const FaceLivenessReply &reply) { replies << reply; });
        isolate.send({QImage(), m_liveness, {Detection{}}}); // nothing to score
        isolate.send({m_crop, nullptr, {Detection{}}});      // no model
        isolate.send({m_crop, m_liveness, {Detection{}}});
        // Scoring runs off the test thread, so the test polls for up to 10 s before checking the
        // replies by position.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 3, 10000);
        QVERIFY(!replies[0].scores && !replies[0].error.isEmpty());
        QVERIFY(!replies[1].scores && !replies[1].error.isEmpty());
        QVERIFY(replies[2].scores && replies[2].error.isEmpty());
    }
};

QTEST_MAIN(TestFaceLivenessIsolate)
#include "tst_facelivenessisolate.moc"
