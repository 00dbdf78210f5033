// The stand-in classifiers follow their colour tables, and the sample pictures read as intended.
#include "ModelInput.h"
#include "SamplePictures.h"
#include "StandInClassifier.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

#include <cmath>

using namespace ekyc::tflite;
using namespace ekyc::models;

namespace {

QString assetsDir() { return qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/"); }

// Returns the index of the highest score in the first output for the image as converted for the
// model's first input; std::max_element gives the lowest index on a tie.
int topClass(const Interpreter &model, const QImage &image)
{
    const auto scores = model.run(imageInput(image, model.inputs()[0]))[0];
    return int(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

// Builds a single-colour 300x200 picture, a shape other than the models' 224x224 input, so each
// check also passes through imageInput's conversion.
QImage painted(QColor colour)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestStandInClassifier final : public QObject
{
    Q_OBJECT
private slots:
    // Loads both models once; every later slot shares them through m_face and m_card.
    void initTestCase()
    {
        m_face = Interpreter::fromFile(assetsDir() + faceLivenessAsset);
        m_card = Interpreter::fromFile(assetsDir() + cardLivenessAsset);
    }

    void contract()
    {
        // The face model scores 5 classes and the card model 26, each from one 224x224 RGB float
        // input.
        for (const auto &[model, classes] : {std::pair{m_face, 5}, std::pair{m_card, 26}}) {
            QCOMPARE(model->inputs().size(), std::size_t(1));
            QCOMPARE(model->inputs()[0].shape, (std::vector<int>{1, 224, 224, 3}));
            QCOMPARE(model->inputs()[0].type, TensorType::Float32);
            QCOMPARE(model->outputs()[0].shape, (std::vector<int>{1, classes}));
            QCOMPARE(model->outputs()[0].type, TensorType::Float32);
        }
    }

    // Every class is reachable, also with colours well off the table's (within 60 per channel).
    void colourTable_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        auto rows = [](bool card, std::span<const StandInClass> classes) {
            for (int i = 0; i < int(classes.size()); ++i) {
                const StandInClass &c = classes[i];
                QTest::addRow("%s exact", c.name) << card << i << c.colour();
                // Moves a channel towards the middle of 0..255 so the result never leaves the
                // range: with d 55, 200 becomes 145 and 10 becomes 65.
                auto off = [](int v, int d) { return v + (v > 127 ? -d : d); };
                QTest::addRow("%s off", c.name) << card << i << QColor(off(c.r, 55), off(c.g, 30), off(c.b, 55));
            }
        };
        rows(false, faceLivenessClasses);
        rows(true, cardClasses);
    }

    void colourTable()
    {
        QFETCH(bool, card);
        QFETCH(int, index);
        QFETCH(QColor, colour);
        QCOMPARE(topClass(card ? *m_card : *m_face, painted(colour)), index);
    }

    void scoresAreProbabilities()
    {
        const auto scores = m_card->run(imageInput(painted(Qt::gray), m_card->inputs()[0]))[0];
        // QCOMPARE on floats compares fuzzily, so the sum need only be 1 within float rounding;
        // grey must also land on class 0 with more than 0.99.
        QCOMPARE(std::accumulate(scores.begin(), scores.end(), 0.0f), 1.0f);
        QVERIFY(scores[0] > 0.99f);
    }

    void samples_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("expected");
        QTest::newRow("front") << QStringLiteral("card_front.png") << true << QStringLiteral("valid_front_chip");
        QTest::newRow("back") << QStringLiteral("card_back.png") << true << QStringLiteral("valid_back_chip");
        QTest::newRow("face") << QStringLiteral("face_valid.png") << false << QStringLiteral("VALID");
    }

    // The whole picture and the parts a screen's mask may cut out of it.
    void samples()
    {
        QFETCH(QString, picture);
        QFETCH(bool, card);
        QFETCH(QString, expected);
        const QImage image(assetsDir() + QStringLiteral("samples/") + picture);
        QVERIFY(!image.isNull());
        const auto &classes = card ? std::span<const StandInClass>(cardClasses) : std::span<const StandInClass>(faceLivenessClasses);
        const QRect whole = image.rect();
        // The three parts are the whole picture, the middle band of half its height, and the
        // picture inset by an eighth on each side; an 800x600 picture gives a band from y 150 with
        // height 300 and an inset of 600x450 at (100, 75).
        for (const QRect &part : {whole, QRect(0, whole.height() / 4, whole.width(), whole.height() / 2),
                                  whole.adjusted(whole.width() / 8, whole.height() / 8, -whole.width() / 8, -whole.height() / 8)})
            QCOMPARE(QLatin1String(classes[topClass(card ? *m_card : *m_face, image.copy(part))].name), expected);
    }

    // The face sample holds one face the detector finds, large enough for the liveness check.
    void faceSampleHasOneLargeFace()
    {
        const auto detector = Interpreter::fromFile(assetsDir() + faceDetectorAsset);
        const QImage image(assetsDir() + QStringLiteral("samples/face_valid.png"));
        const auto outputs = detector->run(imageInput(image, detector->inputs()[0], 127.5f, 127.5f));
        // Takes the entry with the largest raw score in the second output and turns that score
        // into a probability with the logistic function, which must reach 0.8.
        const auto best = std::max_element(outputs[1].begin(), outputs[1].end()) - outputs[1].begin();
        QVERIFY(1.0 / (1.0 + std::exp(-outputs[1][best])) >= 0.8);
        // Reads the best entry's values at offsets 2 and 3 of its 16 in the first output and
        // divides them by 256; their product must reach a quarter, for instance 0.5 by 0.5.
        const float w = outputs[0][16 * best + 2] / 256, h = outputs[0][16 * best + 3] / 256;
        QVERIFY2(w * h >= 0.25f, qPrintable(QString::number(w * h)));
    }

private:
    std::shared_ptr<Interpreter> m_face, m_card;
};

QTEST_APPLESS_MAIN(TestStandInClassifier)
#include "tst_standinclassifier.moc"
