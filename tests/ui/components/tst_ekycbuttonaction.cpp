/*
 * Qt Test cases for EKycButtonAction and EKycButtonActionNoBg. Each case places a button in a
 * ControlHarness window, taps it or drives it through ScreenReader, then checks the callback
 * count, the spinner and pixels sampled from renderAlone. configure() is called again on a live
 * button to check that it swaps text, state, callback and brand colour. One case calls configure()
 * from inside the button's own callback. The brand colour set in initTestCase is what the
 * enabled-background rows expect.
 */
#include "ControlHarness.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/CircularSpinner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"

#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycButtonAction final : public QObject
{
    Q_OBJECT

private:
    // A button counts as busy here only if it has a CircularSpinner child that is visible; with no
    // spinner child the result is false.
    static bool spinnerVisible(EKycButtonAction *button)
    {
        const auto spinner = button->findChild<CircularSpinner *>();
        return spinner && spinner->isVisible();
    }

private slots:
    void initTestCase()
    {
        Fonts::registerAll();
        // The enabled rows below expect this brand colour, fully opaque, as their background, so
        // any test that changes the brand must set it back.
        setBrandColour(QStringLiteral("#0055AA"));
    }

    void tapFollowsEnableAndBusy_data()
    {
        QTest::addColumn<bool>("isEnable");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QRgb>("background");
        // Only the enabled, idle row runs the callback. A busy button keeps the brand fill, while
        // a disabled one turns grey whether or not it is busy.
        QTest::newRow("enabled, idle") << true << false << true << QRgb(0xFF0055AA);
        QTest::newRow("enabled, busy") << true << true << false << QRgb(0xFF0055AA);
        QTest::newRow("disabled, idle") << false << false << false << EKycColors::disabledButton;
        QTest::newRow("disabled, busy") << false << true << false << EKycColors::disabledButton;
    }

    void tapFollowsEnableAndBusy()
    {
        QFETCH(bool, isEnable);
        QFETCH(bool, isLoading);
        QFETCH(bool, runs);
        QFETCH(QRgb, background);

        int pressed = 0;
        ControlHarness harness;
        auto *button = harness.place(
            new EKycButtonAction(QStringLiteral("Tiếp tục"), isEnable, isLoading, [&] { ++pressed; }));

        QVERIFY(tap(button));
        QCOMPARE(pressed, runs ? 1 : 0);
        // The spinner follows isLoading alone, so a disabled, busy button still shows it.
        QCOMPARE(spinnerVisible(button), isLoading);
        // The touch ink shows in every state: the button still takes the press.
        QVERIFY(button->isEnabled());
        // The sample is taken at mid-width, 4 pixels down, inside the fill and clear of the top
        // edge.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*button), {button->width() / 2, 4}), background);
    }

    void rebuildChangesStateAndBrand()
    {
        int first = 0;
        int second = 0;
        ControlHarness harness;
        auto *button = harness.place(new EKycButtonAction(QStringLiteral("Tiếp tục"), true, true, [&] { ++first; }));
        // Built busy, the button swallows this tap, so the first callback stays at 0.
        QVERIFY(tap(button));
        QCOMPARE(first, 0);

        setBrandColour(QStringLiteral("#AA2200"));
        // After the brand change, reconfiguring as enabled and idle hides the spinner, replaces
        // the text and swaps in the second callback; the old callback never runs again.
        button->configure(QStringLiteral("Xác nhận"), true, false, [&] { ++second; });
        QVERIFY(!spinnerVisible(button));
        QCOMPARE(button->text(), QStringLiteral("Xác nhận"));
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*button), {button->width() / 2, 4}), 0xFFAA2200);
        QVERIFY(tap(button));
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        // This puts the brand back for the rows that expect it.
        setBrandColour(QStringLiteral("#0055AA"));
    }

    void actionMayRebuildTheButton()
    {
        // A holder turning busy rebuilds the page from inside the tap.
        int pressed = 0;
        ControlHarness harness;
        auto *button = harness.place(new EKycButtonAction);
        // The callback captures itself by reference, so the rebuilt button holds the same
        // function. The first tap counts 1 and reconfigures the button as busy, so the second tap
        // is ignored.
        std::function<void()> onPressed = [&] {
            ++pressed;
            button->configure(QStringLiteral("Tiếp tục"), true, true, onPressed);
        };
        button->configure(QStringLiteral("Tiếp tục"), true, false, onPressed);
        QVERIFY(tap(button));
        QVERIFY(tap(button));
        QCOMPARE(pressed, 1);
        QVERIFY(spinnerVisible(button));
    }

    // A button whose tap does nothing, grey or busy, says it is unavailable; it looks and takes a
    // tap as before. Rebuilt to act, it says nothing of it.
    void readerHearsWhetherItActs_data()
    {
        QTest::addColumn<bool>("isEnable");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<QString>("heard");
        QTest::newRow("enabled, idle") << true << false << QStringLiteral("Button \"Tiếp tục\"");
        QTest::newRow("enabled, busy") << true << true << QStringLiteral("Button \"Tiếp tục\" unavailable");
        QTest::newRow("disabled, idle") << false << false << QStringLiteral("Button \"Tiếp tục\" unavailable");
        QTest::newRow("disabled, busy") << false << true << QStringLiteral("Button \"Tiếp tục\" unavailable");
    }

    void readerHearsWhetherItActs()
    {
        QFETCH(bool, isEnable);
        QFETCH(bool, isLoading);
        QFETCH(QString, heard);
        // The reader object exists for the whole case while controls() and act() query the window.
        ScreenReader reader;
        ControlHarness harness;
        auto *button = harness.place(new EKycButtonAction);
        button->configure(QStringLiteral("Tiếp tục"), isEnable, isLoading, [] {});
        // Each row should produce exactly one announced control, with "unavailable" added whenever
        // a tap would do nothing.
        QCOMPARE(ScreenReader::controls(harness.window.get()), QStringList{heard});

        int pressed = 0;
        // Reconfiguring the same button as enabled and idle drops "unavailable", and the reader's
        // press then runs the new callback once.
        button->configure(QStringLiteral("Tiếp tục"), true, false, [&] { ++pressed; });
        QCOMPARE(ScreenReader::controls(harness.window.get()), QStringList{"Button \"Tiếp tục\""});
        QVERIFY(ScreenReader::act(harness.window.get(), QStringLiteral("Button \"Tiếp tục\"")));
        QCOMPARE(pressed, 1);
    }

    void noBgAlwaysRuns()
    {
        int pressed = 0;
        ControlHarness harness;
        auto *button = harness.place(new EKycButtonActionNoBg(QStringLiteral("Quay lại"), [&] { ++pressed; }));
        // Three taps give three calls, because the no-background button has no enabled or busy
        // state to block them.
        for (int i = 0; i < 3; ++i)
            QVERIFY(tap(button));
        QCOMPARE(pressed, 3);
        // Row 4 is inside the fill, while row 0 is the 1-pixel border.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*button), {button->width() / 2, 4}), EKycColors::noBgButton);
        // Border of width 1 in the neutral grey.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*button), {button->width() / 2, 0}), EKycColors::neutralBorder);
    }
};

QTEST_MAIN(TestEKycButtonAction)
#include "tst_ekycbuttonaction.moc"
