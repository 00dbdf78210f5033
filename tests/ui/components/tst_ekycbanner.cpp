/*
 * Checks EKycBanner's height and logo drawing. setLogo puts the logo URL and aspect ratio into
 * AppConfig, and a FakeNetwork installed on NetworkImage once serves a 600 × 150 red PNG for
 * logoUrl and refuses brokenUrl. The banner works out its height from screen width and ratio when
 * it is built or configured, not when it is resized. The image cache and the request counter are
 * shared across tests, so each test compares request counts with a value read at its start.
 */
#include "ControlHarness.h"
#include "FakeNetwork.h"

#include "components/EKycBanner.h"
#include "components/NetworkImage.h"
#include "core/Settings.h"

#include <QBuffer>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Passes the logo as the first and the ratio as the seventh AppConfig argument, and std::nullopt
// for the others.
void setLogo(const std::optional<QString> &logo, std::optional<double> ratio)
{
    AppConfig::instance().setConfig(logo, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, ratio, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt);
}

const QString logoUrl = QStringLiteral("https://partner.example/logo.png");
const QString brokenUrl = QStringLiteral("https://partner.example/missing.png");

} // namespace

class TestEKycBanner final : public QObject
{
    Q_OBJECT

    FakeNetwork network;

private slots:
    void initTestCase()
    {
        network.bodies.insert(QUrl(logoUrl), pngOf({600, 150}, Qt::red));
        NetworkImage::setNetworkAccessManager(&network);
    }

    void heightFromScreenAndRatio_data()
    {
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::addColumn<double>("height");
        // Zero and negative ratios give the same 133 as no ratio, while ratio 4 on a 375-wide
        // screen gives 101.75.
        QTest::newRow("4") << std::optional<double>(4) << 101.75;
        QTest::newRow("absent") << std::optional<double>() << 133.0;
        QTest::newRow("0") << std::optional<double>(0) << 133.0;
        QTest::newRow("negative") << std::optional<double>(-2) << 133.0;
    }

    void heightFromScreenAndRatio()
    {
        QFETCH(std::optional<double>, ratio);
        QFETCH(double, height);
        // The static calculation and a built banner must agree for the same ratio.
        QCOMPARE(EKycBanner::heightFor(375, ratio), height);

        setLogo(logoUrl, ratio);
        ControlHarness harness;
        auto *banner = harness.place(new EKycBanner);
        QCOMPARE(banner->bannerHeight(), height);
    }

    void noLogoTakesNoRoom()
    {
        // Clears the default logo, so a missing configured logo leaves nothing to show; the
        // built-in settings are put back at the end.
        Settings settings = Settings::current();
        settings.defaultLogoUrl.clear();
        Settings::set(settings);
        setLogo(std::nullopt, 4);
        ControlHarness harness;
        auto *banner = harness.place(new EKycBanner);
        QCOMPARE(banner->bannerHeight(), 0.0);
        QCOMPARE(banner->height(), 0);
        Settings::set(Settings::builtIn());
    }

    void logoIsDrawnScaledDownAndCentred()
    {
        setLogo(logoUrl, 4);
        ControlHarness harness;
        auto *banner = harness.place(new EKycBanner);
        QTRY_VERIFY(!banner->logo().isNull());
        // 600 × 150 into 343 × 93.75: 343 × 85.75, centred above the 8 of padding.
        const QImage image = renderAlone(*banner);
        // The centre shows the red logo, while the top row and the bottom padding stay
        // transparent.
        EKYC_COMPARE_COLOUR(pixelAt(image, {banner->width() / 2, 47}), 0xFFFF0000);
        EKYC_COMPARE_COLOUR(pixelAt(image, {banner->width() / 2, 2}), 0x00000000);
        EKYC_COMPARE_COLOUR(pixelAt(image, {banner->width() / 2, banner->height() - 3}), 0x00000000);

        // A later screen build uses the cached picture.
        const int requests = network.requests;
        // A second banner, configured directly, has the logo at once without a new request.
        EKycBanner again;
        harness.column->addWidget(&again);
        again.configure();
        QVERIFY(!again.logo().isNull());
        QCOMPARE(network.requests, requests);
    }

    void loadsWhileThePictureIsOnItsWayShareOneRequest()
    {
        // Clearing the cache forces the first configure to fetch the logo.
        NetworkImage::clearCache();
        setLogo(logoUrl, 4);
        const int requests = network.requests;
        ControlHarness harness;
        EKycBanner first;
        EKycBanner second;
        harness.column->addWidget(&first);
        harness.column->addWidget(&second);
        first.configure();
        second.configure();
        // Two configures issued while the picture is still loading produce only one request.
        QCOMPARE(network.requests, requests + 1);
        QTRY_VERIFY(!first.logo().isNull());
        QTRY_VERIFY(!second.logo().isNull());
    }

    void failedLogoLeavesTheBoxEmpty()
    {
        setLogo(brokenUrl, 4);
        const int requests = network.requests;
        ControlHarness harness;
        auto *banner = harness.place(new EKycBanner);
        // The broken URL is requested once.
        QCOMPARE(network.requests, requests + 1);
        QTest::qWait(20); // the refusal arrives on the next turn of the loop
        QVERIFY(banner->logo().isNull());
        // A failed logo still keeps the height worked out from the ratio.
        QCOMPARE(banner->bannerHeight(), 101.75);
        const QImage image = renderAlone(*banner);
        // Nothing is drawn where the logo would be.
        EKYC_COMPARE_COLOUR(pixelAt(image, {banner->width() / 2, 47}), 0x00000000);
    }

    void heightIsWorkedOutAgainOnEachScreenBuild()
    {
        setLogo(logoUrl, 4);
        ControlHarness harness;
        auto *banner = harness.place(new EKycBanner);
        QCOMPARE(banner->bannerHeight(), 101.75);
        setLogo(logoUrl, 5);
        harness.window->resize(400, 200);
        // The resize alone does not pick up the new ratio.
        QCOMPARE(banner->bannerHeight(), 101.75); // a repaint keeps the first height
        banner->configure();
        // configure works out the height again with ratio 5.
        QCOMPARE(banner->bannerHeight(), 88.0);
    }
};

QTEST_MAIN(TestEKycBanner)
#include "tst_ekycbanner.moc"
