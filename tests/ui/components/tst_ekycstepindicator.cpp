/*
 * Checks the five-step progress header. Circles and the lines joining them take the brand colour
 * up to the current step and stay grey after it. The numbers are drawn white in the "svn_gilroy"
 * face. Taps on the back arrow reach whichever callback was configured last. The step's title
 * wraps clear of the arrow. The brand colour is set once in initTestCase and must match the brand
 * constant, because every colour check reads pixels from renderAlone against fixed offsets in a
 * 303-wide row centred in the indicator.
 */
#include "ControlHarness.h"
#include "UiActions.h"

#include "components/EKycColors.h"
#include "components/EKycStepIndicator.h"
#include "components/InkWell.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// The same colour as the "#0055AA" passed to setBrandColour, written as opaque ARGB.
constexpr QRgb brand = 0xFF0055AA;
// Left edge of circle i (1-based) and of the line before it in the 303-wide progress row.
int circleLeft(int i) { return (i - 1) * 31 + (i - 1) * 37; }
int lineLeft(int i) { return circleLeft(i) - 37; }
} // namespace

class TestEKycStepIndicator final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Fonts::registerAll();
        setBrandColour(QStringLiteral("#0055AA"));
    }

    void stepsUpToCurrentAreBrand_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("title");
        QTest::newRow("1") << 1 << QStringLiteral("Bước 1: Thông tin cơ bản");
        QTest::newRow("2") << 2 << QStringLiteral("Bước 2: Chọn số tài khoản mong muốn");
        QTest::newRow("3") << 3 << QStringLiteral("Bước 3: Chụp CMND/ CCCD và quay video");
        QTest::newRow("4") << 4 << QStringLiteral("Bước 4: Thông tin bổ sung và dịch vụ");
        QTest::newRow("5") << 5 << QStringLiteral("Thành công");
        // Steps outside 1 to 5 show no title. Step 0 leaves every circle grey and step 6 colours
        // every circle in brand.
        QTest::newRow("0: all grey") << 0 << QString();
        QTest::newRow("6: all brand") << 6 << QString();
    }

    void stepsUpToCurrentAreBrand()
    {
        QFETCH(int, step);
        QFETCH(QString, title);
        ControlHarness harness;
        auto *indicator = harness.place(new EKycStepIndicator(step, [] {}));
        QCOMPARE(indicator->shownTitle(), title);

        const QImage image = renderAlone(*indicator);
        // The row is centred, so its left edge is half of the spare width.
        const int rowLeft = (indicator->width() - 303) / 2;
        for (int i = 1; i <= 5; ++i) {
            // A step counts as reached when it is at or before the current one, so the current
            // step is coloured too.
            const bool reached = step >= i;
            // Beside the number, inside the filled circle.
            EKYC_COMPARE_COLOUR(pixelAt(image, {rowLeft + circleLeft(i) + 5, 11}),
                                reached ? brand : EKycColors::inactiveStep);
            // Circle 1 has no line before it. The line pixel is sampled 14 in and at y = 10, on
            // the line's stroke.
            if (i >= 2)
                EKYC_COMPARE_COLOUR(pixelAt(image, {rowLeft + lineLeft(i) + 14, 10}),
                                    reached ? brand : EKycColors::hint);
        }
    }

    // The numbers are written in the theme's family: each glyph matches "svn_gilroy" at 14, drawn
    // centred in the circle.
    void numbersUseTheThemeFont()
    {
        ControlHarness harness;
        auto *indicator = harness.place(new EKycStepIndicator(5, [] {}));
        const QImage image = renderAlone(*indicator);
        const int rowLeft = (indicator->width() - 303) / 2;
        // The white of the glyph, as a mask over the circle.
        const auto glyph = [](const QImage &picture, QPoint origin) {
            // Records, pixel by pixel over a 22 × 22 square, whether green exceeds 200. On a brand
            // background that is only true for the white glyph.
            QList<bool> mask;
            for (int y = 0; y < 22; ++y) {
                for (int x = 0; x < 22; ++x)
                    mask << (qGreen(picture.pixel(origin + QPoint(x, y))) > 200);
            }
            return mask;
        };
        for (int i = 1; i <= 5; ++i) {
            // A reference circle: brand fill with the number drawn centred in white at 14, built
            // the same way for each i.
            QImage expected(22, 22, QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor::fromRgba(brand));
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(Fonts::font(Fonts::svnGilroy, 14));
            painter.setPen(Qt::white);
            painter.drawText(QRectF(0, 0, 22, 22), Qt::AlignCenter, QString::number(i));
            painter.end();
            // The masks must match exactly, so any other face, size or position of the glyph
            // fails.
            QCOMPARE(glyph(image, {rowLeft + circleLeft(i), 0}), glyph(expected, {0, 0}));
        }
    }

    void backArrowCallsOnce()
    {
        int back = 0;
        ControlHarness harness;
        auto *indicator = harness.place(new EKycStepIndicator(1, [&] { ++back; }));
        InkWell *arrow = indicator->backButton();
        // The arrow sits 16 pixels in from the indicator's left edge.
        QCOMPARE(arrow->mapTo(indicator, QPoint(0, 0)).x(), 16);
        QVERIFY(tap(arrow, QPoint(12, 12)));
        QCOMPARE(back, 1);

        // configure replaces the callback. The second tap adds 10 and not 1, so back = 11 shows
        // that only the new callback ran.
        indicator->configure(2, [&] { back += 10; });
        QVERIFY(tap(arrow, QPoint(12, 12)));
        QCOMPARE(back, 11);
    }

    // The longest title on a phone-wide screen: it wraps between the arrow and the right edge instead
    // of running under the arrow.
    void titleKeepsClearOfTheBackArrow()
    {
        ControlHarness harness;
        auto *indicator = harness.place(new EKycStepIndicator(3, [] {}));
        // 375 is the phone width at which the step 3 title is too long for one line.
        indicator->resize(375, indicator->sizeHint().height());
        // Lets the layout apply the resize before any geometry is read.
        QCoreApplication::processEvents();
        QLabel *title = nullptr;
        // The title label is found by its text, since the indicator holds other labels.
        for (QLabel *label : indicator->findChildren<QLabel *>()) {
            if (label->text() == indicator->shownTitle())
                title = label;
        }
        QVERIFY(title);
        const QRect arrow(indicator->backButton()->mapTo(indicator, QPoint(0, 0)), indicator->backButton()->size());
        const QRect text(title->mapTo(indicator, QPoint(0, 0)), title->size());
        QVERIFY(!text.intersects(arrow));
        // At least two lines high, so the title has wrapped.
        QVERIFY(title->height() >= 2 * title->fontMetrics().height());
        // The wrapped title stays centred on the whole indicator, not on the space beside the
        // arrow.
        QCOMPARE(text.center().x(), indicator->width() / 2);
    }
};

QTEST_MAIN(TestEKycStepIndicator)
#include "tst_ekycstepindicator.moc"
