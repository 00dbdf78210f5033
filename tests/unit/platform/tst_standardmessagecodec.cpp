/*
 * Table-driven tests check that StandardMessageCodec turns each EncodableValue kind into an exact
 * byte sequence and decodes those bytes back to an equal value. They also cover choosing between
 * the int32 and int64 tags, the three widths of size prefix, and alignment padding. That padding
 * is measured from the start of the whole message, so the same value can encode differently
 * depending on where it sits. The rest of the tests feed in malformed input and require a
 * CodecError whose text names the byte offset and a reason.
 */
#include "platform/StandardMessageCodec.h"

#include "QTestPrinters.h"

#include <QtTest>

#include <limits>

using namespace ekyc;

namespace {

// Lets test vectors be written as spaced hex groups, one group per field.
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex); // spaces are skipped
}

// Builds depth one-element lists wrapped one inside the next, ending in a null byte. For example,
// nested(2) gives 0c 01 0c 01 00.
QByteArray nested(int depth)
{
    return QByteArray("\x0c\x01").repeated(depth) + QByteArray(1, '\0');
}

} // namespace

class TestStandardMessageCodec final : public QObject
{
    Q_OBJECT
private slots:
    void encodesAndDecodesEveryType_data()
    {
        QTest::addColumn<EncodableValue>("value");
        QTest::addColumn<QByteArray>("encoded");

        QTest::newRow("null") << EncodableValue() << bytes("00");
        QTest::newRow("true") << EncodableValue(true) << bytes("01");
        QTest::newRow("false") << EncodableValue(false) << bytes("02");
        // Multi-byte numbers are little-endian: 1 is stored as 01 00 00 00.
        QTest::newRow("int32") << EncodableValue(int32_t(1)) << bytes("03 01000000");
        QTest::newRow("int32 negative") << EncodableValue(int32_t(-2)) << bytes("03 feffffff");
        // 2^31 is one past the int32 maximum, so the value needs the 8-byte form.
        QTest::newRow("int64 beyond int32")
            << EncodableValue(int64_t(1) << 31) << bytes("04 0000008000000000");
        QTest::newRow("int64 min") << EncodableValue(std::numeric_limits<int64_t>::min())
                                   << bytes("04 0000000000000080");
        // The tag takes byte 0, so seven zero bytes pad the double to offset 8.
        QTest::newRow("float64") << EncodableValue(1.5) << bytes("06 00000000000000 000000000000f83f");
        QTest::newRow("string empty") << EncodableValue(QString()) << bytes("07 00");
        // The size counts UTF-8 bytes, not characters: "hé" is 2 characters but 3 bytes.
        QTest::newRow("string utf-8") << EncodableValue("hé") << bytes("07 03 68c3a9");
        QTest::newRow("string keeps a byte order mark")
            << EncodableValue(QString(QChar(0xFEFF))) << bytes("07 03 efbbbf");
        QTest::newRow("uint8 list") << EncodableValue(QByteArray("\x01\x02\xff", 3)) << bytes("08 03 0102ff");
        // After the tag and count bytes (offsets 0 and 1), two zero bytes bring the first element
        // to offset 4.
        QTest::newRow("int32 list") << EncodableValue(std::vector<int32_t>{1, -1})
                                    << bytes("09 02 0000 01000000 ffffffff");
        // The tag and count take 2 bytes, and 6 padding bytes align the int64 element to offset 8.
        QTest::newRow("int64 list") << EncodableValue(std::vector<int64_t>{1})
                                    << bytes("0a 01 000000000000 0100000000000000");
        QTest::newRow("float64 list") << EncodableValue(std::vector<double>{1.5, -2})
                                      << bytes("0b 02 000000000000 000000000000f83f 00000000000000c0");
        QTest::newRow("float32 list") << EncodableValue(std::vector<float>{1.5f}) << bytes("0e 01 0000 0000c03f");
        // Padding is written even when there are no elements.
        QTest::newRow("empty typed list") << EncodableValue(std::vector<double>{}) << bytes("0b 00 000000000000");
        QTest::newRow("list") << EncodableValue(EncodableList{int32_t(1), "a"}) << bytes("0c 02 03 01000000 07 01 61");
        // Entries come out in insertion order, not sorted, and keys of different kinds can share
        // one map.
        QTest::newRow("map keeps insertion order, any key")
            << EncodableValue(EncodableMap{{"b", {}}, {int32_t(1), true}, {"a", false}})
            << bytes("0d 03 07 01 62 00 03 01000000 01 07 01 61 02");
        QTest::newRow("map of list of map")
            << EncodableValue(EncodableMap{{"k", EncodableList{EncodableMap{{"data", "x"}}}}})
            << bytes("0d 01 07 01 6b 0c 01 0d 01 07 04 64617461 07 01 78");
        // Padding is counted from the start of the message, not of the enclosing value.
        QTest::newRow("double nested, already aligned")
            << EncodableValue(EncodableMap{{"k", EncodableList{2.0}}})
            << bytes("0d 01 07 01 6b 0c 01 06 0000000000000040");
        // The tags and counts fill bytes 0 to 3, so the int32 element starts at 4 with no padding.
        QTest::newRow("int32 list nested") << EncodableValue(EncodableList{std::vector<int32_t>{7}})
                                           << bytes("0c 01 09 01 07000000");
        // Bytes 0 to 4 hold the outer list, the true value and the inner tag and count, so three
        // padding bytes move the float to offset 8.
        QTest::newRow("float32 list nested") << EncodableValue(EncodableList{true, std::vector<float>{1.5f}})
                                             << bytes("0c 02 01 0e 01 000000 0000c03f");
    }

    void encodesAndDecodesEveryType()
    {
        QFETCH(EncodableValue, value);
        QFETCH(QByteArray, encoded);
        // Comparing spaced hex makes a failure show which field differs.
        QCOMPARE(StandardMessageCodec::encode(value).toHex(' '), encoded.toHex(' '));
        QCOMPARE(StandardMessageCodec::decode(encoded), value);
    }

    void doubleAlignmentDependsOnOffset_data()
    {
        QTest::addColumn<int>("nullsBefore");
        QTest::addColumn<QByteArray>("encoded");
        // [null × n, 2.0]: the double's tag sits at byte 2 + n.
        QTest::newRow("tag at 2") << 0 << bytes("0c 01 06 0000000000 0000000000000040");
        // Tag at byte 6: one padding byte reaches offset 8.
        QTest::newRow("tag at 6") << 4 << bytes("0c 05 00000000 06 00 0000000000000040");
        // Tag at byte 7: the value starts at offset 8 with no padding.
        QTest::newRow("tag at 7") << 5 << bytes("0c 06 0000000000 06 0000000000000040");
        // Tag at byte 8: the value would start at 9, so seven padding bytes move it to 16.
        QTest::newRow("tag at 8") << 6 << bytes("0c 07 000000000000 06 00000000000000 0000000000000040");
    }

    void doubleAlignmentDependsOnOffset()
    {
        QFETCH(int, nullsBefore);
        QFETCH(QByteArray, encoded);
        // A list of n default values, which are nulls, followed by the double.
        EncodableList list(static_cast<size_t>(nullsBefore));
        list.push_back(2.0);
        QCOMPARE(StandardMessageCodec::encode(list).toHex(' '), encoded.toHex(' '));
        QCOMPARE(StandardMessageCodec::decode(encoded), EncodableValue(list));
    }

    // An int64 that fits in 32 bits is written with the int32 tag, so it decodes as int32. That is
    // why the check below reads it back through toInt64 rather than comparing values directly.
    void int64InInt32RangeUsesTheInt32Tag_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("zero") << qint64(0) << bytes("03 00000000");
        QTest::newRow("int32 max") << qint64(std::numeric_limits<int32_t>::max()) << bytes("03 ffffff7f");
        QTest::newRow("int32 min") << qint64(std::numeric_limits<int32_t>::min()) << bytes("03 00000080");
        QTest::newRow("int32 max + 1") << qint64(std::numeric_limits<int32_t>::max()) + 1
                                       << bytes("04 0000008000000000");
        QTest::newRow("int32 min - 1") << qint64(std::numeric_limits<int32_t>::min()) - 1
                                       << bytes("04 ffffff7fffffffff");
    }

    void int64InInt32RangeUsesTheInt32Tag()
    {
        QFETCH(qint64, number);
        QFETCH(QByteArray, encoded);
        const EncodableValue value = int64_t(number);
        QCOMPARE(StandardMessageCodec::encode(value).toHex(' '), encoded.toHex(' '));
        QCOMPARE(StandardMessageCodec::decode(encoded).toInt64(), std::optional<int64_t>(number));
    }

    // Up to 253, the size is one byte. From 254 to 65535, a 254 byte is followed by a uint16.
    // Above that, a 255 byte is followed by a uint32.
    void sizeThresholds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("sizeBytes");
        QTest::newRow("253: one byte") << 253 << bytes("fd");
        QTest::newRow("254: 254 + uint16") << 254 << bytes("fe fe00");
        QTest::newRow("65535: 254 + uint16") << 65535 << bytes("fe ffff");
        QTest::newRow("65536: 255 + uint32") << 65536 << bytes("ff 00000100");
    }

    void sizeThresholds()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, sizeBytes);

        // Every 'x' is one UTF-8 byte, so the byte length equals size.
        const QString text(size, u'x');
        const QByteArray encodedText = StandardMessageCodec::encode(text);
        QCOMPARE(encodedText.left(1 + sizeBytes.size()).toHex(' '), (bytes("07") + sizeBytes).toHex(' '));
        QCOMPARE(encodedText.size(), 1 + sizeBytes.size() + size);
        QCOMPARE(StandardMessageCodec::decode(encodedText), EncodableValue(text));

        const EncodableList list(static_cast<size_t>(size), EncodableValue(true));
        const QByteArray encodedList = StandardMessageCodec::encode(list);
        QCOMPARE(encodedList.left(1 + sizeBytes.size()).toHex(' '), (bytes("0c") + sizeBytes).toHex(' '));
        QCOMPARE(StandardMessageCodec::decode(encodedList), EncodableValue(list));

        // The int32 list pads after the size, so its padding moves with the size's width.
        const std::vector<int32_t> numbers(static_cast<size_t>(size), 7);
        const QByteArray encodedNumbers = StandardMessageCodec::encode(numbers);
        const qsizetype header = 1 + sizeBytes.size();
        // The header is rounded up to a multiple of 4. For size 253 the header is 2 bytes, padded
        // to 4. For 254 it is already 4. For 65536 it is 6, padded to 8.
        QCOMPARE(encodedNumbers.size(), (header + 3) / 4 * 4 + 4 * size);
        QCOMPARE(StandardMessageCodec::decode(encodedNumbers), EncodableValue(numbers));
    }

    // Both entries stay in the decoded map and the bytes re-encode unchanged, but a lookup of "a"
    // finds the later value.
    void duplicateMapKeysAreKeptAndTheLastWins()
    {
        const QByteArray encoded = bytes("0d 02 07 01 61 03 01000000 07 01 61 03 02000000");
        const EncodableValue value = StandardMessageCodec::decode(encoded);
        QCOMPARE(std::get<EncodableMap>(value).size(), 2);
        QCOMPARE(*value.find(QStringLiteral("a")), EncodableValue(int32_t(2)));
        QCOMPARE(StandardMessageCodec::encode(value), encoded);
    }

    void nestingUpToTheLimitIsAccepted()
    {
        // Exactly kMaxDepth levels must decode. The loop unwraps one list per level and must end
        // at the null.
        EncodableValue value = StandardMessageCodec::decode(nested(StandardMessageCodec::kMaxDepth));
        for (int i = 0; i < StandardMessageCodec::kMaxDepth; ++i)
            value = EncodableValue(std::get<EncodableList>(value).at(0));
        QVERIFY(value.isNull());
    }

    void rejectsMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("reason");

        // The reason is a substring that the error text must contain.
        QTest::newRow("empty") << QByteArray() << "truncated";
        QTest::newRow("int32 cut") << bytes("03 0102") << "truncated";
        QTest::newRow("int64 cut") << bytes("04 01020304") << "truncated";
        QTest::newRow("float64 padding cut") << bytes("06 000000") << "truncated";
        QTest::newRow("float64 cut") << bytes("06 00000000000000 0000") << "truncated";
        QTest::newRow("string longer than message") << bytes("07 05 6162") << "truncated";
        QTest::newRow("uint16 size cut") << bytes("07 fe 01") << "truncated";
        QTest::newRow("uint32 size cut") << bytes("08 ff 0000") << "truncated";
        // The declared size far exceeds the bytes that remain, and the expected reason is
        // truncation.
        QTest::newRow("4 GiB string") << bytes("07 ff ffffffff 61") << "truncated";
        QTest::newRow("2 GiB uint8 list") << bytes("08 ff ffffff7f 00") << "truncated";
        // The element count times the element width exceeds what is left, so the error says
        // "longer than" instead of reading element by element.
        QTest::newRow("int32 list longer than message") << bytes("09 02 0000 01000000") << "longer than";
        QTest::newRow("int64 list of 4 G elements") << bytes("0a ff ffffffff 00 0000000000000000")
                                                    << "longer than";
        QTest::newRow("float32 list padding cut") << bytes("0e 01") << "truncated";
        QTest::newRow("float64 list of 4 G elements") << bytes("0b ff ffffffff 0000 00") << "longer than";
        // Five elements cannot fit in the two remaining bytes, so the count itself is rejected.
        QTest::newRow("list count beyond message") << bytes("0c 05 00 00") << "longer than";
        QTest::newRow("list of 4 G elements") << bytes("0c ff ffffffff 00") << "longer than";
        QTest::newRow("list cut") << bytes("0c 02 03 01") << "truncated";
        // One entry needs a key and a value, but only one byte remains.
        QTest::newRow("map key without value") << bytes("0d 01 00") << "longer than";
        QTest::newRow("map value cut") << bytes("0d 01 00 03 01") << "truncated";
        QTest::newRow("map of 4 G entries") << bytes("0d ff ffffffff 0000") << "longer than";
        // Tag 5 is rejected by name rather than as an unknown type.
        QTest::newRow("legacy large integer") << bytes("05 01 31") << "legacy";
        QTest::newRow("unknown tag 15") << bytes("0f") << "unknown type 15";
        QTest::newRow("unknown tag 255") << bytes("ff") << "unknown type 255";
        QTest::newRow("unknown tag inside list") << bytes("0c 01 10") << "unknown type 16";
        // A complete value followed by any further bytes is rejected.
        QTest::newRow("trailing byte") << bytes("00 00") << "unexpected bytes";
        QTest::newRow("trailing after int32") << bytes("03 01000000 ff") << "unexpected bytes";
        QTest::newRow("invalid utf-8") << bytes("07 02 c328") << "UTF-8";
        QTest::newRow("utf-8 sequence cut") << bytes("07 01 c3") << "UTF-8";
        QTest::newRow("utf-8 surrogate") << bytes("07 03 eda080") << "UTF-8";
        QTest::newRow("nested too deeply") << nested(StandardMessageCodec::kMaxDepth + 1) << "nested too deeply";
        // The depth limit also applies to maps nested through their values, and to input far
        // deeper than the limit.
        QTest::newRow("deep maps") << QByteArray("\x0d\x01\x00", 3).repeated(100000) << "nested too deeply";
    }

    void rejectsMalformedInput()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, reason);
        try {
            const EncodableValue value = StandardMessageCodec::decode(encoded);
            // Reaching this line means decoding succeeded, which is a failure; the message shows
            // what was produced.
            QFAIL(qPrintable(QStringLiteral("decoded as ") + value.toDisplayString()));
        } catch (const CodecError &e) {
            const QString text = QString::fromUtf8(e.what());
            // Every decode error starts with the byte offset prefix, whatever the reason.
            QVERIFY2(text.startsWith(u"Malformed message at byte ") && text.contains(reason), e.what());
        }
    }
};

QTEST_APPLESS_MAIN(TestStandardMessageCodec)
#include "tst_standardmessagecodec.moc"
