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
        QTest::newRow("unterminated") << "{\"jwt\": \"abc" << "{\"jwt\": \"***\"";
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
