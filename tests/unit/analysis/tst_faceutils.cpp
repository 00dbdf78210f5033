/*
 * Tests the face-detection post-processing helpers. getAnchors lays 896 anchors on a 16 and an 8
 * grid. process turns raw logits and box rows into detections above an inclusive 0.8 threshold,
 * and convertToDetections and decodeBox are the steps beneath it. The other tests cover refusal of
 * short outputs, removal of one fixed false-positive box, and isFinite. RawOutputs supplies a
 * baseline in which nothing is detected, so each test changes only the anchors it cares about.
 */
#include "analysis/FaceUtils.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ekyc;

namespace {

// 896 = 512 fine anchors + 384 coarse anchors.
constexpr int anchorCount = 896;

// Raw model outputs where every anchor scores far below the threshold and has an all-zero row.
struct RawOutputs
{
    // A logit of -50 has a sigmoid near zero, far below the detection threshold.
    std::vector<float> scores = std::vector<float>(anchorCount, -50.0f);
    std::vector<float> boxes = std::vector<float>(anchorCount * 16, 0.0f);

    // Each anchor's row is 16 floats, so anchor n starts at n * 16.
    float *row(int anchor) { return boxes.data() + anchor * 16; }
};

Detection detectionAt(double xMin, double yMin, double width, double height)
{
    Detection d;
    // The score is fixed at 0.9 so that only the geometry varies between tests.
    d.score = 0.9;
    d.xMin = xMin;
    d.yMin = yMin;
    d.width = width;
    d.height = height;
    return d;
}

} // namespace

class TestFaceUtils final : public QObject
{
    Q_OBJECT
private slots:
    void anchorGrid_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // On the 16 grid, centres step by 1/16 and start at 0.5 / 16 = 0.03125. Two anchors share
        // a cell, so index 2 is the next column and 32 is the next row. Index 511 is cell 255, at
        // 15.5 / 16 = 0.96875.
        QTest::newRow("0") << 0 << 0.03125 << 0.03125;
        QTest::newRow("1 shares its cell") << 1 << 0.03125 << 0.03125;
        QTest::newRow("2 next cell") << 2 << 0.09375 << 0.03125;
        QTest::newRow("32 second row") << 32 << 0.03125 << 0.09375;
        QTest::newRow("511") << 511 << 0.96875 << 0.96875;
        // On the 8 grid, six anchors share a cell: 512..517 sit at 0.5 / 8 = 0.0625 and 518 at 1.5
        // / 8. Index 895 is cell 63, at 7.5 / 8 = 0.9375.
        QTest::newRow("512") << 512 << 0.0625 << 0.0625;
        QTest::newRow("517") << 517 << 0.0625 << 0.0625;
        QTest::newRow("518") << 518 << 0.1875 << 0.0625;
        QTest::newRow("895") << 895 << 0.9375 << 0.9375;
    }

    void anchorGrid()
    {
        QFETCH(int, index);
        QFETCH(double, x);
        QFETCH(double, y);
        const std::vector<Anchor> anchors = getAnchors(AnchorOption{});
        QCOMPARE(int(anchors.size()), anchorCount);
        QCOMPARE(anchors[index].xCenter, x);
        QCOMPARE(anchors[index].yCenter, y);
        // Every anchor has a fixed unit size, so decoding uses only its centre.
        QCOMPARE(anchors[index].w, 1.0);
        QCOMPARE(anchors[index].h, 1.0);
    }

    void anchorsNeedOneStridePerLayer()
    {
        AnchorOption options;
        // A mismatched strides list yields no anchors instead of an exception.
        options.strides = {16, 32, 32};
        QVERIFY(getAnchors(options).empty());
    }

    void scoreThresholdAndClipping_data()
    {
        QTest::addColumn<float>("raw");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<double>("score");
        // ln(0.8 / 0.2) = ln 4 ≈ 1.386, and its sigmoid is exactly 4/5.
        const float logitOf08 = float(std::log(0.8 / 0.2));
        // 1000 is clipped to 100. Since sigmoid(100) = 1 / (1 + e^-100) and e^-100 is far below
        // double epsilon, the score is 1.0.
        QTest::newRow("clipped to 100") << 1000.0f << true << 1.0;
        // A score of -1 tells scoreThresholdAndClipping to skip the score check for this row.
        QTest::newRow("just above 0.8") << std::nextafter(logitOf08, 10.0f) << true << -1.0;
        QTest::newRow("0.7999") << float(std::log(0.7999 / 0.2001)) << false << 0.0;
        // NaN and minus infinity must both be dropped rather than kept.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false << 0.0;
        QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity() << false << 0.0;
    }

    void scoreThresholdAndClipping()
    {
        QFETCH(float, raw);
        QFETCH(bool, detected);
        QFETCH(double, score);
        RawOutputs outputs;
        outputs.scores[100] = raw;
        const auto detections = process(OptionsFace{}, outputs.scores, outputs.boxes, getAnchors(AnchorOption{}));
        QCOMPARE(detections.size(), std::size_t(detected ? 1 : 0));
        if (detected && score >= 0)
            QCOMPARE(detections[0].score, score);
    }

    void scoreOfExactlyThresholdIsKept()
    {
        RawOutputs outputs;
        std::vector<double> scores(anchorCount, 0.0);
        // These are already probabilities. 0.8 exactly is kept and 0.7999 is not, so the threshold
        // is inclusive.
        scores[7] = 0.8;
        scores[8] = 0.7999;
        const auto detections = convertToDetections(outputs.boxes, getAnchors(AnchorOption{}), scores,
                                                     std::vector<int>(anchorCount, 0), OptionsFace{});
        QCOMPARE(detections.size(), std::size_t(1));
        QCOMPARE(detections[0].score, 0.8);
    }

    void zeroRowDecodesToTheAnchorCentre()
    {
        RawOutputs outputs;
        const auto anchors = getAnchors(AnchorOption{});
        // An all-zero row means no offset and no size, so everything decodes to anchor 600's
        // centre.
        const DecodedBox box = decodeBox(outputs.boxes, 600, anchors, OptionsFace{});
        const Detection d = convertToDetection(0.9, box);
        QCOMPARE(d.xMin, anchors[600].xCenter);
        QCOMPARE(d.yMin, anchors[600].yCenter);
        QCOMPARE(d.width, 0.0);
        QCOMPARE(d.height, 0.0);
        for (const Landmark &l : d.landmarks) {
            QCOMPARE(l.x, anchors[600].xCenter);
            QCOMPARE(l.y, anchors[600].yCenter);
        }
    }

    void decodingReadsXBeforeYInModelPixels()
    {
        RawOutputs outputs;
        float *r = outputs.row(0);
        // Offsets are in 256-pixel units, so 32 / 256 = 0.125.
        r[0] = 32;  // x offset: 0.125
        r[1] = 64;  // y offset: 0.25
        r[2] = 128; // width 0.5
        r[3] = 64;  // height 0.25
        for (int k = 0; k < 6; ++k) {
            // Landmark k sits k * 25.6 pixels right of the anchor and k * 2.56 pixels above it.
            r[4 + 2 * k] = float(k * 25.6);
            r[5 + 2 * k] = float(-k * 2.56);
        }
        // A logit of 5 gives a probability of about 0.993, above 0.8.
        outputs.scores[0] = 5;
        const auto detections = process(OptionsFace{}, outputs.scores, outputs.boxes, getAnchors(AnchorOption{}));
        QCOMPARE(detections.size(), std::size_t(1));
        const Detection &d = detections[0];
        // Anchor 0's centre is (0.03125, 0.03125); the box keeps values outside 0..1.
        QCOMPARE(d.xMin, 0.03125 + 0.125 - 0.25);
        QCOMPARE(d.yMin, 0.03125 + 0.25 - 0.125);
        QCOMPARE(d.width, 0.5);
        QCOMPARE(d.height, 0.25);
        QVERIFY(d.xMin < 0);
        // The row stores floats, so the expected value widens the float before dividing by 256.
        QCOMPARE(d.landmarks[5].x, 0.03125 + double(float(5 * 25.6)) / 256);
        QCOMPARE(d.landmarks[5].y, 0.03125 + double(float(-5 * 2.56)) / 256);
    }

    void shortOutputsAreRefused()
    {
        RawOutputs outputs;
        // Scores one entry short (895) must raise invalid_argument even though the boxes are full
        // length.
        outputs.scores.resize(anchorCount - 1);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 process(OptionsFace{}, outputs.scores, outputs.boxes, getAnchors(AnchorOption{})));
    }

    void fixedFalsePositiveBox_data()
    {
        QTest::addColumn<double>("xMin");
        QTest::addColumn<bool>("removed");
        QTest::newRow("0.894 (yMin 1.5 rounds to 2)") << 0.894 << true;
        QTest::newRow("0.885 rounds to 89") << 0.885 << true;
        QTest::newRow("0.895 rounds to 90") << 0.895 << false;
        // NaN and infinite coordinates must not match the fixed box, so both detections stay.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    }

    void fixedFalsePositiveBox()
    {
        QFETCH(double, xMin);
        QFETCH(bool, removed);
        // Only the second detection resembles the fixed box; the first must survive at the front
        // in every row.
        std::vector<Detection> detections{detectionAt(0.2, 0.3, 0.4, 0.4), detectionAt(xMin, 0.015, 0.094, 0.086)};
        removeInCorrectIndex(detections);
        QCOMPARE(detections.size(), std::size_t(removed ? 1 : 2));
        QCOMPARE(detections[0].xMin, 0.2);
    }

    void onlyTheLastFixedBoxIsRemoved()
    {
        std::vector<Detection> detections{detectionAt(0.89, 0.02, 0.09, 0.09), detectionAt(0.2, 0.3, 0.4, 0.4),
                                          detectionAt(0.894, 0.015, 0.094, 0.086)};
        // Index 0 also looks like the fixed box, but only the last match (index 2) is reported and
        // removed.
        QCOMPARE(inCorrectIndex(detections), 2);
        removeInCorrectIndex(detections);
        QCOMPARE(detections.size(), std::size_t(2));
        QCOMPARE(detections[0].xMin, 0.89);
    }

    void finiteness()
    {
        Detection d = detectionAt(0.1, 0.1, 0.2, 0.2);
        QVERIFY(isFinite(d));
        // A NaN in any landmark, not only in the box, makes the detection non-finite.
        d.landmarks[3].y = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!isFinite(d));
    }
};

QTEST_APPLESS_MAIN(TestFaceUtils)
#include "tst_faceutils.moc"
