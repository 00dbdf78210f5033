// Running a loaded model: argument checks, files, and one model shared by threads.
#include "ModelBuilder.h"
#include "ModelInput.h"
#include "StandInClassifier.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

#include <thread>

using namespace ekyc::tflite;
using namespace ekyc::models;

namespace {

// qEnvironmentVariable gives an empty string when EKYC_BUILD_DIR is unset, so the result then
// falls back to "/assets/" at the filesystem root.
QString assetsDir() { return qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/assets/"); }

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class TestInterpreter final : public QObject
{
    Q_OBJECT
private slots:
    // The classifier takes exactly one input of 224*224*3 floats. An input one element short, an
    // empty input list and a list of two inputs must each throw ModelError, and only the right
    // size may run.
    void wrongInputsAreRefused()
    {
        // The model is written into memory with faceLivenessClasses, so the test needs no asset
        // file, and it loads on the default backend.
        const auto model = Interpreter::fromBytes(StandInClassifier::write(faceLivenessClasses));
        // right holds 150528 floats (224*224*3); wrong holds 150527.
        const std::vector<float> right(224 * 224 * 3), wrong(224 * 224 * 3 - 1);
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(wrong));
        // This overload of run takes one span per model input, so the number of spans is checked
        // as well as their lengths.
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(std::vector<std::span<const float>>{}));
        QVERIFY_THROWS_EXCEPTION(ModelError, model->run(std::vector<std::span<const float>>{right, right}));
        // run returns one float vector per model output; the test expects the first output to hold
        // five values.
        QCOMPARE(model->run(right)[0].size(), std::size_t(5));
    }

    void missingFile()
    {
        try {
            // The path cannot exist, so fromFile must throw before it reads any bytes.
            Interpreter::fromFile(QStringLiteral("/nonexistent/model.tflite"));
            // QFAIL is reached only if fromFile returned without throwing.
            QFAIL("loaded");
        } catch (const ModelError &e) {
            // The message must carry the path that failed, not just a generic error.
            QVERIFY(QByteArray(e.what()).contains("cannot open model file /nonexistent/model.tflite"));
        }
    }

    // Each row names a model asset, a sample picture, and the mean and std that imageInput uses to
    // turn its pixels into floats. The detector rows use 127.5 for both, the others 0 and 1.
    void backendsAgree_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<float>("mean");
        QTest::addColumn<float>("std");
        QTest::newRow("detector, face") << faceDetectorAsset << QStringLiteral("face_valid.png") << 127.5f << 127.5f;
        QTest::newRow("detector, card") << faceDetectorAsset << QStringLiteral("card_front.png") << 127.5f << 127.5f;
        QTest::newRow("face liveness stand-in") << faceLivenessAsset << QStringLiteral("face_valid.png") << 0.0f << 1.0f;
        QTest::newRow("card liveness stand-in, front") << cardLivenessAsset << QStringLiteral("card_front.png") << 0.0f << 1.0f;
        QTest::newRow("card liveness stand-in, back") << cardLivenessAsset << QStringLiteral("card_back.png") << 0.0f << 1.0f;
    }

    // The same outputs from XNNPACK and the own kernels, up to rounding: 1e-4 of the largest output.
    void backendsAgree()
    {
        QFETCH(QString, asset);
        QFETCH(QString, picture);
        QFETCH(float, mean);
        QFETCH(float, std);
        // Backend::Own forces the own kernels. Without a backend argument fromFile picks XNNPACK
        // in builds with EKYC_WITH_XNNPACK, as the checks below require.
        const auto own = Interpreter::fromFile(assetsDir() + asset, Backend::Own);
        const auto fast = Interpreter::fromFile(assetsDir() + asset);
        QCOMPARE(own->backend(), Backend::Own);
#if EKYC_WITH_XNNPACK
        QCOMPARE(fast->backend(), Backend::Xnnpack);
#else
        QCOMPARE(fast->backend(), Backend::Own);
#endif
        // The input is shaped from the own model's first input, and the same vector goes to both
        // interpreters, so only the kernels differ.
        const std::vector<float> input = imageInput(QImage(assetsDir() + QStringLiteral("samples/") + picture),
                                                    own->inputs()[0], mean, std);
        const auto expected = own->run(input);
        const auto actual = fast->run(input);
        QCOMPARE(actual.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            QCOMPARE(actual[k].size(), expected[k].size());
            // The tolerance scales with each output's largest magnitude. For example, a largest
            // value of 250 allows a difference of 0.025. An all-zero output leaves largest at 0
            // and then allows no difference at all.
            float largest = 0;
            for (float v : expected[k])
                largest = std::max(largest, std::abs(v));
            for (std::size_t i = 0; i < expected[k].size(); ++i) {
                if (std::abs(actual[k][i] - expected[k][i]) > 1e-4f * largest)
                    QFAIL(qPrintable(QStringLiteral("output %1 value %2: %3, own kernels %4 (largest %5)")
                                         .arg(k).arg(i).arg(actual[k][i]).arg(expected[k][i]).arg(largest)));
            }
        }
    }

    // XNNPACK concatenates by adding zero-padded copies of the inputs: a model whose copies would
    // outgrow the runtime's memory bounds runs on the own kernels instead.
    void concatenationOfManyInputsStaysWithTheOwnKernels_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("onXnnpack");
        // Four parts should run on XNNPACK exactly when the build includes it; 1024 parts must
        // never run there.
        QTest::newRow("four parts") << 4 << bool(EKYC_WITH_XNNPACK);
        QTest::newRow("1024 parts") << 1024 << false;
    }

    void concatenationOfManyInputsStaysWithTheOwnKernels()
    {
        QFETCH(int, parts);
        QFETCH(bool, onXnnpack);
        constexpr int width = 40;
        ekyc::models::ModelBuilder b;
        // Every part holds the values 0..39.
        std::vector<float> part(width);
        for (int i = 0; i < width; ++i)
            part[i] = float(i);
        const int constant = b.addTensor(QStringLiteral("part"), {1, width}, part);
        const int input = b.addTensor(QStringLiteral("input"), {1, parts * width});
        const int joined = b.addTensor(QStringLiteral("joined"), {1, parts * width});
        const int out = b.addTensor(QStringLiteral("out"), {1, parts * width});
        fb::ConcatenationOptionsT axis;
        axis.axis = 1;
        // The same constant tensor is passed parts times, so joined repeats 0..39. With 1024 parts
        // it has 40960 values.
        b.addOperator(BuiltinOperator::Concatenation, std::vector<int>(parts, constant), {joined}, axis);
        b.addOperator(BuiltinOperator::Add, {input, joined}, {out}, fb::AddOptionsT{});
        b.setInputs({input});
        b.setOutputs({out});
        const auto model = Interpreter::fromBytes(b.finish());
        // backend() reports the choice made at load time, before any run.
        QCOMPARE(model->backend() == Backend::Xnnpack, onXnnpack);
        const std::vector<float> ones(parts * width, 1.0f);
        const std::vector<float> result = model->run(ones)[0];
        // Each value is its position modulo 40 plus the 1 from the input. For example, index 45
        // must be 5 + 1 = 6.
        for (int i = 0; i < parts * width; ++i)
            QCOMPARE(result[i], float(i % width) + 1.0f);
    }

    // A result nothing reads (a model's dead branch) does not stop the model from running: the
    // outputs come out as the own kernels give them.
    void unreadResultDoesNotStopTheRun()
    {
        ekyc::models::ModelBuilder b;
        const int input = b.addTensor(QStringLiteral("input"), {1, 4});
        const int factor = b.addTensor(QStringLiteral("factor"), {1}, {2.0f});
        const int unread = b.addTensor(QStringLiteral("unread"), {1, 4});
        const int out = b.addTensor(QStringLiteral("out"), {1, 4});
        // The MUL writes unread, which is neither a model output nor the input of another
        // operator.
        b.addOperator(BuiltinOperator::Mul, {input, factor}, {unread}, fb::MulOptionsT{});
        b.addOperator(BuiltinOperator::Relu, {input}, {out});
        b.setInputs({input});
        b.setOutputs({out});
        const QByteArray bytes = b.finish();
        const std::vector<float> values{-1.0f, 2.0f, -3.0f, 4.0f};
        // RELU maps negatives to zero and keeps positives.
        const std::vector<float> expected{0.0f, 2.0f, 0.0f, 4.0f};
        for (const Backend backend : {Backend::Own, Backend::Xnnpack})
            QCOMPARE(Interpreter::fromBytes(bytes, backend)->run(values)[0], expected);
    }

    // Each thread feeds its own picture; interleaved runs must not mix their tensors.
    void threadsShareOneModel()
    {
        // Both threads below call run on this single interpreter.
        const auto detector = Interpreter::fromFile(assetsDir() + faceDetectorAsset);
        const auto &shape = detector->inputs()[0];
        const std::vector<float> face = imageInput(QImage(assetsDir() + QStringLiteral("samples/face_valid.png")), shape, 127.5f, 127.5f);
        const std::vector<float> card = imageInput(QImage(assetsDir() + QStringLiteral("samples/card_front.png")), shape, 127.5f, 127.5f);
        // The lone runs give the reference results. Checking that the two differ makes any mixing
        // between threads visible.
        const auto faceAlone = detector->run(face);
        const auto cardAlone = detector->run(card);
        QVERIFY(faceAlone != cardAlone);

        constexpr int runs = 6;
        std::vector<std::vector<std::vector<float>>> faceResults(runs), cardResults(runs);
        {
            // Each jthread joins when the block ends, so both threads have finished before their
            // results are read.
            std::jthread a([&] { for (auto &r : faceResults) r = detector->run(face); });
            std::jthread b([&] { for (auto &r : cardResults) r = detector->run(card); });
        }
        for (int i = 0; i < runs; ++i) {
            // Equality is exact, not within a tolerance: a run made alongside another thread must
            // match the lone run bit for bit.
            QVERIFY(faceResults[i] == faceAlone);
            QVERIFY(cardResults[i] == cardAlone);
        }
    }
};

// QTEST_APPLESS_MAIN builds main without creating any QApplication.
QTEST_APPLESS_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
