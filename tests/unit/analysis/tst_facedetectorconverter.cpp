// The face detector asset against MediaPipe's original model, and on real photos.
#include "FaceDetectorConverter.h"
#include "ModelInput.h"
#include "analysis/tflite/Interpreter.h"

#include <QtTest>

#include <cmath>

using namespace ekyc::tflite;
using namespace ekyc::models;

namespace {

// Joins the directory named by EKYC_BUILD_DIR with the model-inputs folder; the trailing slash
// lets callers append a bare file name.
QString inputsDir() { return qEnvironmentVariable("EKYC_BUILD_DIR") + QStringLiteral("/model-inputs/"); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing input stops the whole run with qFatal rather than failing one test, because every
    // test here needs these files.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s (the build fetches it)", qPrintable(path));
    return f.readAll();
}

// The detector's pre-processing: nearest-neighbour stretch, values to -1..1.
std::vector<float> detectorInput(const QImage &image, const TensorInfo &input)
{
    // Both arguments are 127.5, the midpoint of 0..255 and half its span, which is what gives the
    // -1..1 range stated above.
    return imageInput(image, input, 127.5f, 127.5f);
}

// 2 x 2 average, summed in the order the pooling kernel sums.
std::vector<float> halve(const std::vector<float> &in, int size)
{
    // The input is an interleaved RGB square of side size, and the output is the same layout at
    // half the side. For example, 256 becomes 128, so 196608 floats become 49152. With an odd size
    // the last row and column are dropped.
    const int half = size / 2;
    std::vector<float> out;
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 3; ++c) {
                // Pixel (row, column) of channel c sits at (row * size + column) * 3 + c, so dy
                // and dx choose the four pixels of the 2 x 2 block.
                auto at = [&](int dy, int dx) { return in[((2 * y + dy) * size + 2 * x + dx) * 3 + c]; };
                // The explicit grouping, which starts from 0.0f and adds left to right, fixes the
                // float rounding order. Reordering these sums can change the last bit, and the
                // exact QCOMPARE in convertedEqualsOriginalOnHalvedImage would then fail.
                out.push_back((((0.0f + at(0, 0)) + at(0, 1)) + at(1, 0) + at(1, 1)) / 4.0f);
            }
    return out;
}

struct Box
{
    // score is a sigmoid probability; cx, cy, w and h are fractions of the input side.
    float score, cx, cy, w, h;
};

// Anchors of the 256 detector: 16x16 cells x 2, then 8x8 cells x 6; regressors in 256-pixel units.
std::vector<Box> boxesAbove(const std::vector<std::vector<float>> &outputs, float threshold)
{
    std::vector<Box> boxes;
    // 896 anchors = 16 * 16 * 2 fine anchors (indices 0..511) + 8 * 8 * 6 coarse anchors
    // (512..895).
    for (int i = 0; i < 896; ++i) {
        const bool fine = i < 512;
        const int grid = fine ? 16 : 8;
        // Worked example: i = 600 is coarse, so cell = (600 - 512) / 6 = 14, which is column 6,
        // row 1 of the 8 grid. That gives ax = 6.5 / 8 = 0.8125 and ay = 1.5 / 8 = 0.1875.
        const int cell = fine ? i / 2 : (i - 512) / 6;
        const float ax = (cell % grid + 0.5f) / grid, ay = (cell / grid + 0.5f) / grid;
        // The classificator output is a logit; the logistic turns it into a 0..1 probability
        // comparable with the threshold.
        const float score = 1.0f / (1.0f + std::exp(-outputs[1][i]));
        // Each anchor owns 16 consecutive regressors. Only the first four (x offset, y offset,
        // width, height) are read here.
        const float *r = outputs[0].data() + 16 * i;
        // The comparison is strict, so a score equal to the threshold is dropped.
        if (score > threshold)
            boxes.push_back({score, ax + r[0] / 256, ay + r[1] / 256, r[2] / 256, r[3] / 256});
    }
    return boxes;
}

float iou(const Box &a, const Box &b)
{
    // The overlap of the two intervals on each axis is clamped at 0, so disjoint boxes give no
    // intersection.
    const float ix = std::max(0.0f, std::min(a.cx + a.w / 2, b.cx + b.w / 2) - std::max(a.cx - a.w / 2, b.cx - b.w / 2));
    const float iy = std::max(0.0f, std::min(a.cy + a.h / 2, b.cy + b.h / 2) - std::max(a.cy - a.h / 2, b.cy - b.h / 2));
    const float inter = ix * iy;
    // Union is both areas minus the shared part. Example: two 0.2 x 0.2 boxes 0.1 apart in x give
    // inter 0.1 * 0.2 = 0.02 and union 0.04 + 0.04 - 0.02 = 0.06, so IoU is 1/3 and they merge at
    // 0.3.
    return inter / (a.w * a.h + b.w * b.h - inter);
}

// Groups overlapping boxes around the best remaining one; returns each group's best box.
std::vector<Box> clusters(std::vector<Box> boxes)
{
    // Sorting by descending score makes the front the best remaining box on every pass.
    std::sort(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) { return a.score > b.score; });
    std::vector<Box> result;
    while (!boxes.empty()) {
        const Box best = boxes.front();
        result.push_back(best);
        // A box with positive area has IoU 1 with itself, so best leaves the list together with
        // its group and each pass shrinks it.
        std::erase_if(boxes, [&](const Box &b) { return iou(best, b) > 0.3f; });
    }
    return result;
}

} // namespace

class TestFaceDetectorConverter final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The own kernels, whose sums round the same way in both models, so the outputs compare exactly.
        m_original = Interpreter::fromBytes(readFile(inputsDir() + QStringLiteral("face_detection_short_range.tflite")), Backend::Own);
        // The same asset file is read a second time and passed through the converter, so both
        // interpreters start from identical bytes.
        m_converted = Interpreter::fromBytes(FaceDetectorConverter::convert(readFile(inputsDir() + QStringLiteral("face_detection_short_range.tflite"))),
                                             Backend::Own);
        m_astronaut = QImage(inputsDir() + QStringLiteral("astronaut.png"));
        QVERIFY(!m_astronaut.isNull());
    }

    void originalRunsAsPublished()
    {
        // These checks pin down the published contract: one 128 x 128 RGB input and the two named
        // outputs over 896 anchors.
        QCOMPARE(m_original->inputs().size(), std::size_t(1));
        QCOMPARE(m_original->inputs()[0].shape, (std::vector<int>{1, 128, 128, 3}));
        QCOMPARE(m_original->outputs()[0].name, QStringLiteral("regressors"));
        QCOMPARE(m_original->outputs()[0].shape, (std::vector<int>{1, 896, 16}));
        QCOMPARE(m_original->outputs()[1].name, QStringLiteral("classificators"));
        QCOMPARE(m_original->outputs()[1].shape, (std::vector<int>{1, 896, 1}));
        const auto outputs = m_original->run(detectorInput(m_astronaut, m_original->inputs()[0]));
        // The sigmoid is monotonic, so the largest logit is also the largest score.
        const auto best = std::max_element(outputs[1].begin(), outputs[1].end()) - outputs[1].begin();
        // The best anchor is a 16x16 cell on the face (the astronaut's face is at about x 0.46, y 0.24).
        QVERIFY(best < 512);
        // For fine anchors, cell = best / 2. Column 7 and row 4 of the 16 grid have their centre
        // at x 7.5 / 16 = 0.469 and y 4.5 / 16 = 0.281.
        QCOMPARE((best / 2) % 16, 7);
        QCOMPARE((best / 2) / 16, 4);
    }

    void convertedHasTheDetectorContract()
    {
        QCOMPARE(m_converted->inputs()[0].name, QStringLiteral("input"));
        // The converted model takes a 256 input, twice the original side, and keeps the same 896
        // anchors and output layout.
        QCOMPARE(m_converted->inputs()[0].shape, (std::vector<int>{1, 256, 256, 3}));
        QCOMPARE(m_converted->outputs().size(), std::size_t(2));
        QCOMPARE(m_converted->outputs()[0].name, QStringLiteral("regressors"));
        QCOMPARE(m_converted->outputs()[0].shape, (std::vector<int>{1, 896, 16}));
        QCOMPARE(m_converted->outputs()[1].shape, (std::vector<int>{1, 896, 1}));
        // Folded and pruned: no float16 weights left, so the file only grows by the weights' float32 size.
        QVERIFY(!FaceDetectorConverter::convert(readFile(inputsDir() + QStringLiteral("face_detection_short_range.tflite")))
                     .contains("input_fp16"));
    }

    void convertedEqualsOriginalOnHalvedImage_data()
    {
        // One photo holds a face and one does not, so the exact comparison covers both high and
        // low scores.
        QTest::addColumn<QString>("photo");
        QTest::newRow("astronaut") << QStringLiteral("astronaut.png");
        QTest::newRow("book") << QStringLiteral("book.jpg");
    }

    void convertedEqualsOriginalOnHalvedImage()
    {
        QFETCH(QString, photo);
        const QImage image(inputsDir() + photo);
        QVERIFY(!image.isNull());
        // The converted model's 256 input is halved for the original, so both models see the same
        // pixels after pooling.
        const std::vector<float> input = detectorInput(image, m_converted->inputs()[0]);
        const auto converted = m_converted->run(input);
        const auto original = m_original->run(halve(input, 256));
        // The scores must match bit for bit, which works only because halve reproduces the
        // pooling's summation order.
        QCOMPARE(converted[1], original[1]);
        // Regressors are in input-pixel units, so offsets at 256 are twice those at 128.
        // Multiplying by 2 is exact in float, which keeps the comparison exact.
        std::vector<float> doubled = original[0];
        for (float &v : doubled)
            v *= 2;
        QCOMPARE(converted[0], doubled);
    }

    void realPhotos_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<int>("faces");
        QTest::newRow("astronaut") << QStringLiteral("astronaut.png") << 1;
        QTest::newRow("book") << QStringLiteral("book.jpg") << 0;
    }

    void realPhotos()
    {
        QFETCH(QString, photo);
        QFETCH(int, faces);
        const QImage image(inputsDir() + photo);
        const auto outputs = m_converted->run(detectorInput(image, m_converted->inputs()[0]));
        // A probability threshold of 0.75 keeps confident anchors, and clusters merges the anchors
        // that overlap on one face into a single box.
        const std::vector<Box> found = clusters(boxesAbove(outputs, 0.75f));
        QCOMPARE(int(found.size()), faces);
        for (const Box &face : found) {
            // The astronaut's face: about x 0.36..0.55, y 0.12..0.36 of the photo.
            QVERIFY2(face.cx > 0.40f && face.cx < 0.52f && face.cy > 0.18f && face.cy < 0.30f,
                     qPrintable(QStringLiteral("centre %1, %2").arg(face.cx).arg(face.cy)));
            // The width is a fraction of the photo side, like the centre.
            QVERIFY2(face.w > 0.12f && face.w < 0.30f, qPrintable(QStringLiteral("width %1").arg(face.w)));
        }
    }

    void rejectsAnotherModel()
    {
        // Bytes that are not a model must raise ModelError rather than yield a broken interpreter.
        QVERIFY_THROWS_EXCEPTION(ModelError, FaceDetectorConverter::convert(QByteArray("not a model")));
    }

private:
    // Both interpreters are built once in initTestCase and shared by every test.
    std::shared_ptr<Interpreter> m_original, m_converted;
    QImage m_astronaut;
};

QTEST_APPLESS_MAIN(TestFaceDetectorConverter)
#include "tst_facedetectorconverter.moc"
