/*
 * Implements the ordered map and the value accessors of the codec's values. Map entries sit in a
 * vector that is searched linearly: insert keeps keys unique by overwriting in place, append
 * allows duplicates, and find scans from the end so the last duplicate wins. Accessors read only
 * their exact alternative, converting nothing but int32 to int64, and toDisplayString renders any
 * value recursively.
 */
#include "platform/EncodableValue.h"

#include <QStringList>

#include <algorithm>

namespace ekyc {

EncodableMap::EncodableMap(std::initializer_list<Entry> entries)
{
    // Goes through insert, so a key repeated in the list keeps its first position and its last
    // value: {{"a",1},{"b",2},{"a",3}} gives a: 3, b: 2.
    for (const auto &entry : entries)
        insert(entry.key, entry.value);
}

void EncodableMap::insert(EncodableValue key, EncodableValue value)
{
    // Keys compare by alternative and value, so an int32 1 and an int64 1 are different keys.
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry &e) { return e.key == key; });
    if (it != m_entries.end())
        it->value = std::move(value);
    else
        m_entries.push_back({std::move(key), std::move(value)});
}

void EncodableMap::append(EncodableValue key, EncodableValue value)
{
    m_entries.push_back({std::move(key), std::move(value)});
}

const EncodableValue *EncodableMap::find(const EncodableValue &key) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->key == key)
            return &it->value;
    }
    return nullptr;
}

const EncodableValue *EncodableMap::find(const QString &key) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        // Only string keys can match; a key of any other type is skipped.
        if (const auto *text = std::get_if<QString>(&it->key); text && *text == key)
            return &it->value;
    }
    return nullptr;
}

bool operator==(const EncodableMap &a, const EncodableMap &b)
{
    // Compares entry by entry in order, so the same pairs inserted in another order compare
    // unequal.
    return a.m_entries == b.m_entries;
}

QString EncodableValue::toString() const
{
    const auto *text = std::get_if<QString>(this);
    return text ? *text : QString();
}

std::optional<int64_t> EncodableValue::toInt64() const
{
    // A double or a bool gives nothing, not a truncated number.
    if (const auto *v = std::get_if<int32_t>(this))
        return *v;
    if (const auto *v = std::get_if<int64_t>(this))
        return *v;
    return std::nullopt;
}

const EncodableValue *EncodableValue::find(const QString &key) const
{
    const auto *map = std::get_if<EncodableMap>(this);
    return map ? map->find(key) : nullptr;
}

namespace {

template<typename Number>
QString joinNumbers(const std::vector<Number> &numbers)
{
    QStringList parts;
    for (const Number n : numbers)
        parts << QString::number(n);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace

QString EncodableValue::toDisplayString() const
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>
                                 || std::is_same_v<T, double>) {
                // Doubles use QString::number's default of 6 significant digits, so 0.1234567
                // prints as 0.123457.
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                // Strings print without quotes, so the string "null" and a null value look alike.
                return v;
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                QStringList parts;
                // Each byte is cast to uint8_t first, so that 0xFF prints as 255 rather than -1.
                for (const char byte : v)
                    parts << QString::number(uint8_t(byte));
                return u'[' + parts.join(QStringLiteral(", ")) + u']';
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                QStringList parts;
                for (const auto &item : v)
                    parts << item.toDisplayString();
                return u'[' + parts.join(QStringLiteral(", ")) + u']';
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                QStringList parts;
                for (const auto &[key, value] : v)
                    parts << key.toDisplayString() + QStringLiteral(": ") + value.toDisplayString();
                return u'{' + parts.join(QStringLiteral(", ")) + u'}';
            } else {
                // The remaining alternatives are the numeric vectors of int32, int64, double and
                // float.
                return joinNumbers(v);
            }
        },
        static_cast<const EncodableVariant &>(*this));
}

} // namespace ekyc
