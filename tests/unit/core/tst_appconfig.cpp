/*
 * Unit tests for the AppConfig singleton. They check its camera presets per platform, how getColor
 * parses the stored colour text, and which logo addresses setConfig keeps. They also check that
 * setConfig and setConfigKro replace fields rather than merge them, and what each call prints.
 * Console output goes to a sink that init points at the printed list and cleanup clears, so tests
 * can compare output line by line. The singleton keeps its state between test functions, so each
 * test first sets the fields it reads through setConfig.
 */
#include "core/AppConfig.h"
#include "core/Settings.h"
#include "platform/Console.h"
#include "platform/Platform.h"

#include <QtTest>

using namespace ekyc;

class TestAppConfig final : public QObject
{
    Q_OBJECT

private:
    // Lines sent to Console since init or the last explicit clear; setConfig itself prints a block
    // of lines here, as dumpMasksTokens shows.
    QStringList printed;

    // Calls setConfig with only the colour, the second argument, set and every other field null.
    static void setColor(const AppConfig::Text &color)
    {
        AppConfig::instance().setConfig({}, color, {}, {}, {}, {}, {}, {}, {}, {}, {});
    }

private slots:
    void init()
    {
        printed.clear();
        // Replaces any earlier sink; cleanup resets it with an empty function.
        Console::setSink([this](const QString &line) { printed << line; });
    }
    void cleanup() { Console::setSink({}); }

    // instance returns a reference to the same object on every call.
    void singleInstance() { QCOMPARE(&AppConfig::instance(), &AppConfig::instance()); }

    void cameraPresets_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<ResolutionPreset>("idCard");
        QTest::addColumn<ResolutionPreset>("liveness");
        // The ID-card camera expects VeryHigh on iOS and when the platform is undetermined but
        // High on Android; liveness expects High in every row.
        QTest::newRow("iOS") << Platform::IOS << ResolutionPreset::VeryHigh << ResolutionPreset::High;
        QTest::newRow("Android") << Platform::Android << ResolutionPreset::High << ResolutionPreset::High;
        QTest::newRow("undetermined") << Platform::Undetermined << ResolutionPreset::VeryHigh << ResolutionPreset::High;
    }
    void cameraPresets()
    {
        QFETCH(Platform::Os, os);
        QFETCH(ResolutionPreset, idCard);
        QFETCH(ResolutionPreset, liveness);
        // The platform is restored before any QCOMPARE, because a failing QCOMPARE returns from
        // the function at once and would leave the overridden platform for the tests that follow.
        const Platform::Os previous = Platform::current();
        Platform::set(os);
        const CameraDescription back{QStringLiteral("0"), CameraLensDirection::back, 90};
        const CameraControllerSettings card = AppConfig::getCameraController(back);
        const CameraControllerSettings face = AppConfig::getCameraControllerLiveness(back);
        Platform::set(previous);
        QCOMPARE(card.preset, idCard);
        QCOMPARE(face.preset, liveness);
        // The card settings keep the camera description passed in, checked here by its name.
        QCOMPARE(card.description.name, back.name);
        QVERIFY(!card.enableAudio);
        QVERIFY(!face.enableAudio);
    }

    void getColor_data()
    {
        QTest::addColumn<AppConfig::Text>("color");
        QTest::addColumn<QRgb>("expected");
        QTest::addColumn<bool>("printsError");

        // After every '#' is stripped, only six or eight hex digits give a colour: six get alpha
        // FF, eight take alpha from the first pair. Three or seven digits and empty text fall back
        // to defaultColor silently, while a valid length holding a non-hex character also prints
        // one error.
        const QRgb green = AppConfig::defaultColor;
        QTest::newRow("null") << AppConfig::Text{} << green << false;
        QTest::newRow("hash and six digits") << AppConfig::Text{"#4CAF50"} << QRgb(0xFF4CAF50) << false;
        QTest::newRow("six digits, lower case") << AppConfig::Text{"1a2b3c"} << QRgb(0xFF1A2B3C) << false;
        QTest::newRow("eight digits, alpha first") << AppConfig::Text{"#80123456"} << QRgb(0x80123456) << false;
        QTest::newRow("every hash removed") << AppConfig::Text{"#12#34#56"} << QRgb(0xFF123456) << false;
        QTest::newRow("three digits") << AppConfig::Text{"#abc"} << green << false;
        QTest::newRow("empty") << AppConfig::Text{""} << green << false;
        QTest::newRow("seven digits") << AppConfig::Text{"1234567"} << green << false;
        QTest::newRow("not a hex digit") << AppConfig::Text{"12345G"} << green << true;
        QTest::newRow("0x prefix") << AppConfig::Text{"0x1234"} << green << true;
        QTest::newRow("plus sign") << AppConfig::Text{"+F4CAF50"} << green << true;
        QTest::newRow("blank") << AppConfig::Text{" 4CAF5"} << green << true;
    }
    void getColor()
    {
        QFETCH(AppConfig::Text, color);
        QFETCH(QRgb, expected);
        QFETCH(bool, printsError);

        setColor(color);
        // setColor has already printed its SET-CONFIG block, so the list is cleared to count only
        // what getColor prints.
        printed.clear();
        QCOMPARE(AppConfig::instance().getColor().rgba(), expected);
        QCOMPARE(printed.size(), printsError ? 1 : 0);
        if (printsError)
            QVERIFY(printed.first().contains(QLatin1String("radix-16")));
    }

    void logo_data()
    {
        QTest::addColumn<AppConfig::Text>("logo");
        QTest::addColumn<QString>("stored");

        const QString defaultLogo = Settings::current().defaultLogoUrl;
        QTest::newRow("null") << AppConfig::Text{} << defaultLogo;
        QTest::newRow("empty") << AppConfig::Text{""} << defaultLogo;
        QTest::newRow("no scheme") << AppConfig::Text{"www.partner.vn/logo.png"} << defaultLogo;
        QTest::newRow("upper-case scheme") << AppConfig::Text{"HTTPS://partner.vn/logo.png"} << defaultLogo;
        QTest::newRow("http") << AppConfig::Text{"http://partner.vn/logo.png"} << "http://partner.vn/logo.png";
        QTest::newRow("https") << AppConfig::Text{"https://partner.vn/logo.png"} << "https://partner.vn/logo.png";
    }
    void logo()
    {
        QFETCH(AppConfig::Text, logo);
        QFETCH(QString, stored);
        AppConfig::instance().setConfig(logo, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        QCOMPARE(AppConfig::instance().logo(), AppConfig::Text{stored});
    }

    void setConfigOverwritesEveryField()
    {
        auto &config = AppConfig::instance();
        // Argument order, as the checks and the dump below confirm: logo, color, deviceType,
        // partnerCode, referralCode, campaignId, logoRatio, kroUrl, kroTokenKey, kroXCsrfToken,
        // env.
        config.setConfig("https://l", "#000000", "TABLET", "P1", "R1", "C1", 1.5, "https://kro/", "tk", "xs", "dev");
        QCOMPARE(config.partnerCode(), AppConfig::Text{"P1"});
        QCOMPARE(config.logoRatio(), std::optional<double>{1.5});
        QCOMPARE(config.env(), AppConfig::Text{"dev"});
        QCOMPARE(config.kroUrl(), AppConfig::Text{"https://kro/"});

        // A call with every argument null clears each field instead of keeping the earlier values;
        // logo is not checked because a null logo is stored as the default URL.
        config.setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        QCOMPARE(config.partnerCode(), std::nullopt);
        QCOMPARE(config.color(), std::nullopt);
        QCOMPARE(config.deviceType(), std::nullopt);
        QCOMPARE(config.referralCode(), std::nullopt);
        QCOMPARE(config.campaignId(), std::nullopt);
        QCOMPARE(config.logoRatio(), std::nullopt);
        QCOMPARE(config.env(), std::nullopt);
        QCOMPARE(config.kroUrl(), std::nullopt);
        QCOMPARE(config.kroTokenKey(), std::nullopt);
        QCOMPARE(config.kroXCsrfToken(), std::nullopt);
    }

    void setConfigKroChangesOnlyBackOffice()
    {
        auto &config = AppConfig::instance();
        config.setConfig("https://l", "#000000", "TABLET", "P1", "R1", "C1", 2.0, "https://kro/", "tk", "xs", "pilot");
        // setConfigKro replaces all three back-office fields, so the null token key clears the
        // earlier "tk", while every field set by setConfig stays as it was.
        config.setConfigKro("https://kro2/", {}, "xs2");
        QCOMPARE(config.kroUrl(), AppConfig::Text{"https://kro2/"});
        QCOMPARE(config.kroTokenKey(), std::nullopt);
        QCOMPARE(config.kroXCsrfToken(), AppConfig::Text{"xs2"});
        QCOMPARE(config.logo(), AppConfig::Text{"https://l"});
        QCOMPARE(config.color(), AppConfig::Text{"#000000"});
        QCOMPARE(config.deviceType(), AppConfig::Text{"TABLET"});
        QCOMPARE(config.partnerCode(), AppConfig::Text{"P1"});
        QCOMPARE(config.referralCode(), AppConfig::Text{"R1"});
        QCOMPARE(config.campaignId(), AppConfig::Text{"C1"});
        QCOMPARE(config.logoRatio(), std::optional<double>{2.0});
        QCOMPARE(config.env(), AppConfig::Text{"pilot"});
    }

    // The host's logo address may carry the customer's data in its path and query: it prints by its
    // scheme and host only.
    void dumpShowsTheLogosSchemeAndHostOnly_data()
    {
        // Each row pairs a stored logo with the second printed line, which shows only scheme, host
        // and any port; with no host the value prints as ***.
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("line");
        QTest::newRow("the customer in its path and query")
            << "https://cdn.partner.vn/kh/0976543120/logo.png?sig=a1b2c3&code=038190007766&type=TR%E1%BB%8ANH%20TH%E1%BB%8A%20MAI%20ANH"
            << "    _logo = https://cdn.partner.vn;";
        QTest::newRow("a value without a name") << "https://cdn.partner.vn/logo.png?0976543120"
                                                << "    _logo = https://cdn.partner.vn;";
        QTest::newRow("no query") << "https://cdn.partner.vn/logo.png" << "    _logo = https://cdn.partner.vn;";
        QTest::newRow("a port") << "http://127.0.0.1:8080/0976543120.png" << "    _logo = http://127.0.0.1:8080;";
        QTest::newRow("no host") << "http:0976543120" << "    _logo = ***;";
    }
    void dumpShowsTheLogosSchemeAndHostOnly()
    {
        QFETCH(QString, logo);
        QFETCH(QString, line);
        AppConfig::instance().setConfig(logo, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        // Index 1 is the _logo line after the SET-CONFIG header; value() yields an empty string if
        // fewer lines were printed, so a short printout fails the comparison instead of crashing.
        QCOMPARE(printed.value(1), line);
        // Masking affects only the printout: the full address is still stored.
        QCOMPARE(AppConfig::instance().logo(), AppConfig::Text{logo});
    }

    void dumpMasksTokens()
    {
        Settings settings = Settings::builtIn();
        settings.defaultLogoUrl = QStringLiteral("https://www.bank.example/images/logo.png");
        // A known default logo is installed because the null logo argument falls back to it; the
        // built-in settings are restored before any QCOMPARE so a failure cannot leave them
        // changed.
        Settings::set(settings);
        AppConfig::instance().setConfig({}, "#4CAF50", {}, "P1", "DAO-12345", "", 2.0, "https://kro/", "token-key-1",
                                        "csrf-1", "dev");
        Settings::set(Settings::builtIn());
        // Null fields print as null, the empty campaign id prints empty, the ratio prints as 2.0,
        // and referral code, token key and CSRF token print as ***; the block ends with two
        // whitespace-only lines.
        const QStringList expected = {
            "SET-CONFIG",
            "    _logo = https://www.bank.example;",
            "    _color = #4CAF50;",
            "    _deviceType = null;",
            "    _partnerCode = P1;",
            "    _referralCode = ***;",
            "    _campaignId = ;",
            "    _logoRatio = 2.0;",
            "    _env = dev;",
            "    _kroUrl = https://kro/;",
            "    _kroTokenKey = ***;",
            "    _kroXCsrfToken = ***;",
            "   ",
            "    ",
        };
        QCOMPARE(printed, expected);

        printed.clear();
        AppConfig::instance().setConfigKro({}, "token-key-2", "");
        // setConfigKro prints only its three fields and one closing line, and the empty CSRF token
        // prints empty rather than masked.
        const QStringList expectedKro = {
            "SET-CONFIG",
            "    _kroUrl = null;",
            "    _kroTokenKey = ***;",
            "    _kroXCsrfToken = ;",
            "    ",
        };
        QCOMPARE(printed, expectedKro);
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
