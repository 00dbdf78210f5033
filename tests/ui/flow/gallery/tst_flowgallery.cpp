// Renders the registration-start screens in each of their states to PNG files (build folder,
// gallery/flow) for people to look at, and checks the colours the screens fix.
#include "FakeClock.h"
#include "FlowBench.h"
#include "GalleryFolder.h"
#include "UiActions.h"

#include "components/CircularSpinner.h"
#include "components/EKycAlertDialog.h"
#include "components/EKycButtonAction.h"
#include "components/EKycStepIndicator.h"
#include "components/EKycTextInput.h"
#include "core/AppConfig.h"
#include "core/AppData.h"
#include "flow/otp/EKycOTPEditText.h"
#include "flow/otp/EKycOTPEditTexts.h"
#include "flow/otp/EKycOTPNotifier.h"
#include "flow/otp/EKycOtp.h"
#include "flow/step_one/EKycStepOne.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycAccountList.h"
#include "flow/step_two/EKycStepTwo.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/EKycStepTwoSelectButtons.h"
#include "flow/step_two/FeeDetailModal.h"
#include "platform/FireAndForget.h"

#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

bool near(QRgb a, QRgb b, int tolerance = 4)
{
    // Compares red, green and blue separately and ignores alpha, so a colour matches only if every
    // channel is within the tolerance; with the default 4, channels off by 2, 1 and 3 match, but a
    // single channel off by 5 does not.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the picture holds the colour somewhere: the core of a glyph or a filled area.
bool holds(const QImage &image, QRgb colour, int tolerance = 4)
{
    // Scans row by row and stops at the first pixel that matches; an empty image has no pixels and
    // gives false. Every call walks up to width × height pixels, so a miss on a whole-window grab
    // is the slowest case.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), colour, tolerance))
                return true;
    return false;
}

QRgb pixelOf(QWidget *widget, QPoint point, QWidget *window)
{
    // The window is grabbed afresh on each call, so a poll that repeats this call sees each new
    // frame.
    const QImage image = window->grab().toImage();
    // The point is mapped into window coordinates and then scaled, because the grabbed image is in
    // device pixels: at ratio 2, point (6, 20) in a widget placed at (10, 100) reads pixel (32,
    // 240).
    return image.pixel(widget->mapTo(window, point) * image.devicePixelRatio());
}

QRgb centreOf(QWidget *widget, QWidget *window)
{
    return pixelOf(widget, widget->rect().center(), window);
}

} // namespace

class TestFlowGallery final : public QObject
{
    Q_OBJECT

    QDir folder;

    QImage shoot(FlowBench &bench, const QString &name)
    {
        // The short wait lets pending layout and paint events run, so the picture shows the state
        // just set.
        QTest::qWait(50);
        const QImage image = bench.shell().grab().toImage();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        // A failed save only warns; the image is still returned, so the colour checks made on it
        // still run.
        if (!image.save(path))
            qWarning("could not write %s", qPrintable(path));
        return image;
    }

    void typeInto(EKycOtp *page, const QString &digits)
    {
        // One digit per key event with a pause in between, so each box can pass the focus on
        // before the next digit arrives.
        for (const QChar digit : digits) {
            typeText(page, QString(digit));
            QTest::qWait(20);
        }
    }

private slots:
    void initTestCase()
    {
        folder = galleryFolder(QStringLiteral("flow"));
    }

    void stepOne()
    {
        FlowBench bench(QStringLiteral("happy-path.json"));
        bench.open(QStringLiteral("/step_one"));
        shoot(bench, QStringLiteral("step_one-empty"));

        auto &holder = bench.holder<EKycStepOneNotifier>();
        // Setting the fields alone shows no errors: the phone check runs explicitly, and the id
        // error is set by hand and published by notifyListeners.
        holder.setPhoneNumber(QStringLiteral("1912345678"));
        holder.setIdNumber(QStringLiteral("0010990"));
        holder.validatePhoneNumber();
        holder.idError = EKycStepOneNotifier::idErrorText;
        holder.notifyListeners();
        // The rebuilt page shows the errors in red.
        QTRY_VERIFY(holds(bench.shell().grab().toImage(), 0xFFE10700, 40));
        const QImage errors = shoot(bench, QStringLiteral("step_one-errors"));
        QVERIFY(holds(errors, 0xFFE10700, 40));

        // The errors are cleared first, so the busy picture shows only the loading look; loading
        // is switched off again afterwards.
        holder.phoneError.clear();
        holder.idError.clear();
        holder.setPhoneNumber(QStringLiteral("0912345678"));
        holder.setIdNumber(QStringLiteral("001099012345"));
        holder.setIsLoading(true);
        shoot(bench, QStringLiteral("step_one-busy"));
        holder.setIsLoading(false);
    }

    void changePhoneDialog()
    {
        FlowBench bench(QStringLiteral("lead-codes.json"));
        bench.open(QStringLiteral("/step_one"));
        auto &holder = bench.holder<EKycStepOneNotifier>();
        holder.setPhoneNumber(QStringLiteral("0900000002"));
        holder.setIdNumber(QStringLiteral("001099012345"));
        // Submitting against the lead-codes scenario with this number leads to a dialog, which is
        // awaited before the shot.
        holder.onSubmit(bench.context());
        QVERIFY(FlowBench::waitUntil([&] { return bench.dialog() != nullptr; }));
        shoot(bench, QStringLiteral("step_one-dialog-change-phone"));
    }

    void otp()
    {
        FlowBench bench(QStringLiteral("lead-codes.json"));
        bench.open(QStringLiteral("/step_one"));
        auto &stepOne = bench.holder<EKycStepOneNotifier>();
        stepOne.setPhoneNumber(QStringLiteral("0900000001"));
        stepOne.setIdNumber(QStringLiteral("001099012345"));
        stepOne.onSubmit(bench.context());
        // The first OTP screen, reached on the real clock, is closed. The fake clock is created
        // before the screen is opened again, so that screen's count-down runs on it.
        QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
        bench.navigator().pop();
        FakeClock clock;
        auto *page = qobject_cast<EKycOtp *>(bench.open(QStringLiteral("/otp_step_one")));
        // The seconds in red; the inactive link in grey; the boxes' fill.
        QTRY_VERIFY(holds(page->countDownText()->grab().toImage(), 0xFFE10700, 40));
        QTRY_VERIFY(holds(page->resendButton()->grab().toImage(), 0xFF6D767E, 40));
        QTRY_VERIFY(near(centreOf(page->boxes()->box(1), &bench.shell()), 0xFFE7E6E6));
        shoot(bench, QStringLiteral("otp-lead01-empty"));

        typeInto(page, QStringLiteral("123"));
        shoot(bench, QStringLiteral("otp-three-digits"));
        typeInto(page, QStringLiteral("456"));
        shoot(bench, QStringLiteral("otp-complete"));

        // 181 seconds is one second past the 180-second count-down, so the resend link takes the
        // brand colour.
        clock.advance(181'000);
        QTRY_VERIFY(holds(page->resendButton()->grab().toImage(), AppConfig::instance().getColor().rgb(), 40));
        shoot(bench, QStringLiteral("otp-expired"));

        bench.holder<EKycOTPNotifier>().setIsLoading(true);
        shoot(bench, QStringLiteral("otp-busy"));
        bench.holder<EKycOTPNotifier>().setIsLoading(false);

        // Changing the step-one code and notifying re-renders the same screen with the other
        // destination text, without a new request.
        stepOne.errorCodeStepOne = QStringLiteral("LEAD-09");
        stepOne.notifyListeners();
        shoot(bench, QStringLiteral("otp-lead09"));
    }

    void otpDialogs_data()
    {
        QTest::addColumn<QString>("otp");
        QTest::addColumn<QString>("name");
        QTest::newRow("LEAD-04") << "444444" << "otp-dialog-already-customer";
        QTest::newRow("LEAD-05") << "555555" << "otp-dialog-message";
    }

    void otpDialogs()
    {
        QFETCH(QString, otp);
        QFETCH(QString, name);
        FlowBench bench(QStringLiteral("lead-codes.json"));
        bench.open(QStringLiteral("/step_one"));
        auto &stepOne = bench.holder<EKycStepOneNotifier>();
        stepOne.setPhoneNumber(QStringLiteral("0900000001"));
        stepOne.setIdNumber(QStringLiteral("001099012345"));
        stepOne.onSubmit(bench.context());
        QVERIFY(FlowBench::waitUntil([&] { return bench.topName() == u"EKycOtp"; }));
        auto &holder = bench.holder<EKycOTPNotifier>();
        // Each row's code is one the lead-codes scenario answers with a dialog; the dialog is the
        // state being pictured.
        holder.setOtp(otp);
        // The confirm call's result is dropped, so the test waits on the dialog instead of the
        // request.
        fireAndForgetConfirm(bench);
        QVERIFY(FlowBench::waitUntil([&] { return bench.dialog() != nullptr; }));
        shoot(bench, name);
    }

    void stepTwo()
    {
        FlowBench bench(QStringLiteral("flow-failures.json"));
        // The failures scenario is paired with its own token; step one is opened only to give step
        // two a phone number to show.
        AppData::instance().setValue(QStringLiteral("sandbox-jwt-failures"));
        bench.open(QStringLiteral("/step_one"));
        bench.holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
        auto *page = qobject_cast<EKycStepTwo *>(bench.open(QStringLiteral("/step_two")));
        shoot(bench, QStringLiteral("step_two-phone-number"));

        QVERIFY(tap(page->tailField()->lineEdit()));
        typeText(page, QStringLiteral("6868"));
        QVERIFY(tap(page->mainButton()));
        auto &holder = bench.holder<EKycStepTwoNotifier>();
        // Waits for the search to finish with rows, so the results picture is not taken mid-load.
        QVERIFY(FlowBench::waitUntil([&] { return !holder.isLoading && !holder.accountList.isEmpty(); }));
        QVERIFY(scrollIntoView(page->accountList()));
        shoot(bench, QStringLiteral("step_two-results"));

        // Selecting this account makes the first shown row busy; the other rows' buttons then
        // wait.
        holder.setSelectingAccountNumber(QStringLiteral("56868"));
        // The rows rebuilt with the busy one.
        QVERIFY(FlowBench::waitUntil([&] {
            const auto &shown = page->accountList()->shownRows();
            return shown.size() > 1 && shown.at(0).button->isLoading();
        }));
        const auto rows = page->accountList()->shownRows();
        QVERIFY(scrollIntoView(rows.at(1).line));
        // A "Chọn" that waits for another selection: 0x4CC4C4C4 over white.
        QPushButton *grey = rows.at(1).button->button();
        // Polled: under load the scroll and the row's new look may take a few frames.
        QVERIFY(FlowBench::waitUntil([&] {
            // The left edge, six pixels in, is sampled to stay clear of the label. The alpha 0x4C
            // is about 0.298, and 196 × 0.298 + 255 × 0.702 ≈ 237 per channel.
            return near(pixelOf(grey, QPoint(6, grey->height() / 2), &bench.shell()), qRgb(237, 237, 237), 6);
        }));
        shoot(bench, QStringLiteral("step_two-selecting"));
        holder.setSelectingAccountNumber(QString());

        // Thirteen lengths: the tab row scrolls sideways instead of running off the screen.
        holder.accountList.clear();
        holder.selectButtonList.clear();
        for (int length = 3; length <= 15; ++length) {
            holder.accountList.append({0, QString(length, u'8'), QStringLiteral("500000"), QStringLiteral("900000"), length});
            holder.selectButtonList.append({length - 3, EKycStepTwoNotifier::tabName(length), QString::number(length)});
        }
        holder.setSelectedEKycStepTwoSelectButtonIndex(0);
        QVERIFY(scrollIntoView(page->tabs()));
        shoot(bench, QStringLiteral("step_two-many-lengths"));
        // Checks that the tab row stays within the screen width however many tabs it holds.
        QTRY_VERIFY(page->tabs()->width() <= bench.shell().width());

        holder.setSelectedEKycStepTwoSelectButtonIndex(1);
        // The second tab is selected while the unselected accounts load, so the decline spinner is
        // scrolled into view and pictured.
        holder.setIsLoadingUnselectedAccount(true);
        QVERIFY(scrollIntoView(page->declineSpinner()));
        shoot(bench, QStringLiteral("step_two-second-tab-declining"));
        holder.setIsLoadingUnselectedAccount(false);
    }

    void stepTwoTitleOnFirstFrame_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {360, 375, 390})
            QTest::addRow("%d", width) << width;
    }

    // The title band under the circles shows the step's title in the brand colour at once, before
    // anything makes the page lay itself out again.
    void stepTwoTitleOnFirstFrame()
    {
        QFETCH(int, width);
        FlowBench bench(QStringLiteral("happy-path.json"));
        // Only the width varies; 844 keeps the height the same in every row.
        bench.shell().resize(width, 844);
        bench.open(QStringLiteral("/step_one"));
        auto *page = qobject_cast<EKycStepTwo *>(bench.open(QStringLiteral("/step_two")));
        QVERIFY(page);
        const QImage image = bench.shell().grab().toImage();
        image.save(folder.filePath(QStringLiteral("step_two-title-%1.png").arg(width)));
        EKycStepIndicator *indicator = page->stepIndicator();
        // The circles plus the gap: the band starts 47 logical pixels below the indicator's top
        // and runs to its bottom.
        constexpr int bandTop = 22 + 25; // the circles and the gap under them
        const QRect band(indicator->mapTo(&bench.shell(), QPoint(0, bandTop)),
                         QSize(indicator->width(), indicator->height() - bandTop));
        // If the indicator were 47 pixels tall or less, the band would be empty and the colour
        // search below would prove nothing.
        QVERIFY(band.height() > 0);
        // The band is scaled by the device pixel ratio before cropping, since the grab is in
        // device pixels.
        QVERIFY(holds(image.copy(QRect(band.topLeft() * image.devicePixelRatio(), band.size() * image.devicePixelRatio())),
                      AppConfig::instance().getColor().rgb(), 40));
    }

    void feeTable()
    {
        FlowBench bench(QStringLiteral("happy-path.json"));
        bench.open(QStringLiteral("/step_one"));
        auto *page = qobject_cast<EKycStepTwo *>(bench.open(QStringLiteral("/step_two")));
        QVERIFY(tap(page->feeLink()));
        QVERIFY(FlowBench::waitUntil([&] { return qobject_cast<FeeDetailModal *>(bench.topPage()) != nullptr; }));
        auto *sheet = qobject_cast<FeeDetailModal *>(bench.topPage());
        const QImage image = shoot(bench, QStringLiteral("fee_table"));
        // Step two shows through black at 0.85: white becomes (38, 38, 38).
        QVERIFY(near(image.pixel(2, 2), qRgb(38, 38, 38), 3));
        const QList<QWidget *> rows = sheet->findChildren<QWidget *>(QStringLiteral("feeRow"));
        QCOMPARE(rows.size(), 4);
        // The four rows alternate white and light grey; each is sampled 8 pixels below its top, at
        // mid-width, and its index is printed on failure.
        const QRgb colours[] = {0xFFFFFFFF, 0xFFF5F6F7, 0xFFFFFFFF, 0xFFF5F6F7};
        for (int i = 0; i < 4; ++i) {
            const QPoint inside = rows[i]->mapTo(&bench.shell(), QPoint(rows[i]->width() / 2, 8));
            QVERIFY2(near(image.pixel(inside), colours[i]), qPrintable(QString::number(i)));
        }
    }

private:
    static void fireAndForgetConfirm(FlowBench &bench);
};

void TestFlowGallery::fireAndForgetConfirm(FlowBench &bench)
{
    // The confirm runs detached; its outcome is observed only through what the screen shows
    // afterwards.
    fireAndForget(bench.holder<EKycOTPNotifier>().stepOneConfirmOTP(bench.context()));
}

QTEST_MAIN(TestFlowGallery)
#include "tst_flowgallery.moc"
