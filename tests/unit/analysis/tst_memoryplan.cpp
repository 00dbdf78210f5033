// Where the own kernels keep tensors: one arena shared by tensors whose lives do not overlap, inputs
// and outputs in place, RESHAPE on its input, and every way a model may hand tensors back.
#include "ModelBuilder.h"
#include "analysis/tflite/Interpreter.h"
#include "analysis/tflite/MemoryPlan.h"
#include "analysis/tflite/ModelLoader.h"

#include <QtTest>

#include <cmath>

using namespace ekyc::tflite;
using ekyc::models::ModelBuilder;
using Code = BuiltinOperator;

namespace {

float logistic(float x) { return 1.0f / (1.0f + std::exp(-x)); }

std::vector<float> values(int n)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 0.25f * float(i % 9) - 1.0f;
    return v;
}

// input [1,32] -> LOGISTIC x `steps` -> out
QByteArray logisticChain(int steps)
{
    ModelBuilder b;
    int t = b.addTensor(QStringLiteral("input"), {1, 32});
    b.setInputs({t});
    for (int k = 0; k < steps; ++k) {
        const int next = b.addTensor(QStringLiteral("t%1").arg(k), {1, 32});
        b.addOperator(Code::Logistic, {t}, {next});
        t = next;
    }
    b.setOutputs({t});
    return b.finish();
}

} // namespace

class TestMemoryPlan final : public QObject
{
    Q_OBJECT
private slots:
    // t0 t1 t2 t3 out: t0 and t2 never live together, nor t1 and t3, so two slots hold all four.
    void tensorsWhoseLivesDoNotOverlapShareMemory()
    {
        const auto graph = ModelLoader::load(logisticChain(5));
        planMemory(*graph);
        QCOMPARE(graph->activationBytes(), qsizetype(2 * 32 * sizeof(float)));
        // Tensor 0 is the input, 1..4 are t0..t3, 5 the output.
        for (int t = 1; t <= 4; ++t)
            QCOMPARE(graph->storage[t].kind, Storage::Arena);
        QCOMPARE(graph->storage[1].at, graph->storage[3].at);
        QCOMPARE(graph->storage[2].at, graph->storage[4].at);
        QVERIFY(graph->storage[1].at != graph->storage[2].at);
        QCOMPARE(graph->storage[5].kind, Storage::Output);

        const auto model = Interpreter::fromBytes(logisticChain(5), Backend::Own);
        const std::vector<float> input = values(32);
        const std::vector<float> out = model->run(input)[0];
        for (int i = 0; i < 32; ++i)
            QCOMPARE(out[i], logistic(logistic(logistic(logistic(logistic(input[i]))))));
    }

    // input [2,3] -> LOGISTIC -> a -> RESHAPE [3,2] -> b -> LOGISTIC -> out
    void reshapeGivesItsInputANewShapeOnly()
    {
        ModelBuilder b;
        const int input = b.addTensor(QStringLiteral("input"), {2, 3});
        const int a = b.addTensor(QStringLiteral("a"), {2, 3});
        const int r = b.addTensor(QStringLiteral("b"), {3, 2});
        const int out = b.addTensor(QStringLiteral("out"), {3, 2});
        b.addOperator(Code::Logistic, {input}, {a});
        b.addOperator(Code::Reshape, {a}, {r});
        b.addOperator(Code::Logistic, {r}, {out});
        b.setInputs({input});
        b.setOutputs({out});
        const auto graph = ModelLoader::load(b.finish());
        planMemory(*graph);
        QCOMPARE(graph->skipped, (std::vector<bool>{false, true, false}));
        QCOMPARE(graph->storage[r].kind, Storage::SameAs);
        QCOMPARE(graph->activationBytes(), qsizetype(16 * sizeof(float))); // one slot, 6 values rounded up

        const auto model = Interpreter::fromBytes(b.finish(), Backend::Own);
        const std::vector<float> in = values(6);
        const std::vector<float> result = model->run(in)[0];
        for (int i = 0; i < 6; ++i)
            QCOMPARE(result[i], logistic(logistic(in[i])));
    }

    void tensorsHandedBack_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("an input as an output") << QStringLiteral("input");
        QTest::newRow("one tensor as two outputs") << QStringLiteral("twice");
        QTest::newRow("a reshaped input as an output") << QStringLiteral("reshaped input");
        QTest::newRow("a reshaped output as a second output") << QStringLiteral("reshaped output");
    }

    // input [4] -> LOGISTIC -> sig [4]; the outputs are picked per row. Expected: what each output names.
    void tensorsHandedBack()
    {
        QFETCH(QString, what);
        ModelBuilder b;
        const int input = b.addTensor(QStringLiteral("input"), {4});
        const int sig = b.addTensor(QStringLiteral("sig"), {4});
        b.addOperator(Code::Logistic, {input}, {sig});
        b.setInputs({input});
        std::vector<int> outputs;
        std::vector<bool> isInput; // per output: the input's values, else the logistic's
        if (what == QStringLiteral("input")) {
            outputs = {sig, input};
            isInput = {false, true};
        } else if (what == QStringLiteral("twice")) {
            outputs = {sig, sig};
            isInput = {false, false};
        } else {
            const bool ofInput = what == QStringLiteral("reshaped input");
            const int reshaped = b.addTensor(QStringLiteral("reshaped"), {2, 2});
            b.addOperator(Code::Reshape, {ofInput ? input : sig}, {reshaped});
            outputs = {sig, reshaped};
            isInput = {false, ofInput};
        }
        b.setOutputs(outputs);
        const std::vector<float> in = values(4);
        for (const Backend backend : {Backend::Own, Backend::Xnnpack}) {
            const auto result = Interpreter::fromBytes(b.finish(), backend)->run(in);
            QCOMPARE(result.size(), outputs.size());
            for (std::size_t k = 0; k < outputs.size(); ++k)
                for (int i = 0; i < 4; ++i)
                    QCOMPARE(result[k][i], isInput[k] ? in[i] : logistic(in[i]));
        }
    }
};

QTEST_APPLESS_MAIN(TestMemoryPlan)
#include "tst_memoryplan.moc"
