// Renders every control in each of its states to PNG files (build folder, gallery/components)
// for people to look at, and checks the colours the controls fix.
#include "ControlHarness.h"
#include "FakeNetwork.h"
#include "GalleryFolder.h"

#include "components/EKycBanner.h"
#include "components/EKycButtonAction.h"
#include "components/EKycButtonActionNoBg.h"
#include "components/EKycColors.h"
#include "components/EKycDashedSeperator.h"
#include "components/EKycDropDownButton.h"
#include "components/EKycEditText.h"
#include "components/EKycEditTextPhoneNumber.h"
#include "components/EKycLabelInfo.h"
#include "components/EKycLabelInfoCMND.h"
#include "components/EKycMediumText.h"
#include "components/EKycRadio.h"
#include "components/EKycStepIndicator.h"
#include "components/Fonts.h"
#include "components/NetworkImage.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Served by the fake network with a 600 × 150 PNG in the brand colour, so the banner never goes
// online.
const QString logoUrl = QStringLiteral("https://partner.example/logo.png");

// Whether any pixel of the image is the colour, opaque: the core of a glyph stroke.
bool drawsColour(const QImage &image, QRgb colour)
{
    // Scans every pixel and stops at the first match within a tolerance of 8. An image without the
    // colour costs a full scan.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (sameColour(pixelAt(image, {x, y}), colour, 8))
                return true;
    return false;
}

// The strongest ink of a text drawn on transparency: the most opaque pixel.
QRgb strongest(const QImage &image)
{
    // best starts with alpha 0, so any visible pixel replaces it. A fully transparent image
    // returns 0.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(pixelAt(image, {x, y})) > qAlpha(best))
                best = pixelAt(image, {x, y});
    return best;
}

} // namespace

class TestGallery final : public QObject
{
    Q_OBJECT

    FakeNetwork network;
    // Set in initTestCase to the gallery's components folder, then used by shoot for every PNG.
    QDir folder;

    // Shows the control on a white phone-width screen and saves the screen as <name>.png.
    template<typename Control>
    Control *shoot(const QString &name, Control *control, ControlHarness &harness)
    {
        // The white palette is applied before placing the control, so the saved PNG shows the
        // control on white rather than on the default window colour.
        harness.window->setAutoFillBackground(true);
        QPalette p = harness.window->palette();
        p.setColor(QPalette::Window, Qt::white);
        harness.window->setPalette(p);
        // The width is read before adjustSize, which may shrink the window. It is then restored so
        // every shot stays phone width.
        const int screenWidth = harness.window->width();
        harness.place(control);
        harness.window->adjustSize();
        harness.window->resize(screenWidth, harness.window->sizeHint().height());
        // Lets pending layout and paint events run before the grab.
        QCoreApplication::processEvents();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        // A failed save only logs a warning; the colour checks still decide the outcome.
        if (!harness.window->grab().save(path))
            qWarning("could not write %s", qPrintable(path));
        return control;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::registerAll());
        setBrandColour(QStringLiteral("#0055AA"));
        // The fake network answers this URL with the PNG body. It must be registered before
        // NetworkImage is pointed at the fake manager and before any banner asks for the logo.
        network.bodies.insert(QUrl(logoUrl), pngOf({600, 150}, QColor(0xFF0055AA)));
        NetworkImage::setNetworkAccessManager(&network);
        folder = galleryFolder(QStringLiteral("components"));
    }

    void buttonAction_data()
    {
        QTest::addColumn<bool>("isEnable");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<QRgb>("background");
        // The expected enabled background is the brand colour set above.
        QTest::newRow("enabled") << true << false << QRgb(0xFF0055AA);
        QTest::newRow("disabled") << false << false << EKycColors::disabledButton;
        QTest::newRow("enabled_busy") << true << true << QRgb(0xFF0055AA);
        QTest::newRow("disabled_busy") << false << true << EKycColors::disabledButton;
    }

    void buttonAction()
    {
        QFETCH(bool, isEnable);
        QFETCH(bool, isLoading);
        QFETCH(QRgb, background);
        ControlHarness harness;
        // The row tag names the file, for example button_action_disabled_busy.png.
        auto *button = shoot(QStringLiteral("button_action_") + QTest::currentDataTag(),
                             new EKycButtonAction(QStringLiteral("Tiếp tục"), isEnable, isLoading, [] {}),
                             harness);
        const QImage image = renderAlone(*button);
        // Sampled 6 pixels in from the left edge at mid height, on the fill.
        EKYC_COMPARE_COLOUR(pixelAt(image, {6, button->height() / 2}), background);
        // The top edge at the middle carries the border colour in every state.
        EKYC_COMPARE_COLOUR(pixelAt(image, {button->width() / 2, 0}), EKycColors::neutralBorder);
        if (isLoading) {
            // Spinner: white track, grey arc, wherever the arc has turned to by now.
            const QPoint centre(button->width() / 2, button->height() / 2);
            // The 22 × 22 square centred on the button holds the spinner, so the checks do not
            // pick up colours from elsewhere.
            const QImage spinner = image.copy(QRect(centre - QPoint(11, 11), QSize(22, 22)));
            QVERIFY(drawsColour(spinner, EKycColors::spinnerArc));
            QVERIFY(drawsColour(spinner, EKycColors::white));
        } else {
            QVERIFY(drawsColour(image, EKycColors::white)); // the caption
        }
    }

    void buttonActionNoBg()
    {
        ControlHarness harness;
        auto *button = shoot(QStringLiteral("button_action_nobg"),
                             new EKycButtonActionNoBg(QStringLiteral("Để sau"), [] {}), harness);
        const QImage image = renderAlone(*button);
        EKYC_COMPARE_COLOUR(pixelAt(image, {6, button->height() / 2}), EKycColors::noBgButton);
        // Inset by 12 on each side, so the border colour is matched in what is drawn inside the
        // button and not on its edge.
        QVERIFY(drawsColour(image.copy(button->rect().adjusted(12, 12, -12, -12)), EKycColors::neutralBorder));
    }

    void dropDown()
    {
        ControlHarness harness;
        // Two entries of id, label and code, with entry 1 selected. Its code is non-empty while
        // entry 0's code is empty.
        auto *dropDown = shoot(QStringLiteral("dropdown"),
                               new EKycDropDownButton({{0, QStringLiteral("Tất cả"), QString()},
                                                       {1, QStringLiteral("3 đến 6 số"), QStringLiteral("3-6")}},
                                                      1, [](int) {}),
                               harness);
        const QImage image = renderAlone(*dropDown);
        EKYC_COMPARE_COLOUR(pixelAt(image, {8, 4}), EKycColors::inputFill);
        QVERIFY(drawsColour(image, EKycColors::bodyText)); // entry and arrow
    }

    void dropDownLongEntry_data()
    {
        QTest::addColumn<int>("screenWidth");
        for (const int width : {360, 375, 390})
            QTest::addRow("%d", width) << width;
    }

    // A long purpose wraps in its box, so its end is seen instead of being cut.
    void dropDownLongEntry()
    {
        QFETCH(int, screenWidth);
        // The harness is created at the row's screen width so the box width follows it.
        ControlHarness harness(screenWidth);
        const QList<EKycDropDownButtonModel> purposes{
            {0, QStringLiteral("Các mục đích khác phục vụ đời sống"), QStringLiteral("OTHER")},
            {1, QStringLiteral("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"), QStringLiteral("INTERNATIONAL_PAYMENT")}};
        auto *dropDown = shoot(QStringLiteral("dropdown_long_%1").arg(screenWidth),
                               new EKycDropDownButton(purposes, 1, [](int) {}), harness);
        const QImage image = renderAlone(*dropDown);
        // Rows holding ink of the entry, between the gap of 16 and the end of its box.
        const int boxEnd = 16 + screenWidth - 82;
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 16; x < boxEnd; ++x) {
                const QRgb p = pixelAt(image, {x, y});
                // Only opaque, dark pixels count as entry ink.
                if (qAlpha(p) > 200 && qGray(p) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    // One inked pixel marks the row, so the rest of the row is skipped.
                    break;
                }
            }
        }
        const QFontMetrics metrics(Fonts::font(Fonts::svnGilroyMedium, 14));
        // A span of more than one and a half line heights means the entry wrapped onto a second
        // line.
        QVERIFY2(bottom - top > metrics.height() * 3 / 2, "the entry is on one line");
        // The last ink lies inside the control, so the wrapped end is not cut off.
        QVERIFY(bottom < dropDown->height());
    }

    void radio_data()
    {
        QTest::addColumn<bool>("isSelected");
        QTest::newRow("selected") << true;
        QTest::newRow("unselected") << false;
    }

    void radio()
    {
        QFETCH(bool, isSelected);
        ControlHarness harness;
        auto *radio = shoot(QStringLiteral("radio_") + QTest::currentDataTag(),
                            new EKycRadio(isSelected, QStringLiteral("Có, tôi là công dân Hoa Kỳ"), [] {}), harness);
        const QImage image = renderAlone(*radio);
        // The left 28 columns, where the selection image is, are dropped. The most opaque pixel
        // left is then caption ink, which must be the secondary text colour.
        EKYC_COMPARE_COLOUR(strongest(image.copy(28, 0, image.width() - 28, image.height())),
                            EKycColors::secondaryText);
    }

    void labels()
    {
        ControlHarness harness;
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new EKycMediumText(QStringLiteral("Thông tin giấy tờ tùy thân"), 16, 700,
                                             QFont::StyleNormal, Qt::AlignLeft));
        auto *info = new EKycLabelInfo(QStringLiteral("Họ và tên"), QStringLiteral("NGUYỄN VĂN ĐỨC"),
                                       QColor::fromRgba(EKycColors::bodyText));
        layout->addWidget(info);
        auto *place = new EKycLabelInfoCMND(QStringLiteral("Nơi cấp"),
                                            QStringLiteral("Cục Cảnh sát quản lý hành chính về trật tự xã hội"),
                                            QColor::fromRgba(EKycColors::bodyText));
        layout->addWidget(place);
        shoot(QStringLiteral("labels"), column, harness);
        // Only the first info label is checked: its title in the hint colour and its value in body
        // text.
        const QImage image = renderAlone(*info);
        QVERIFY(drawsColour(image, EKycColors::hint));
        QVERIFY(drawsColour(image, EKycColors::bodyText));
    }

    void editText_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focused");
        QTest::newRow("hint") << QString() << QString() << true << false;
        QTest::newRow("text_note") << QString() << QStringLiteral("187654321") << true << false;
        QTest::newRow("error") << QStringLiteral("Số CMND/CCCD không hợp lệ") << QStringLiteral("18") << true << false;
        QTest::newRow("focused") << QString() << QStringLiteral("187") << true << true;
        QTest::newRow("disabled") << QString() << QStringLiteral("0912345678") << false << false;
    }

    void editText()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, focused);
        ControlHarness harness;
        // A fresh key is used for each field, and lost-focus is left empty.
        auto *field = new EKycEditText({.key = uniqueKey(),
                                        .text = text,
                                        .title = QStringLiteral("Nhập số CMND / CCCD"),
                                        .hintText = QStringLiteral("187xxxxxxx"),
                                        .errorText = error,
                                        .subTitle = QStringLiteral("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"),
                                        .maxLength = 12,
                                        .enabled = enabled,
                                        .currentTextInputType = TextInputType::Number,
                                        .callback = [](const QString &) {},
                                        .onEditTextLostFocus = {}});
        harness.place(field);
        // Focus is given before shoot, so the PNG and the checks see the focused look.
        if (focused)
            field->input()->lineEdit()->setFocus();
        shoot(QStringLiteral("edittext_") + QTest::currentDataTag(), field, harness);

        const QImage input = renderAlone(*field->input());
        // Sampled 10 pixels above the centre to hit the fill and miss the text.
        EKYC_COMPARE_COLOUR(pixelAt(input, {input.width() / 2, input.height() / 2 - 10}), EKycColors::inputFill);
        if (enabled) {
            // An enabled field's top edge is white, or red-like error when an error is set. A
            // disabled field's edge is not checked.
            EKYC_COMPARE_COLOUR(pixelAt(input, {input.width() / 2, 0}),
                                error.isEmpty() ? EKycColors::white : EKycColors::error);
        }
        if (!error.isEmpty())
            QVERIFY(drawsColour(renderAlone(*field), EKycColors::error));
        // An empty field shows the hint in the hint colour. Text in a disabled field is not colour
        // checked.
        if (text.isEmpty())
            QVERIFY(drawsColour(input, EKycColors::hint));
        else if (enabled)
            QVERIFY(drawsColour(input, EKycColors::bodyText));
    }

    void phoneNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("error") << QStringLiteral("091") << QStringLiteral("Số điện thoại không hợp lệ");
    }

    void phoneNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ControlHarness harness;
        // The fields are given in order: key, text, error, change callback and a second callback.
        auto *field = shoot(QStringLiteral("phone_") + QTest::currentDataTag(),
                            new EKycEditTextPhoneNumber({uniqueKey(), text, error, [](const QString &) {}, [] {}}),
                            harness);
        // The top-right corner stays white.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*field), {field->width() - 2, 2}), EKycColors::white);
        // The error colour appears exactly when an error text is set, so both rows check both
        // directions.
        QCOMPARE(drawsColour(renderAlone(*field), EKycColors::error), !error.isEmpty());
    }

    void stepIndicator_data()
    {
        QTest::addColumn<int>("step");
        for (int step = 1; step <= 5; ++step)
            QTest::addRow("%d", step) << step;
    }

    void stepIndicator()
    {
        QFETCH(int, step);
        ControlHarness harness;
        auto *indicator = shoot(QStringLiteral("step_indicator_%1").arg(step),
                                new EKycStepIndicator(step, [] {}), harness);
        const QImage image = renderAlone(*indicator);
        // The title, in the brand colour.
        QVERIFY(drawsColour(image.copy(0, 47, image.width(), image.height() - 47), 0xFF0055AA));
    }

    void banner()
    {
        // Only the logo URL, the brand colour and 4.0 are set; the other options stay empty.
        AppConfig::instance().setConfig(logoUrl, QStringLiteral("#0055AA"), std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, 4.0, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt);
        ControlHarness harness;
        auto *banner = new EKycBanner;
        harness.place(banner);
        // The logo arrives asynchronously from the fake network, so the check polls the event loop
        // until it is loaded.
        QTRY_VERIFY(!banner->logo().isNull());
        shoot(QStringLiteral("banner"), banner, harness);
        // The middle of the banner at y = 40 is expected in the brand colour.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*banner), {banner->width() / 2, 40}), 0xFF0055AA);
    }

    void dashedSeperator()
    {
        ControlHarness harness;
        // Thickness 1, in a light grey.
        auto *line = shoot(QStringLiteral("dashed_seperator"), new EKycDashedSeperator(1, QColor(0xFFDFE2E3)), harness);
        // Sampled at x = 2 on the top row, inside the first dash.
        EKYC_COMPARE_COLOUR(pixelAt(renderAlone(*line), {2, 0}), 0xFFDFE2E3);
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
