/*
 * Tests how FinishResponseModel decodes a finish answer and writes it back as text. decode parses
 * the body with JsonReader and passes it to fromJson, which throws DecodeError when the shape is
 * wrong: "path" must be a string (empty is allowed), "data" must be an object with string members,
 * and nulls are accepted. toJsonString writes six outer members in a fixed order, with "data" as a
 * string holding the inner object's own JSON text. The inner text always has the same 21 members,
 * empty when absent, and unknown members are dropped. Escaping cases check the inner text's
 * escapes and how the outer text escapes them again.
 */
#include "api/models/JsonReader.h"
#include "api/models/response/FinishResponseModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ekyc;

namespace {

// Any DecodeError from either step reaches the caller.
FinishResponseModel decode(const QByteArray &body)
{
    return FinishResponseModel::fromJson(JsonReader::parseObject(body));
}

// The inner text when "data" is absent: all 21 members, in their fixed order, as empty strings.
const QString emptyInner = QStringLiteral(
    R"({"code":"","message":"","status":"","cif":"","accountNumber":"","debitCardNumber":"","kroUserName":"",)"
    R"("kroReason":"","fee":"","registerFATCAStatus":"","updateCifStatus":"","kroStatus":"","van":"","holdStatus":"",)"
    R"("timeOfHolding":"","accountNumberTransactionId":"","sessionId":"","fullName":"","cardName":"","addressBranch":"",)"
    R"("addressReceiveCard":""})");

} // namespace

class TestFinishResponseModel final : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data();
    void decoding();
    void resultTextWithoutData();
    void resultTextKeepsOnlyKnownMembers();
    void escaping_data();
    void escaping();
};

void TestFinishResponseModel::decoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");

    QTest::newRow("no path") << QByteArray(R"({"status":"SUCCESS","data":{}})") << false;
    QTest::newRow("null path") << QByteArray(R"({"path":null})") << false;
    QTest::newRow("numeric path") << QByteArray(R"({"path":1})") << false;
    QTest::newRow("empty path") << QByteArray(R"({"path":""})") << true;
    // A number where a string is expected fails, even for a numeric-looking fee.
    QTest::newRow("fee as number") << QByteArray(R"({"path":"","data":{"fee":10000}})") << false;
    QTest::newRow("data as list") << QByteArray(R"({"path":"","data":[]})") << false;
    // Nulls decode, both at the top and inside data.
    QTest::newRow("null values") << QByteArray(R"({"path":"","status":null,"data":{"cif":null}})") << true;
}

void TestFinishResponseModel::decoding()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    // Only a DecodeError clears ok; any other exception escapes and fails the test.
    bool ok = true;
    try {
        decode(body);
    } catch (const DecodeError &) {
        ok = false;
    }
    QCOMPARE(ok, decodes);
}

void TestFinishResponseModel::resultTextWithoutData()
{
    const FinishResponseModel m = decode(R"({"status":"SUCCESS","code":"00","message":"ok","path":"/p","requestId":"r"})");
    const QString text = m.toJsonString();
    // Outer order is status, code, message, path, requestId, and then data.
    QCOMPARE(text.section(QStringLiteral(",\"data\":"), 0, 0),
             QStringLiteral(R"({"status":"SUCCESS","code":"00","message":"ok","path":"/p","requestId":"r")"));

    // A host parses the outer text and then the string under "data".
    const QJsonObject outer = QJsonDocument::fromJson(text.toUtf8()).object();
    QCOMPARE(outer.size(), 6);
    // "data" is a string holding emptyInner, not a nested object.
    QCOMPARE(outer.value(u"data").toString(), emptyInner);
    QCOMPARE(QJsonDocument::fromJson(outer.value(u"data").toString().toUtf8()).object().size(), 21);
}

void TestFinishResponseModel::resultTextKeepsOnlyKnownMembers()
{
    // "extra" at the top and "unknown" inside data have no member to land in.
    const FinishResponseModel m = decode(
        R"({"status":"SUCCESS","path":"","extra":"x","data":{"accountNumber":"686868","fee":"0","fullName":"Nguyễn Văn A","unknown":"u"}})");
    // Known values land in their fixed slots; every other member stays "".
    QCOMPARE(m.data.toJsonString(),
             QString(emptyInner)
                 .replace(QStringLiteral(R"("accountNumber":"")"), QStringLiteral(R"("accountNumber":"686868")"))
                 .replace(QStringLiteral(R"("fee":"")"), QStringLiteral(R"("fee":"0")"))
                 .replace(QStringLiteral(R"("fullName":"")"), QStringLiteral(R"("fullName":"Nguyễn Văn A")")));
    const QJsonObject outer = QJsonDocument::fromJson(m.toJsonString().toUtf8()).object();
    QCOMPARE(outer.keys().size(), 6);
    QVERIFY(!outer.contains(u"extra"));
}

void TestFinishResponseModel::escaping_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("outer");

    // The inner text escapes the quote once; the outer text escapes that text again, so \" becomes
    // \\\".
    QTest::newRow("quotation mark") << QStringLiteral("A \"B\"") << QStringLiteral(R"(A \"B\")")
                                    << QStringLiteral(R"(A \\\"B\\\")");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral(R"(a\\b)") << QStringLiteral(R"(a\\\\b)");
    QTest::newRow("Vietnamese and slash") << QStringLiteral("Đặng Thị Ế/x") << QStringLiteral("Đặng Thị Ế/x")
                                          << QStringLiteral("Đặng Thị Ế/x");
    QTest::newRow("control characters") << QStringLiteral("\b\t\n\f\r\x01\x1f") << QStringLiteral(R"(\b\t\n\f\r\u0001\u001f)")
                                        << QStringLiteral(R"(\\b\\t\\n\\f\\r\\u0001\\u001f)");
    // A lone surrogate is written as an escape, while a valid pair is kept as is.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QStringLiteral(R"(\ud800x)")
                                    << QStringLiteral(R"(\\ud800x)");
    QTest::newRow("surrogate pair kept") << QStringLiteral("😀") << QStringLiteral("😀") << QStringLiteral("😀");
}

void TestFinishResponseModel::escaping()
{
    QFETCH(QString, fullName);
    QFETCH(QString, inner);
    QFETCH(QString, outer);

    FinishResponseModel m = decode(R"({"path":""})");
    m.data.fullName = fullName;
    // A "," follows because fullName is not the last member.
    QVERIFY(m.data.toJsonString().contains(QStringLiteral(R"("fullName":")") + inner + QStringLiteral(R"(",)")));
    QVERIFY(m.toJsonString().contains(QStringLiteral(R"(\"fullName\":\")") + outer + QStringLiteral(R"(\",)")));
}

QTEST_APPLESS_MAIN(TestFinishResponseModel)
#include "tst_finishresponsemodel.moc"
