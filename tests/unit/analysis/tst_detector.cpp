/*
 * Tests Detector, the face detector that loads its model from the asset directory or takes a given
 * interpreter. Runs on photos from the build tree check face positions and scores as fractions of
 * the image given. Generated models check that the constructor refuses any model whose input or
 * outputs do not match what it decodes. A broken asset path checks the logged lines and the
 * missing result.
 */
#include "AnalysisFixtures.h"
#include "ModelBuilder.h"
#include "StandInClassifier.h"
#include "analysis/Detector.h"
#include "platform/Console.h"

#include <QtTest>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

// A model with the detector's input whose two outputs hold three values each.
// A model with the detector's kind of input and outputs, of the sizes given: the input's channel
// means through two fully connected layers. Without scores it has the box output only.
QByteArray detectorLikeModel(int inputSize, int boxValues, int scoreCount, bool withScores = true)
{
    // The model averages the input over height and width (axes 1 and 2) into three channel means.
    // It then applies zero weights and zero bias, so every output is 0 whatever the picture.
    models::ModelBuilder b;
    const int input = b.addTensor(QStringLiteral("input"), {1, inputSize, inputSize, 3});
    const int axes = b.addInt32Tensor(QStringLiteral("axes"), {2}, {1, 2});
    const int means = b.addTensor(QStringLiteral("means"), {1, 3});
    const int boxWeights = b.addTensor(QStringLiteral("box_weights"), {boxValues, 3},
                                       std::vector<float>(std::size_t(boxValues) * 3, 0.0f));
    const int scoreWeights = b.addTensor(QStringLiteral("score_weights"), {scoreCount, 3},
                                         std::vector<float>(std::size_t(scoreCount) * 3, 0.0f));
    const int boxBias = b.addTensor(QStringLiteral("box_bias"), {boxValues}, std::vector<float>(std::size_t(boxValues), 0.0f));
    const int scoreBias = b.addTensor(QStringLiteral("score_bias"), {scoreCount}, std::vector<float>(std::size_t(scoreCount), 0.0f));
    const int boxes = b.addTensor(QStringLiteral("boxes"), {1, boxValues});
    const int scores = b.addTensor(QStringLiteral("scores"), {1, scoreCount});
    b.addOperator(tflite::BuiltinOperator::Mean, {input, axes}, {means}, tflite::fb::ReducerOptionsT{});
    b.addOperator(tflite::BuiltinOperator::FullyConnected, {means, boxWeights, boxBias}, {boxes},
                  tflite::fb::FullyConnectedOptionsT{});
    b.addOperator(tflite::BuiltinOperator::FullyConnected, {means, scoreWeights, scoreBias}, {scores},
                  tflite::fb::FullyConnectedOptionsT{});
    b.setInputs({input});
    // Without scores, the box tensor is the model's only output.
    b.setOutputs(withScores ? std::vector<int>{boxes, scores} : std::vector<int>{boxes});
    return b.finish();
}

bool contains(const Detection &face, QPointF point)
{
    // Bounds are inclusive and in fractions of the image, like the detection itself.
    return point.x() >= face.xMin && point.x() <= face.xMin + face.width && point.y() >= face.yMin
        && point.y() <= face.yMin + face.height;
}

} // namespace

class TestDetector final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useBuildAssets();
        // The default constructor loads its model from the build assets set just above.
        QVERIFY(Detector().interpreter());
    }

    void findsTheAstronautsFace()
    {
        const auto faces = Detector().predict(astronaut());
        QVERIFY(faces);
        QCOMPARE(faces->size(), std::size_t(1));
        const Detection &face = faces->front();
        QVERIFY(face.score >= 0.8 && face.score <= 1.0);
        // Her face lies left of the centre in the top third of the photo.
        QVERIFY(contains(face, {0.44, 0.26}));
        QVERIFY(face.width > 0.1 && face.width < 0.3);
        // Keypoints 0 and 1 are the eyes.
        QVERIFY(contains(face, {face.landmarks[0].x, face.landmarks[0].y}));
        QVERIFY(contains(face, {face.landmarks[1].x, face.landmarks[1].y}));
    }

    void fractionsReferToTheImageGiven()
    {
        // The photo stretched to twice its height is squeezed back for the model: the same face, at
        // the same fractions of the tall image.
        const QImage photo = astronaut();
        const QImage tall = photo.scaled(photo.width(), photo.height() * 2);
        const auto square = Detector().predict(photo);
        const auto faces = Detector().predict(tall);
        QCOMPARE(faces->size(), std::size_t(1));
        // The tall result's fractions match the original's. A face 0.26 down stays 0.26 down,
        // although its pixel row doubles.
        QVERIFY(qAbs(faces->front().xMin - square->front().xMin) < 0.01);
        QVERIFY(qAbs(faces->front().yMin - square->front().yMin) < 0.01);
        QVERIFY(qAbs(faces->front().height - square->front().height) < 0.01);
    }

    void twoFacesBestFirst()
    {
        const QImage face = sample(QStringLiteral("face_valid.png"));
        QImage dim = face;
        // Laying translucent black over the copy darkens it.
        QPainter(&dim).fillRect(dim.rect(), QColor(0, 0, 0, 40));
        // Two copies side by side, each 300 x 604, at x 50 and x 370 in the 720 x 1280 picture.
        const auto faces = Detector().predict(upright(Qt::gray, {{face, {50, 300, 300, 604}}, {dim, {370, 300, 300, 604}}}));
        QCOMPARE(faces->size(), std::size_t(2));
        QVERIFY(faces->at(0).score >= faces->at(1).score);
    }

    void noFaceInPicturesWithoutOne()
    {
        // A picture with no face gives an empty list, not a missing result.
        QCOMPARE(Detector().predict(upright(Qt::gray))->size(), std::size_t(0));
        const QImage book(buildDir() + QStringLiteral("/model-inputs/book.jpg"));
        QVERIFY(!book.isNull());
        QCOMPARE(Detector().predict(book)->size(), std::size_t(0));
    }

    void modelsThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("error");
        // The detector accepts 896 * 16 = 14336 box values and 896 scores on a [1, 256, 256, 3]
        // input. Each row breaks one of these or leaves out the scores.
        QTest::newRow("one output") << detectorLikeModel(256, 896 * 16, 896, false) << QStringLiteral("two outputs");
        QTest::newRow("a classifier") << models::StandInClassifier::write(models::faceLivenessClasses)
                                      << QStringLiteral("shape [1, 256, 256, 3]");
        QTest::newRow("short outputs") << detectorLikeModel(256, 3, 3) << QStringLiteral("must give 14336 float box values");
        // Its boxes would be decoded as if on a 256 x 256 input: half size, with no error.
        QTest::newRow("128 x 128 input") << detectorLikeModel(128, 896 * 16, 896)
                                         << QStringLiteral("shape [1, 256, 256, 3]");
        QTest::newRow("more box values") << detectorLikeModel(256, 897 * 16, 896)
                                         << QStringLiteral("must give 14336 float box values");
        QTest::newRow("more scores") << detectorLikeModel(256, 896 * 16, 897) << QStringLiteral("must give 896 float scores");
    }

    void modelOfTheDetectorsShapesIsTaken()
    {
        // All its outputs are zero, yet it is accepted: acceptance rests on the shapes, not on the
        // values.
        const Detector detector(tflite::Interpreter::fromBytes(detectorLikeModel(256, 896 * 16, 896)));
        QVERIFY(detector.interpreter());
    }

    void modelsThatDoNotFitAreRefused()
    {
        QFETCH(QByteArray, model);
        QFETCH(QString, error);
        try {
            Detector detector(tflite::Interpreter::fromBytes(model));
            // Reached only when the constructor did not throw.
            QFAIL("the model was accepted");
        } catch (const tflite::ModelError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
        }
    }

    void withoutModelNothingIsDetected()
    {
        QStringList lines;
        // setSink returns the sink it replaces, which is put back at the end.
        const auto previous = Console::setSink([&](const QString &line) { lines << line; });
        AssetDirectory::setPath(QStringLiteral("/nonexistent"));
        const Detector detector;
        useBuildAssets();
        QVERIFY(!detector.interpreter());
        QVERIFY(!detector.loadError().isEmpty());
        // Without an interpreter, predict gives no result rather than throwing.
        QVERIFY(!detector.predict(astronaut()));
        // The sink is restored before the checks, so a failing comparison does not leave it
        // writing into lines, which is gone once the function returns.
        Console::setSink(previous);
        // Two lines are expected: the first logged while loading fails, the second from predict.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Error while creating interpreter: ")));
        QCOMPARE(lines[1], QStringLiteral("Interpreter not initialized"));
    }
};

QTEST_MAIN(TestDetector)
#include "tst_detector.moc"
