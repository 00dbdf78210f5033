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
QByteArray modelWithShortOutputs()
{
    models::ModelBuilder b;
    const int input = b.addTensor(QStringLiteral("input"), {1, 256, 256, 3});
    const int axes = b.addInt32Tensor(QStringLiteral("axes"), {2}, {1, 2});
    const int boxes = b.addTensor(QStringLiteral("boxes"), {1, 3});
    const int scores = b.addTensor(QStringLiteral("scores"), {1, 3});
    b.addOperator(tflite::BuiltinOperator::Mean, {input, axes}, {boxes}, tflite::fb::ReducerOptionsT{});
    b.addOperator(tflite::BuiltinOperator::Mean, {input, axes}, {scores}, tflite::fb::ReducerOptionsT{});
    b.setInputs({input});
    b.setOutputs({boxes, scores});
    return b.finish();
}

bool contains(const Detection &face, QPointF point)
{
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
        QVERIFY(qAbs(faces->front().xMin - square->front().xMin) < 0.01);
        QVERIFY(qAbs(faces->front().yMin - square->front().yMin) < 0.01);
        QVERIFY(qAbs(faces->front().height - square->front().height) < 0.01);
    }

    void twoFacesBestFirst()
    {
        const QImage face = sample(QStringLiteral("face_valid.png"));
        QImage dim = face;
        QPainter(&dim).fillRect(dim.rect(), QColor(0, 0, 0, 40));
        const auto faces = Detector().predict(upright(Qt::gray, {{face, {50, 300, 300, 604}}, {dim, {370, 300, 300, 604}}}));
        QCOMPARE(faces->size(), std::size_t(2));
        QVERIFY(faces->at(0).score >= faces->at(1).score);
    }

    void noFaceInPicturesWithoutOne()
    {
        QCOMPARE(Detector().predict(upright(Qt::gray))->size(), std::size_t(0));
        const QImage book(buildDir() + QStringLiteral("/model-inputs/book.jpg"));
        QVERIFY(!book.isNull());
        QCOMPARE(Detector().predict(book)->size(), std::size_t(0));
    }

    void modelsThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("error");
        QTest::newRow("one output") << models::StandInClassifier::write(models::faceLivenessClasses)
                                    << QStringLiteral("two outputs");
        QTest::newRow("short outputs") << modelWithShortOutputs() << QStringLiteral("too few box values");
    }

    void modelsThatDoNotFitAreRefused()
    {
        QFETCH(QByteArray, model);
        QFETCH(QString, error);
        try {
            Detector detector(tflite::Interpreter::fromBytes(model));
            QFAIL("the model was accepted");
        } catch (const tflite::ModelError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
        }
    }

    void withoutModelNothingIsDetected()
    {
        QStringList lines;
        const auto previous = Console::setSink([&](const QString &line) { lines << line; });
        ModelAssets::setDirectory(QStringLiteral("/nonexistent"));
        const Detector detector;
        useBuildAssets();
        QVERIFY(!detector.interpreter());
        QVERIFY(!detector.loadError().isEmpty());
        QVERIFY(!detector.predict(astronaut()));
        Console::setSink(previous);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Error while creating interpreter: ")));
        QCOMPARE(lines[1], QStringLiteral("Interpreter not initialized"));
    }
};

QTEST_MAIN(TestDetector)
#include "tst_detector.moc"
