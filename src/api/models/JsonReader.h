#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace ekyc {

// A body or member that does not have the shape a model expects.
class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Typed, checked reads of one JSON object of a backend answer. Absent and null are the same;
// a present value of another JSON type throws DecodeError, also for members a model drops.
class JsonReader
{
public:
    using Json = nlohmann::json;

    // Strict UTF-8 JSON text whose top level is an object.
    static Json parseObject(const QByteArray &body);

    explicit JsonReader(const Json &object);
    JsonReader(Json &&) = delete; // it keeps a reference

    QString text(const char *key, const QString &fallback = {}) const;
    QString requiredText(const char *key) const;
    qint64 integer(const char *key, qint64 fallback = 0) const;
    double number(const char *key, double fallback = 0.0) const;
    bool boolean(const char *key, bool fallback) const;
    std::optional<bool> optionalBoolean(const char *key) const;
    // Absent or null: an empty object.
    Json object(const char *key) const;
    Json requiredObject(const char *key) const;
    // Absent or null: empty; otherwise a list of strings.
    QStringList textList(const char *key) const;
    // Absent or null: empty; otherwise the list as sent, elements unchecked.
    QJsonArray rawList(const char *key) const;

    // Absent or null: empty; otherwise a list of objects, each read by T::fromJson in order.
    template<typename T>
    QList<T> list(const char *key) const
    {
        QList<T> items;
        const Json *value = find(key);
        if (!value)
            return items;
        if (!value->is_array())
            throw DecodeError(std::string("\"") + key + "\" is not a list");
        for (const Json &element : *value) {
            if (!element.is_object())
                throw DecodeError(std::string("an element of \"") + key + "\" is not an object");
            items.append(T::fromJson(element));
        }
        return items;
    }

private:
    // The member's value, or nullptr when it is absent or null.
    const Json *find(const char *key) const;
    [[noreturn]] static void wrongType(const char *key, const char *expected);

    const Json &m_object;
};

} // namespace ekyc
