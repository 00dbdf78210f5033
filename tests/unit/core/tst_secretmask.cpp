#include "core/SecretMask.h"

#include <QtTest>

using namespace ekyc;

class TestSecretMask final : public QObject
{
    Q_OBJECT

private slots:
    void value()
    {
        QCOMPARE(SecretMask::value("abc"), QStringLiteral("***"));
        QCOMPARE(SecretMask::value(""), QString());
    }

    void jsonMembers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("string") << "{\"jwt\": \"a.b.c\", \"x\": \"y\"}" << "{\"jwt\": \"***\", \"x\": \"y\"}";
        QTest::newRow("escaped quote inside") << "{\"jwt\":\"a\\\"b\", \"x\": 1}" << "{\"jwt\":\"***\", \"x\": 1}";
        QTest::newRow("every occurrence") << "[{\"jwt\": \"1\"}, {\"jwt\": \"2\"}]" << "[{\"jwt\": \"***\"}, {\"jwt\": \"***\"}]";
        QTest::newRow("number") << "{\"otp\": 123456}" << "{\"otp\": \"***\"}";
        QTest::newRow("null kept") << "{\"jwt\": null}" << "{\"jwt\": null}";
        QTest::newRow("empty kept") << "{\"jwt\": \"\"}" << "{\"jwt\": \"\"}";
        QTest::newRow("key written with escapes") << "{\"j\\u0077t\": \"a.b.c\", \"\\u006ftp\": 1}" << "{\"j\\u0077t\": \"***\", \"\\u006ftp\": \"***\"}";
        QTest::newRow("nested members") << "{\"data\": {\"items\": [{\"jwt\": \"x\"}], \"jwt\": {\"a\": \"b\"}}}"
                                        << "{\"data\": {\"items\": [{\"jwt\": \"***\"}], \"jwt\": \"***\"}}";
        QTest::newRow("key text inside a string is no key")
            << "{\"note\": \"\\\"jwt\\\": \\\"x\\\"\", \"jwt\" : \"y\"}" << "{\"note\": \"\\\"jwt\\\": \\\"x\\\"\", \"jwt\" : \"***\"}";
        QTest::newRow("a long secret") << "{\"jwt\": \"" + QString(30000, u'a') + "\"}" << "{\"jwt\": \"***\"}";
        // What cannot be read cannot be masked: nothing of it is shown.
        QTest::newRow("unterminated") << "{\"jwt\": \"abc" << "(not shown: 12 characters that are not JSON)";
        QTest::newRow("HTML page") << "<html>jwt</html>" << "(not shown: 16 characters that are not JSON)";
        QTest::newRow("trailing text") << "{\"jwt\": \"a\"} x" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("bad escape") << "{\"jwt\": \"a\\q\"}" << "(not shown: 14 characters that are not JSON)";
        QTest::newRow("nested too deep") << "{\"jwt\": \"a\", \"x\": " + QString(64, u'[') + QString(64, u']') + "}"
                                         << "(not shown: 147 characters that are not JSON)";
        QTest::newRow("empty text") << "" << "";
        QTest::newRow("other keys untouched") << "{\"jwtx\": \"a\", \"xjwt\": \"b\"}" << "{\"jwtx\": \"a\", \"xjwt\": \"b\"}";
    }
    void jsonMembers()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::jsonMembers(text, {"jwt", "otp"}), masked);
    }
};

QTEST_APPLESS_MAIN(TestSecretMask)
#include "tst_secretmask.moc"
