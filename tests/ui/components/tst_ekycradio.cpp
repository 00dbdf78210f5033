/*
 * Checks the radio row built from a selection flag, a caption and a tap callback. Taps on either
 * end of the row reach the callback whatever the selection, and they never change the selection
 * themselves. Only configure changes it, and the image at the row's left edge then changes with
 * it.
 */
#include "ControlHarness.h"
#include "UiActions.h"

#include "components/EKycRadio.h"

#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycRadio final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }

    void tapAlwaysCallsOnTap_data()
    {
        QTest::addColumn<bool>("isSelected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }

    void tapAlwaysCallsOnTap()
    {
        QFETCH(bool, isSelected);
        int taps = 0;
        ControlHarness harness;
        // taps is captured by reference and counted by both taps below, so each one adds exactly
        // one.
        auto *radio = harness.place(new EKycRadio(isSelected, QStringLiteral("Nam"), [&] { ++taps; }));
        // Anywhere on the row, the text included.
        QVERIFY(tap(radio, QPoint(9, radio->height() / 2)));
        QVERIFY(tap(radio, QPoint(radio->width() - 5, radio->height() / 2)));
        QCOMPARE(taps, 2);
        // The row changes only when the caller configures it.
        QCOMPARE(radio->isSelected(), isSelected);
    }

    void imageFollowsSelection()
    {
        ControlHarness harness;
        auto *radio = harness.place(new EKycRadio(false, QStringLiteral("Nữ"), [] {}));
        // x = 9 falls on the selection image at the left of the row, at mid height. The same point
        // is sampled before and after configure.
        const QPoint centre(9, radio->height() / 2);
        const QRgb idle = pixelAt(renderAlone(*radio), centre);
        radio->configure(true, QStringLiteral("Nữ"), [] {});
        const QRgb active = pixelAt(renderAlone(*radio), centre);
        // Both samples must hold ink, so the difference comes from the image itself and not from
        // an empty render.
        QVERIFY(qAlpha(idle) > 0 && qAlpha(active) > 0);
        QVERIFY(idle != active);
    }
};

QTEST_MAIN(TestEKycRadio)
#include "tst_ekycradio.moc"
