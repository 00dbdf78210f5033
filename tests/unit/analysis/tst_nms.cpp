/*
 * Checks origNms against hand-computed cases. Each data row packs detections as five doubles
 * (score, xMin, yMin, width, height) and lists the scores expected back, in output order. Two
 * further slots check what scores alone cannot show: which of two equal-score detections survives,
 * and that zero-area duplicates both come back.
 */
#include "analysis/Nms.h"

#include <QtTest>

using namespace ekyc;

namespace {

Detection box(double score, double xMin, double yMin, double width, double height)
{
    Detection d;
    d.score = score;
    d.xMin = xMin;
    d.yMin = yMin;
    d.width = width;
    d.height = height;
    return d;
}

// Reduces the result to its scores in output order, so equal scores cannot show which detection
// survived; equalScoresKeepTheFirstDetectionItself checks xMin for that.
QList<double> scoresOf(const std::vector<Detection> &detections)
{
    QList<double> scores;
    for (const Detection &d : detections)
        scores << d.score;
    return scores;
}

} // namespace

class TestNms final : public QObject
{
    Q_OBJECT
private slots:
    void suppression_data()
    {
        QTest::addColumn<QList<double>>("input");  // score, xMin, yMin, width, height per detection
        QTest::addColumn<QList<double>>("kept");   // scores, in output order

        QTest::newRow("nothing") << QList<double>{} << QList<double>{};
        QTest::newRow("one") << QList<double>{0.9, 0.1, 0.1, 0.2, 0.2} << QList<double>{0.9};
        // Exact binary fractions: intersection 0.375 over union 1.25 is 0.3 to the last bit.
        QTest::newRow("overlap exactly 0.3 keeps both")
            << QList<double>{0.9, 0.0, 0.0, 1.0, 0.8125, 0.85, 0.0, 0.4375, 1.0, 0.8125} << QList<double>{0.9, 0.85};
        // Moving the second box's top to 0.4374 grows the intersection to 0.3751 over a union of
        // 1.2499, just above 0.3, so suppression needs an overlap strictly greater than 0.3.
        QTest::newRow("overlap above 0.3 removes the lower")
            << QList<double>{0.9, 0.0, 0.0, 1.0, 0.8125, 0.85, 0.0, 0.4374, 1.0, 0.8125} << QList<double>{0.9};
        QTest::newRow("identical boxes keep the better")
            << QList<double>{0.9, 0.2, 0.2, 0.3, 0.3, 0.95, 0.2, 0.2, 0.3, 0.3} << QList<double>{0.95};
        QTest::newRow("equal scores apart keep only the first")
            << QList<double>{0.9, 0.0, 0.0, 0.1, 0.1, 0.9, 0.5, 0.5, 0.1, 0.1} << QList<double>{0.9};
        QTest::newRow("output by falling score")
            << QList<double>{0.81, 0.0, 0.0, 0.1, 0.1, 0.99, 0.5, 0.5, 0.1, 0.1, 0.9, 0.2, 0.7, 0.1, 0.1}
            << QList<double>{0.99, 0.9, 0.81};
    }

    void suppression()
    {
        QFETCH(QList<double>, input);
        QFETCH(QList<double>, kept);
        std::vector<Detection> detections;
        // Reads whole groups of five, so an empty list yields no detections and any trailing
        // partial group is ignored.
        for (qsizetype i = 0; i + 4 < input.size(); i += 5)
            detections.push_back(box(input[i], input[i + 1], input[i + 2], input[i + 3], input[i + 4]));
        QCOMPARE(scoresOf(origNms(detections, 1, 1)), kept);
    }

    // These are the same two disjoint equal-score boxes as the "equal scores apart" row, but with
    // 640 and 480 as the last two arguments; the survivor must be the one listed first, at xMin 0.
    void equalScoresKeepTheFirstDetectionItself()
    {
        const std::vector<Detection> detections{box(0.9, 0.0, 0.0, 0.1, 0.1), box(0.9, 0.5, 0.5, 0.1, 0.1)};
        const auto kept = origNms(detections, 640, 480);
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].xMin, 0.0);
    }

    void zeroAreaTwinsComeBackTwice()
    {
        // 0 / 0 overlaps never suppress, and the first detection's second copy in the order survives.
        const std::vector<Detection> detections{box(0.9, 0.3, 0.3, 0.0, 0.0), box(0.9, 0.3, 0.3, 0.0, 0.0)};
        const auto kept = origNms(detections, 256, 256);
        QCOMPARE(kept.size(), std::size_t(2));
    }
};

QTEST_APPLESS_MAIN(TestNms)
#include "tst_nms.moc"
