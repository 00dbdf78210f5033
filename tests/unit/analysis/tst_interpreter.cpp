// Running a loaded model: argument checks, files, and one model shared by threads.
#include "ModelInput.h"
#include "StandInClassifier.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

#include <thread>

using namespace ekyc::tflite;
using namespace ekyc::models;

namespace {

QString assetsDir() { return qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/"); }

} // namespace

class TestInterpreter final : public QObject
{
    Q_OBJECT
private slots:
    void wrongInputsAreRefused()
    {
        const auto model = Interpreter::fromBytes(StandInClassifier::write(faceLivenessClasses));
        const std::vector<float> right(224 * 224 * 3), wrong(224 * 224 * 3 - 1);
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(wrong));
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(std::vector<std::span<const float>>{}));
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(std::vector<std::span<const float>>{right, right}));
        QCOMPARE(model->run(right)[0].size(), std::size_t(5));
    }

    void missingFile()
    {
        try {
            Interpreter::fromFile(QStringLiteral("/nonexistent/model.tflite"));
            QFAIL("loaded");
        } catch (const ModelError &e) {
            QVERIFY(QByteArray(e.what()).contains("cannot open model file /nonexistent/model.tflite"));
        }
    }

    // Each thread feeds its own picture; interleaved runs must not mix their tensors.
    void threadsShareOneModel()
    {
        const auto detector = Interpreter::fromFile(assetsDir() + faceDetectorAsset);
        const auto &shape = detector->inputs()[0];
        const std::vector<float> face = imageInput(QImage(assetsDir() + QStringLiteral("samples/face_valid.png")), shape, 127.5f, 127.5f);
        const std::vector<float> card = imageInput(QImage(assetsDir() + QStringLiteral("samples/card_front.png")), shape, 127.5f, 127.5f);
        const auto faceAlone = detector->run(face);
        const auto cardAlone = detector->run(card);
        QVERIFY(faceAlone != cardAlone);

        constexpr int runs = 6;
        std::vector<std::vector<std::vector<float>>> faceResults(runs), cardResults(runs);
        {
            std::jthread a([&] { for (auto &r : faceResults) r = detector->run(face); });
            std::jthread b([&] { for (auto &r : cardResults) r = detector->run(card); });
        }
        for (int i = 0; i < runs; ++i) {
            QVERIFY(faceResults[i] == faceAlone);
            QVERIFY(cardResults[i] == cardAlone);
        }
    }
};

QTEST_APPLESS_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
