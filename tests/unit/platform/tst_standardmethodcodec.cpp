/*
 * Checks the StandardMethodCodec framing around StandardMessageCodec values. A method call is the
 * method name string followed by its argument value. A success envelope is a 00 byte followed by
 * the result. An error envelope is a 01 byte, then a code, a message, details and an optional
 * stack trace, and decoding it throws PlatformException. Round trips are compared as exact bytes,
 * and malformed frames must throw CodecError.
 */
#include "platform/StandardMethodCodec.h"

#include "QTestPrinters.h"

#include <QtTest>

using namespace ekyc;

// Lets std::optional<QString> serve as a QTest data column type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

class TestStandardMethodCodec final : public QObject
{
    Q_OBJECT
private slots:
    void methodCalls_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<EncodableValue>("arguments");
        QTest::addColumn<QByteArray>("encoded");

        // A missing argument is still written as a null value byte, never omitted.
        QTest::newRow("no argument") << "set_config" << EncodableValue() << bytes("07 0a 7365745f636f6e666967 00");
        QTest::newRow("map argument") << "close" << EncodableValue(EncodableMap{{"data", "EKyc Closing"}})
                                      << bytes("07 05 636c6f7365 0d 01 07 04 64617461 07 0c 454b796320436c6f73696e67");
        // The argument's padding counts the method name's bytes too.
        QTest::newRow("double argument") << "m" << EncodableValue(0.5)
                                         << bytes("07 01 6d 06 00000000 000000000000e03f");
    }

    void methodCalls()
    {
        QFETCH(QString, method);
        QFETCH(EncodableValue, arguments);
        QFETCH(QByteArray, encoded);
        QCOMPARE(StandardMethodCodec::encodeMethodCall({method, arguments}).toHex(' '), encoded.toHex(' '));
        QCOMPARE(StandardMethodCodec::decodeMethodCall(encoded), (MethodCall{method, arguments}));
    }

    void successEnvelopes_data()
    {
        QTest::addColumn<EncodableValue>("result");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("null") << EncodableValue() << bytes("00 00");
        QTest::newRow("text true") << EncodableValue("true") << bytes("00 07 04 74727565");
        // The envelope byte and tag fill offsets 0 and 1, so six padding bytes reach offset 8.
        QTest::newRow("double after the envelope byte") << EncodableValue(1.5)
                                                        << bytes("00 06 000000000000 000000000000f83f");
    }

    void successEnvelopes()
    {
        QFETCH(EncodableValue, result);
        QFETCH(QByteArray, encoded);
        QCOMPARE(StandardMethodCodec::encodeSuccessEnvelope(result).toHex(' '), encoded.toHex(' '));
        QCOMPARE(StandardMethodCodec::decodeEnvelope(encoded), result);
    }

    // canEncode is false for the rows with a stack trace, because encodeErrorEnvelope takes no
    // stack trace argument. Those rows are only decoded.
    void errorEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<EncodableValue>("details");
        QTest::addColumn<std::optional<QString>>("stacktrace");
        QTest::addColumn<bool>("canEncode");

        QTest::newRow("code, message, details")
            << bytes("01 07 02 4531 07 04 626f6f6d 0d 01 07 01 6b 03 01000000") << "E1"
            << std::optional<QString>("boom") << EncodableValue(EncodableMap{{"k", int32_t(1)}})
            << std::optional<QString>() << true;
        // A missing message and missing details are each written as a null value.
        QTest::newRow("null message and details") << bytes("01 07 02 4531 00 00") << "E1" << std::optional<QString>()
                                                  << EncodableValue() << std::optional<QString>() << true;
        QTest::newRow("with stack trace") << bytes("01 07 02 4531 00 00 07 02 6174") << "E1" << std::optional<QString>()
                                          << EncodableValue() << std::optional<QString>("at") << false;
        // A stack trace field that is present but null decodes as an empty optional, the same as a
        // missing one.
        QTest::newRow("with null stack trace") << bytes("01 07 02 4531 00 00 00") << "E1" << std::optional<QString>()
                                               << EncodableValue() << std::optional<QString>() << false;
    }

    void errorEnvelopes()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, code);
        QFETCH(std::optional<QString>, message);
        QFETCH(EncodableValue, details);
        QFETCH(std::optional<QString>, stacktrace);
        QFETCH(bool, canEncode);

        if (canEncode)
            QCOMPARE(StandardMethodCodec::encodeErrorEnvelope(code, message, details).toHex(' '), encoded.toHex(' '));
        // An error envelope never decodes to a value. decodeEnvelope throws it as a
        // PlatformException that carries every field.
        try {
            StandardMethodCodec::decodeEnvelope(encoded);
            QFAIL("no PlatformException");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code, code);
            QCOMPARE(e.message, message);
            QCOMPARE(e.details, details);
            QCOMPARE(e.stacktrace, stacktrace);
        }
    }

    void platformExceptionReadsLikeThePlatforms()
    {
        const PlatformException e(QStringLiteral("E1"), QStringLiteral("boom"), EncodableMap{{"k", int32_t(1)}});
        // what() lists code, message, details and stack trace in that order. A missing stack trace
        // prints as null.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("PlatformException(E1, boom, {k: 1}, null)"));
    }

    // Framing errors throw CodecError, which is kept apart from PlatformException, the exception
    // used for a well-formed error reply.
    void rejectsMalformedEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty reply") << QByteArray();
        // Only kinds 00 (success) and 01 (error) are accepted.
        QTest::newRow("unknown envelope kind") << bytes("02 00");
        QTest::newRow("success without value") << bytes("00");
        QTest::newRow("success with trailing byte") << bytes("00 00 00");
        QTest::newRow("error code not a string") << bytes("01 03 01000000 00 00");
        QTest::newRow("error message not a string") << bytes("01 07 01 45 03 01000000 00");
        // Details are required even when they are null; only the stack trace may be left out.
        QTest::newRow("error without details") << bytes("01 07 01 45 00");
        QTest::newRow("stack trace not a string") << bytes("01 07 01 45 00 00 03 01000000");
        QTest::newRow("bytes after the stack trace") << bytes("01 07 01 45 00 00 00 00");
        // A malformed inner value surfaces as the same CodecError.
        QTest::newRow("malformed value") << bytes("00 07 05 61");
    }

    void rejectsMalformedEnvelopes()
    {
        QFETCH(QByteArray, encoded);
        QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeEnvelope(encoded));
    }

    void rejectsMalformedMethodCalls_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty") << QByteArray();
        // The first value must be a string, and null is not accepted.
        QTest::newRow("method name not a string") << bytes("00 00");
        QTest::newRow("no arguments") << bytes("07 01 61");
        QTest::newRow("trailing byte") << bytes("07 01 61 00 00");
        QTest::newRow("malformed arguments") << bytes("07 01 61 0c 02 00");
    }

    void rejectsMalformedMethodCalls()
    {
        QFETCH(QByteArray, encoded);
        QVERIFY_THROWS_EXCEPTION(CodecError, StandardMethodCodec::decodeMethodCall(encoded));
    }
};

QTEST_APPLESS_MAIN(TestStandardMethodCodec)
#include "tst_standardmethodcodec.moc"
