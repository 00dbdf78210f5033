#pragma once

#include "platform/CodecError.h"
#include "platform/EncodableValue.h"

#include <QByteArray>

namespace ekyc {

// The platform channels' standard message codec. Little-endian; alignment of doubles and typed lists
// is counted from the start of the whole message, which is why values are written into and read from
// one shared buffer.
class StandardMessageCodec
{
public:
    // Containers nested deeper than this are rejected when decoding outside bytes.
    static constexpr int kMaxDepth = 64;

    // Cursor over a received message; every read is checked against what remains.
    class Reader
    {
    public:
        explicit Reader(const QByteArray &message) : m_data(message) {}

        uint8_t readByte();
        const char *readBytes(qsizetype count);
        // The standard codec's size: one byte < 254, 254 + uint16, or 255 + uint32.
        qsizetype readSize();
        void alignTo(qsizetype alignment);

        bool atEnd() const { return m_pos == m_data.size(); }
        qsizetype remaining() const { return m_data.size() - m_pos; }
        qsizetype position() const { return m_pos; }
        // Throws unless every byte was read.
        void expectEnd() const;
        [[noreturn]] void fail(const char *what) const;

    private:
        const QByteArray &m_data;
        qsizetype m_pos = 0;
    };

    static QByteArray encode(const EncodableValue &value);
    // Throws CodecError on anything but exactly one well-formed value.
    static EncodableValue decode(const QByteArray &message);

    // Appends one value to a message under construction.
    static void writeValue(QByteArray &out, const EncodableValue &value);
    static EncodableValue readValue(Reader &in);

private:
    static EncodableValue readValue(Reader &in, int depth);
};

} // namespace ekyc
