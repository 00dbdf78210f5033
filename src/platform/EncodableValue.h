#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace ekyc {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;

// A map that keeps insertion order (the wire order of the standard codec); keys are any value.
class EncodableMap
{
public:
    struct Entry;
    using const_iterator = std::vector<Entry>::const_iterator;

    EncodableMap();
    EncodableMap(std::initializer_list<Entry> entries);
    // Defined once Entry is complete (EncodableValue holds maps, maps hold values).
    EncodableMap(const EncodableMap &);
    EncodableMap(EncodableMap &&) noexcept;
    EncodableMap &operator=(const EncodableMap &);
    EncodableMap &operator=(EncodableMap &&) noexcept;
    ~EncodableMap();

    // Replaces the value of an existing key in place, otherwise appends.
    void insert(EncodableValue key, EncodableValue value);
    // Appends as received, duplicates included (decoding stays linear and re-encodes the same pairs).
    void append(EncodableValue key, EncodableValue value);
    // The last entry with that key, so a duplicated key reads as its later value.
    const EncodableValue *find(const EncodableValue &key) const;
    const EncodableValue *find(const QString &key) const;

    qsizetype size() const;
    bool isEmpty() const;
    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const EncodableMap &, const EncodableMap &);

private:
    std::vector<Entry> m_entries;
};

using EncodableVariant = std::variant<std::monostate, bool, int32_t, int64_t, double, QString, QByteArray,
                                      std::vector<int32_t>, std::vector<int64_t>, std::vector<double>,
                                      EncodableList, EncodableMap, std::vector<float>>;

// One value of the standard message codec. std::get / std::holds_alternative work on it directly.
class EncodableValue : public EncodableVariant
{
public:
    using EncodableVariant::EncodableVariant;
    EncodableValue() = default;
    EncodableValue(const char *utf8) : EncodableVariant(QString::fromUtf8(utf8)) {}
    EncodableValue(const QString &text) : EncodableVariant(text) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    bool isString() const { return std::holds_alternative<QString>(*this); }
    bool isMap() const { return std::holds_alternative<EncodableMap>(*this); }
    bool isList() const { return std::holds_alternative<EncodableList>(*this); }

    // The text of a string value; empty for any other value.
    QString toString() const;
    // int32 or int64; nothing for any other value.
    std::optional<int64_t> toInt64() const;
    // Map lookup by string key; null when this is not a map or the key is absent.
    const EncodableValue *find(const QString &key) const;

    // Readable form for logs and test output: null, true, 42, 1.5, text, [a, b], {k: v}.
    QString toDisplayString() const;

    friend bool operator==(const EncodableValue &a, const EncodableValue &b)
    {
        return static_cast<const EncodableVariant &>(a) == static_cast<const EncodableVariant &>(b);
    }
    // Values have no order (maps have none); this also keeps QMetaType from looking for one.
    friend bool operator<(const EncodableValue &, const EncodableValue &) = delete;
};

struct EncodableMap::Entry
{
    EncodableValue key;
    EncodableValue value;

    friend bool operator==(const Entry &, const Entry &) = default;
};

inline EncodableMap::EncodableMap() = default;
inline EncodableMap::EncodableMap(const EncodableMap &) = default;
inline EncodableMap::EncodableMap(EncodableMap &&) noexcept = default;
inline EncodableMap &EncodableMap::operator=(const EncodableMap &) = default;
inline EncodableMap &EncodableMap::operator=(EncodableMap &&) noexcept = default;
inline EncodableMap::~EncodableMap() = default;

inline qsizetype EncodableMap::size() const
{
    return qsizetype(m_entries.size());
}

inline bool EncodableMap::isEmpty() const
{
    return m_entries.empty();
}

inline EncodableMap::const_iterator EncodableMap::begin() const
{
    return m_entries.begin();
}

inline EncodableMap::const_iterator EncodableMap::end() const
{
    return m_entries.end();
}

} // namespace ekyc

Q_DECLARE_METATYPE(ekyc::EncodableValue)
