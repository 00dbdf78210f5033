/*
 * Encodes EncodableValue trees into the standard codec's byte format and decodes them with
 * bounds-checked reads. Writing appends a tag byte, then sizes and little-endian scalars, to one
 * buffer, padding doubles and typed lists to their width. Reading walks a Reader cursor over the
 * same layout, and every inconsistency becomes a CodecError through Reader::fail. Decoding caps
 * nesting at kMaxDepth and rejects counts larger than the remaining bytes before it reserves any
 * memory.
 */
#include "platform/StandardMessageCodec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <limits>
#include <string>

namespace ekyc {

namespace {

// Tag bytes written before each value; the numbers are part of the wire format and must match the
// other side.
enum Tag : uint8_t {
    Null = 0,
    True = 1,
    False = 2,
    Int32 = 3,
    Int64 = 4,
    // Listed only so that decoding can reject it by name; writeValue never emits it.
    LegacyLargeInt = 5,
    Float64 = 6,
    String = 7,
    Uint8List = 8,
    Int32List = 9,
    Int64List = 10,
    Float64List = 11,
    List = 12,
    Map = 13,
    Float32List = 14,
};

template<typename T>
void writeScalar(QByteArray &out, T value)
{
    // Writes little-endian bytes whatever the host order, e.g. int32 1 becomes 01 00 00 00.
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

void writeSize(QByteArray &out, qsizetype size)
{
    // Sizes below 254 take one byte, and 254 and 255 are markers: 300 becomes FE 2C 01 and 70000
    // becomes FF 70 11 01 00.
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xFFFF) {
        out.append(char(254));
        writeScalar<uint16_t>(out, uint16_t(size));
    } else if (size <= qsizetype(std::numeric_limits<uint32_t>::max())) {
        out.append(char(255));
        writeScalar<uint32_t>(out, uint32_t(size));
    } else {
        // A size beyond uint32 cannot be expressed, so encoding stops with CodecError.
        throw CodecError("Value too large for the standard codec");
    }
}

void writeAlignment(QByteArray &out, qsizetype alignment)
{
    // Pads with zero bytes up to a multiple of alignment: with 5 bytes written and alignment 8, (8
    // - 5) % 8 = 3 bytes; with 8 written, the outer % makes it 0.
    const qsizetype padding = (alignment - out.size() % alignment) % alignment;
    out.append(padding, '\0');
}

template<typename T>
void writeTypedList(QByteArray &out, Tag tag, const std::vector<T> &values)
{
    out.append(char(tag));
    writeSize(out, qsizetype(values.size()));
    // Padding comes after the size, so the elements themselves start aligned within the whole
    // message.
    writeAlignment(out, sizeof(T));
    for (const T v : values)
        writeScalar<T>(out, v);
}

template<typename T>
T readScalar(StandardMessageCodec::Reader &in)
{
    // readBytes checks the length first, so the conversion never reads past the message.
    return qFromLittleEndian<T>(in.readBytes(sizeof(T)));
}

template<typename T>
std::vector<T> readTypedList(StandardMessageCodec::Reader &in)
{
    const qsizetype count = in.readSize();
    in.alignTo(sizeof(T));
    // Checked in 64 bits before allocating, so a forged count cannot reserve a huge vector; e.g.
    // 1000 int64 elements need 8000 remaining bytes.
    if (uint64_t(count) * sizeof(T) > uint64_t(in.remaining()))
        in.fail("typed list longer than the message");
    std::vector<T> values(static_cast<size_t>(count));
    const char *bytes = in.readBytes(count * qsizetype(sizeof(T)));
    // An empty list skips the conversion, since its data() may be null.
    if (count > 0)
        qFromLittleEndian<T>(bytes, count, values.data());
    return values;
}

} // namespace

uint8_t StandardMessageCodec::Reader::readByte()
{
    // Goes through readBytes so that reading past the end fails the same way as every other read.
    return uint8_t(*readBytes(1));
}

const char *StandardMessageCodec::Reader::readBytes(qsizetype count)
{
    if (count < 0 || count > remaining())
        fail("truncated message");
    // The pointer aims into the caller's QByteArray, which Reader holds only by reference, so that
    // array must outlive the use of the pointer.
    const char *start = m_data.constData() + m_pos;
    m_pos += count;
    return start;
}

qsizetype StandardMessageCodec::Reader::readSize()
{
    const uint8_t first = readByte();
    // The inverse of writeSize: a first byte below 254 is the size itself, 254 means a uint16
    // follows, and 255 a uint32.
    if (first < 254)
        return first;
    if (first == 254)
        return readScalar<uint16_t>(*this);
    return qsizetype(readScalar<uint32_t>(*this));
}

void StandardMessageCodec::Reader::alignTo(qsizetype alignment)
{
    // Same padding rule as writeAlignment, counted from the start of this message; the padding
    // bytes are skipped without checking their value.
    const qsizetype padding = (alignment - m_pos % alignment) % alignment;
    if (padding > remaining())
        fail("truncated message");
    m_pos += padding;
}

void StandardMessageCodec::Reader::expectEnd() const
{
    if (!atEnd())
        fail("unexpected bytes after the value");
}

void StandardMessageCodec::Reader::fail(const char *what) const
{
    // The text names the cursor position where the problem was found, e.g. "Malformed message at
    // byte 12: truncated message".
    throw CodecError("Malformed message at byte " + std::to_string(m_pos) + ": " + what);
}

QByteArray StandardMessageCodec::encode(const EncodableValue &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}

EncodableValue StandardMessageCodec::decode(const QByteArray &message)
{
    Reader in(message);
    EncodableValue value = readValue(in);
    // Trailing bytes are rejected, so a message holds exactly one value.
    in.expectEnd();
    return value;
}

void StandardMessageCodec::writeValue(QByteArray &out, const EncodableValue &value)
{
    // Dispatches on the held alternative; each branch writes its tag first, then its payload.
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.append(char(Null));
            } else if constexpr (std::is_same_v<T, bool>) {
                out.append(char(v ? True : False));
            } else if constexpr (std::is_same_v<T, int32_t>) {
                out.append(char(Int32));
                writeScalar<int32_t>(out, v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                // An int64 that fits in 32 bits goes out as Int32, so decoding it yields an
                // int32_t: the value survives, the type does not.
                if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                    out.append(char(Int32));
                    writeScalar<int32_t>(out, int32_t(v));
                } else {
                    out.append(char(Int64));
                    writeScalar<int64_t>(out, v);
                }
            } else if constexpr (std::is_same_v<T, double>) {
                out.append(char(Float64));
                // The tag comes before the padding, so the double itself starts at a multiple of 8
                // within the message.
                writeAlignment(out, 8);
                writeScalar<double>(out, v);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray utf8 = v.toUtf8();
                out.append(char(String));
                // The size is the UTF-8 byte count, not the character count: "é" counts 2.
                writeSize(out, utf8.size());
                out.append(utf8);
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                out.append(char(Uint8List));
                writeSize(out, v.size());
                out.append(v);
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                writeTypedList(out, Int32List, v);
            } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
                writeTypedList(out, Int64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                writeTypedList(out, Float64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                writeTypedList(out, Float32List, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out.append(char(List));
                writeSize(out, qsizetype(v.size()));
                for (const auto &item : v)
                    writeValue(out, item);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                out.append(char(Map));
                writeSize(out, v.size());
                // Keys and values alternate, each a complete value with its own tag.
                for (const auto &[key, item] : v) {
                    writeValue(out, key);
                    writeValue(out, item);
                }
            }
        },
        static_cast<const EncodableVariant &>(value));
}

EncodableValue StandardMessageCodec::readValue(Reader &in)
{
    return readValue(in, 0);
}

EncodableValue StandardMessageCodec::readValue(Reader &in, int depth)
{
    const uint8_t tag = in.readByte();
    switch (tag) {
    case Null:
        return {};
    case True:
        return true;
    case False:
        return false;
    case Int32:
        return readScalar<int32_t>(in);
    case Int64:
        return readScalar<int64_t>(in);
    case LegacyLargeInt:
        // fail never returns, so control does not fall into the next case.
        in.fail("unsupported legacy large-integer value (type 5)");
    case Float64:
        // Skips the padding the writer placed after the tag.
        in.alignTo(8);
        return readScalar<double>(in);
    case String: {
        const qsizetype size = in.readSize();
        const char *bytes = in.readBytes(size);
        // Decodes just this slice with no carried-over state; a leading byte-order mark is kept as
        // a character.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = utf8.decode(QByteArrayView(bytes, size));
        // Invalid UTF-8 is rejected instead of being silently replaced.
        if (utf8.hasError())
            in.fail("string is not valid UTF-8");
        return text;
    }
    case Uint8List: {
        const qsizetype size = in.readSize();
        // The bytes are copied into the new QByteArray, so the result does not depend on the
        // message buffer.
        return QByteArray(in.readBytes(size), size);
    }
    case Int32List:
        return readTypedList<int32_t>(in);
    case Int64List:
        return readTypedList<int64_t>(in);
    case Float64List:
        return readTypedList<double>(in);
    case Float32List:
        return readTypedList<float>(in);
    case List: {
        // Depth counts enclosing containers: the outermost list is read at depth 0 and its items
        // at 1, so the 65th nested container fails.
        if (depth >= kMaxDepth)
            in.fail("values nested too deeply");
        const qsizetype count = in.readSize();
        // Every value takes at least one byte: a larger count cannot be honest.
        if (count > in.remaining())
            in.fail("list longer than the message");
        EncodableList list;
        list.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            list.push_back(readValue(in, depth + 1));
        return list;
    }
    case Map: {
        if (depth >= kMaxDepth)
            in.fail("values nested too deeply");
        const qsizetype count = in.readSize();
        // Each entry is a key and a value of at least one byte each, hence half the remaining
        // bytes as the bound.
        if (count > in.remaining() / 2)
            in.fail("map longer than the message");
        EncodableMap map;
        for (qsizetype i = 0; i < count; ++i) {
            // The key is read into its own variable so that it is taken before the value, whatever
            // the evaluation order of append's arguments.
            EncodableValue key = readValue(in, depth + 1);
            map.append(std::move(key), readValue(in, depth + 1));
        }
        return map;
    }
    default:
        // Any tag beyond the known ones, e.g. 15, ends decoding.
        in.fail(("unknown type " + std::to_string(tag)).c_str());
    }
}

} // namespace ekyc
