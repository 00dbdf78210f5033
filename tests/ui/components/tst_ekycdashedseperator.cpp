/*
 * Checks EKycDashedSeperator in two ways. The static dashOffsets() places 5-wide dashes from the
 * left edge to the right edge with equal gaps, and a placed line paints those dashes in its colour
 * and leaves the gaps transparent.
 */
#include "ControlHarness.h"

#include "components/EKycDashedSeperator.h"

#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycDashedSeperator final : public QObject
{
    Q_OBJECT

private slots:
    void dashesSpreadEdgeToEdge_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("space");
        // In this table the count is the width divided by 10, rounded down. The leftover width is
        // shared by the gaps: for 100, 10 dashes use 50, which leaves 50 spread over 9 gaps.
        QTest::newRow("100") << 100.0 << 10 << 50.0 / 9;
        QTest::newRow("343") << 343.0 << 34 << (343.0 - 170) / 33;
        // With a single dash there is no gap to size, and at width 9 no dash fits at all.
        QTest::newRow("19: one dash") << 19.0 << 1 << 0.0;
        QTest::newRow("9: none") << 9.0 << 0 << 0.0;
    }

    void dashesSpreadEdgeToEdge()
    {
        QFETCH(qreal, width);
        QFETCH(int, count);
        QFETCH(qreal, space);
        const QList<qreal> offsets = EKycDashedSeperator::dashOffsets(width);
        QCOMPARE(offsets.size(), count);
        if (count == 0)
            return;
        QCOMPARE(offsets.first(), 0.0);
        for (int i = 1; i < count; ++i)
            QCOMPARE(offsets[i] - offsets[i - 1], 5 + space);
        // The last dash ends exactly at the width only when there are two or more dashes; a single
        // dash sits at 0.
        if (count > 1)
            QCOMPARE(offsets.last() + 5, width);
    }

    void drawsDashesInItsColour()
    {
        // The harness width minus its 32 of margins leaves 100 for the line, so the dashes match
        // the "100" row above.
        ControlHarness harness(132); // a 100-wide column
        auto *line = harness.place(new EKycDashedSeperator(1, QColor(0xFFDFE2E3)));
        QCOMPARE(line->width(), 100);
        QCOMPARE(line->height(), 1);
        const QImage image = renderAlone(*line);
        // Pixel 2 falls in the first dash, which spans 0 to 5. Pixel 7 falls in the first gap,
        // which spans 5 to about 10.56. Pixel 97 falls in the last dash, which spans 95 to 100.
        EKYC_COMPARE_COLOUR(pixelAt(image, {2, 0}), 0xFFDFE2E3);
        EKYC_COMPARE_COLOUR(pixelAt(image, {7, 0}), 0x00000000);
        EKYC_COMPARE_COLOUR(pixelAt(image, {97, 0}), 0xFFDFE2E3);
    }
};

QTEST_MAIN(TestEKycDashedSeperator)
#include "tst_ekycdashedseperator.moc"
