/*
 * Covers picking the index of the highest score and the two liveness classifiers, with the build's
 * asset directory set once for the whole suite. Painting each listed class's colour over a whole
 * image must make FaceLiveness or CardLiveness score that class highest. Console's sink is swapped
 * out and then restored to silence or capture the classifiers' log lines. A classifier must reject
 * another classifier's interpreter when the score count differs from its class count. With an
 * asset path that does not exist, predict returns nothing.
 */
#include "AnalysisFixtures.h"
#include "StandInClassifier.h"
#include "analysis/CardLiveness.h"
#include "analysis/FaceLiveness.h"
#include "platform/Console.h"

#include <QtTest>

#include <limits>

using namespace ekyc;
using namespace AnalysisFixtures;

namespace {

// A single-colour image, so the only thing that varies between rows is the colour.
QImage painted(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

} // namespace

class TestImageClassifier final : public QObject
{
    Q_OBJECT
private slots:
    // Every classifier built afterwards loads from the build's assets. withoutModelNothingIsScored
    // changes the path and sets it back.
    void initTestCase() { useBuildAssets(); }

    void maxIndex_data()
    {
        QTest::addColumn<QList<float>>("scores");
        QTest::addColumn<int>("index");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Ties go to the earlier index (1, not 2). A NaN never wins, so the second row returns the
        // 0.2 at index 0.
        QTest::newRow("first of equal maxima") << QList<float>{0.2f, 0.5f, 0.5f, 0.1f, 0.1f} << 1;
        QTest::newRow("not a number never wins") << QList<float>{0.2f, nan, 0.1f} << 0;
        QTest::newRow("single") << QList<float>{0.0f} << 0;
        QTest::newRow("last") << QList<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.9f} << 5;
    }

    void maxIndex()
    {
        QFETCH(QList<float>, scores);
        QTEST(ImageClassifier::getMaxIndex(std::vector<float>(scores.begin(), scores.end())), "index");
    }

    void noScoresIsAnError()
    {
        // An empty score list throws instead of returning an index.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ImageClassifier::getMaxIndex({}));
    }

    void colourSteersTheFaceLivenessStandIn_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("index");
        // The size grows with the class index: 37x13, 137x213 and so on. So the predicted class
        // must depend on the colour, not on the image size.
        for (std::size_t i = 0; i < models::faceLivenessClasses.size(); ++i)
            QTest::addRow("%s", models::faceLivenessClasses[i].name)
                << models::faceLivenessClasses[i].colour() << QSize(37 + 100 * int(i), 13 + 200 * int(i)) << int(i);
    }

    void colourSteersTheFaceLivenessStandIn()
    {
        QFETCH(QColor, colour);
        QFETCH(QSize, size);
        // setSink returns the sink it replaces. Restoring it after predict keeps later tests' log
        // lines going where they went before.
        const auto previous = Console::setSink([](const QString &) {});
        const auto scores = FaceLiveness().predict(painted(size, colour));
        Console::setSink(previous);
        QVERIFY(scores);
        QCOMPARE(scores->size(), std::size_t(FaceLiveness::classCount));
        QTEST(ImageClassifier::getMaxIndex(*scores), "index");
    }

    void colourSteersTheCardStandIn_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < models::cardClasses.size(); ++i)
            QTest::addRow("%s", models::cardClasses[i].name) << models::cardClasses[i].colour() << int(i);
    }

    void colourSteersTheCardStandIn()
    {
        QFETCH(QColor, colour);
        // Every card row uses the same 589x365 image size.
        const auto scores = CardLiveness().predict(painted({589, 365}, colour));
        QVERIFY(scores);
        QCOMPARE(scores->size(), std::size_t(cardClassifierClassCount));
        QTEST(ImageClassifier::getMaxIndex(*scores), "index");
    }

    void faceLivenessPrintsItsSteps()
    {
        QStringList lines;
        const auto previous = Console::setSink([&](const QString &line) { lines << line; });
        // A second FaceLiveness is built on the first one's interpreter. The five lines come in
        // this order, and the two timing lines are matched by prefix only.
        FaceLiveness(FaceLiveness().interpreter()).predict(painted({10, 10}, Qt::black));
        Console::setSink(previous);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("init model"));
        QCOMPARE(lines[1], QStringLiteral("tensor output = [1, 224, 224, 3]"));
        QVERIFY(lines[2].startsWith(QStringLiteral("preprocess time for recog: ")));
        QCOMPARE(lines[3], QStringLiteral("interpreter"));
        QVERIFY(lines[4].startsWith(QStringLiteral("Recog time: ")));
    }

    void tooFewScoresAreRefusedAtLoad()
    {
        // The face model gives 5 scores; the card classes need 26.
        try {
            // Building the classifier must throw. The error text has to name the 26 scores the
            // card classes need.
            CardLiveness card(FaceLiveness().interpreter());
            QFAIL("the model was accepted");
        } catch (const tflite::ModelError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("26")), e.what());
        }
    }

    void moreScoresThanClassesAreRefusedAtLoad()
    {
        // The card model gives 26 scores; a sixth score would name a face class that does not exist.
        try {
            FaceLiveness face(CardLiveness().interpreter());
            QFAIL("the model was accepted");
        } catch (const tflite::ModelError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("exactly 5")), e.what());
        }
    }

    void withoutModelNothingIsScored()
    {
        QStringList lines;
        const auto previous = Console::setSink([&](const QString &line) { lines << line; });
        // Loading happens at construction: the path is restored before predict, yet predict still
        // has no model. The two lines are the load error and the refusal to score.
        AssetDirectory::setPath(QStringLiteral("/nonexistent"));
        const CardLiveness card;
        useBuildAssets();
        QVERIFY(!card.predict(painted({10, 10}, Qt::black)));
        Console::setSink(previous);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Error while creating interpreter: ")));
        QCOMPARE(lines[1], QStringLiteral("Interpreter not initialized"));
    }
};

QTEST_MAIN(TestImageClassifier)
#include "tst_imageclassifier.moc"
