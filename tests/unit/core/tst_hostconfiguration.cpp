/*
 * Checks the reading of the host's JSON configuration into optional fields, and the rejections
 * that throw HostConfigurationError. Text keys read as present, null or absent. logo_ratio is the
 * one numeric key and falls back to 1.0 for any present value that is not a number.
 * backOfficeFromJsonText reads only the kro_ keys. maskedForConsole rewrites the raw text so that
 * only the settings the module reads stay readable.
 */
#include "core/HostConfiguration.h"

#include <QtTest>

using namespace ekyc;

class TestHostConfiguration final : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryKey()
    {
        const auto config = HostConfiguration::fromJsonText(QStringLiteral(
            "{\"partner_code\": \"P1\", \"color\": \"#112233\", \"device_type\": \"PHONE\", \"logo\": \"https://l/x.png\","
                "\"referral_code\": \"R1\", \"campaign_id\": \"C1\", \"logo_ratio\": 1.5, \"env\": \"dev\", \"screen_id\": \"/step_two\","
                "\"kro_url\": \"https://kro/\", \"kro_token_key\": \"tk\", \"kro_xcsrf_token\": \"xs\", \"other\": [1, 2]}"));
        QCOMPARE(config.partnerCode, HostConfiguration::Text{"P1"});
        QCOMPARE(config.color, HostConfiguration::Text{"#112233"});
        QCOMPARE(config.deviceType, HostConfiguration::Text{"PHONE"});
        QCOMPARE(config.logo, HostConfiguration::Text{"https://l/x.png"});
        QCOMPARE(config.referralCode, HostConfiguration::Text{"R1"});
        QCOMPARE(config.campaignId, HostConfiguration::Text{"C1"});
        QCOMPARE(config.logoRatio, std::optional<double>{1.5});
        QCOMPARE(config.env, HostConfiguration::Text{"dev"});
        QCOMPARE(config.screenId, HostConfiguration::Text{"/step_two"});
        QCOMPARE(config.kroUrl, HostConfiguration::Text{"https://kro/"});
        QCOMPARE(config.kroTokenKey, HostConfiguration::Text{"tk"});
        QCOMPARE(config.kroXCsrfToken, HostConfiguration::Text{"xs"});
    }

    void nullAndAbsentKeysReadAsNull()
    {
        const auto config = HostConfiguration::fromJsonText(
            QStringLiteral("{\"partner_code\": null, \"logo_ratio\": null, \"screen_id\": \"\"}"));
        // null and a missing key both give std::nullopt, while an empty string stays a present,
        // empty text.
        QCOMPARE(config.partnerCode, std::nullopt);
        QCOMPARE(config.logoRatio, std::nullopt);
        QCOMPARE(config.color, std::nullopt);
        QCOMPARE(config.kroTokenKey, std::nullopt);
        QCOMPARE(config.screenId, HostConfiguration::Text{""});
    }

    void logoRatio_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::newRow("fraction") << "{\"logo_ratio\": 1.5}" << std::optional<double>{1.5};
        // An integer converts to its double value, so 2 reads as 2.0 and -3 as -3.0.
        QTest::newRow("integer") << "{\"logo_ratio\": 2}" << std::optional<double>{2.0};
        QTest::newRow("negative integer") << "{\"logo_ratio\": -3}" << std::optional<double>{-3.0};
        // Any present value that is not a JSON number, a numeric string included, reads as 1.0;
        // only null or absence gives no value.
        QTest::newRow("number as string") << "{\"logo_ratio\": \"3\"}" << std::optional<double>{1.0};
        QTest::newRow("boolean") << "{\"logo_ratio\": true}" << std::optional<double>{1.0};
        QTest::newRow("object") << "{\"logo_ratio\": {}}" << std::optional<double>{1.0};
        QTest::newRow("array") << "{\"logo_ratio\": [2]}" << std::optional<double>{1.0};
        QTest::newRow("null") << "{\"logo_ratio\": null}" << std::optional<double>{};
        QTest::newRow("absent") << "{}" << std::optional<double>{};
    }
    void logoRatio()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<double>, ratio);
        QCOMPARE(HostConfiguration::fromJsonText(json).logoRatio, ratio);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << "";
        QTest::newRow("not JSON") << "partner_code=P1";
        QTest::newRow("array") << "[{\"partner_code\": \"P1\"}]";
        QTest::newRow("string") << "\"config\"";
        // A text key holding anything but a string or null throws, instead of being read as
        // absent.
        QTest::newRow("number for a text key") << "{\"partner_code\": 12}";
        QTest::newRow("boolean for a text key") << "{\"env\": false}";
        QTest::newRow("object for screen_id") << "{\"screen_id\": {}}";
        QTest::newRow("number for a token") << "{\"kro_token_key\": 5}";
        // 20,000 nested brackets must be refused with HostConfigurationError like any other bad
        // input, even though the member holding them is not one the reader uses.
        QTest::newRow("nested 20,000 deep") << "{\"partner_code\": \"P1\", \"extra\": " + QString(20000, u'[')
                                                  + QString(20000, u']') + "}";
    }
    void rejects()
    {
        QFETCH(QString, text);
        // Each row must throw exactly HostConfigurationError; any other exception type fails the
        // test.
        QVERIFY_THROWS_EXCEPTION(HostConfigurationError, HostConfiguration::fromJsonText(text));
    }

    // The capture-only service reads the back-office keys alone: other keys may hold anything.
    void backOfficeKeysAlone()
    {
        const auto config = HostConfiguration::backOfficeFromJsonText(QStringLiteral(
            "{\"kro_url\": \"https://kro/\", \"kro_token_key\": \"tk\", \"kro_xcsrf_token\": null, \"logo\": 5}"));
        QCOMPARE(config.kroUrl, HostConfiguration::Text{"https://kro/"});
        QCOMPARE(config.kroTokenKey, HostConfiguration::Text{"tk"});
        QCOMPARE(config.kroXCsrfToken, std::nullopt);
        QCOMPARE(config.logo, std::nullopt);
        // The keys it does read are still type-checked, and text that is not an object still
        // throws.
        QVERIFY_THROWS_EXCEPTION(HostConfigurationError,
                                 HostConfiguration::backOfficeFromJsonText(QStringLiteral("{\"kro_url\": 1}")));
        QVERIFY_THROWS_EXCEPTION(HostConfigurationError, HostConfiguration::backOfficeFromJsonText(QStringLiteral("[]")));
    }

    void errorTextNeverQuotesTheInput()
    {
        try {
            // The text ends inside a string, so parsing fails, and the error message must not echo
            // the token it was reading.
            HostConfiguration::fromJsonText(QStringLiteral("{\"kro_token_key\": \"secret-token"));
            QFAIL("unterminated text was accepted");
        } catch (const HostConfigurationError &error) {
            QVERIFY(!QString::fromUtf8(error.what()).contains(QLatin1String("secret-token")));
        }
    }

    // The tokens and what the module does not read (a host may hand more, the customer's phone say)
    // are masked; the settings it reads stay readable, the logo's address by its scheme and host only
    // (its path and query may carry the customer's data).
    void maskedForConsole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        // Masking works on the raw text: the missing blank after kro_xcsrf_token, 4.0 and null are
        // kept exactly as written, and the escaped quote inside the token does not end its masking
        // early.
        QTest::newRow("tokens and members the module does not read")
            << "{\"partner_code\": \"P1\", \"kro_token_key\": \"tk\\\"1\", \"kro_xcsrf_token\":\"xs\", \"env\": \"dev\", "
               "\"logo_ratio\": 4.0, \"logo\": null, \"referral_code\": \"DAO-12345\", \"phone\": \"0912345678\", "
               "\"customer\": {\"pid\": \"001099012345\"}}"
            << "{\"partner_code\": \"P1\", \"kro_token_key\": \"***\", \"kro_xcsrf_token\":\"***\", \"env\": \"dev\", "
               "\"logo_ratio\": 4.0, \"logo\": null, \"referral_code\": \"***\", \"phone\": \"***\", "
               "\"customer\": {\"pid\": \"***\"}}";
        QTest::newRow("the logo's path and query")
            << R"({"logo": "https://cdn.partner.vn/kh/0976543120/logo.png?code=038190007766&type=TR%E1%BB%8ANH", "partner_code": "P1"})"
            << R"({"logo": "https://cdn.partner.vn", "partner_code": "P1"})";
        QTest::newRow("a logo without a query") << R"({"logo": "https://cdn.partner.vn/logo.png"})"
                                                << R"({"logo": "https://cdn.partner.vn"})";
        // With a name written twice, a reader may keep either copy, so both are masked, even the
        // one that looks like a normal setting.
        QTest::newRow("a setting written twice")
            << R"({"env": "038190007766", "env": "dev", "partner_code": "P1"})"
            << R"({"env": "***", "env": "***", "partner_code": "P1"})";
        // A logo that is not a string cannot be cut down to its origin, so what it holds is
        // masked.
        QTest::newRow("a logo that is no text") << R"({"logo": ["https://cdn.partner.vn/logo.png?phone=0387654219"]})"
                                                << R"({"logo": ["***"]})";
        // Setting names count only at the top level; below it, a member with the same name is
        // masked.
        QTest::newRow("a setting's name below the top")
            << R"({"customer": {"partner_code": "PHẠM THỊ HỒNG NHUNG"}})" << R"({"customer": {"partner_code": "***"}})";
    }
    void maskedForConsole()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(HostConfiguration::maskedForConsole(text), printed);
    }
};

// No application object is created; reading and masking need no event loop.
QTEST_APPLESS_MAIN(TestHostConfiguration)
#include "tst_hostconfiguration.moc"
