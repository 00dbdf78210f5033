/*
 * Turns a backend body into a checked nlohmann::json object and reads its members with strict
 * types. parseObject turns over-deep input, non-JSON text and a non-object top level into
 * DecodeError. A JsonReader then wraps one object by reference, and each accessor looks its key up
 * through find, where absent and null both give the fallback. A present value of the wrong type
 * ends in wrongType, which throws.
 */
#include "api/models/JsonReader.h"

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>

#include <limits>

namespace ekyc {

namespace {

QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Works recursively: arrays and objects convert their elements one by one. Unsigned integers
// become doubles like floats, so only signed integers keep an exact qint64. Null and any other
// kind become QJsonValue::Null.
QJsonValue toQJson(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
        return qint64(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return value.get<double>();
    case nlohmann::json::value_t::array: {
        QJsonArray array;
        for (const auto &element : value)
            array.append(toQJson(element));
        return array;
    }
    case nlohmann::json::value_t::object: {
        QJsonObject object;
        for (const auto &[key, member] : value.items())
            object.insert(toQString(key), toQJson(member));
        return object;
    }
    default:
        return QJsonValue::Null;
    }
}

} // namespace

nlohmann::json JsonReader::parseObject(const QByteArray &body)
{
    try {
        // The depth check runs on the raw bytes before parsing. Its JsonInputError is rethrown as
        // DecodeError, so callers catch one type.
        JsonInput::checkDepth(std::string_view(body.constData(), std::size_t(body.size())));
    } catch (const JsonInputError &error) {
        throw DecodeError(error.what());
    }
    // The body is const, so the in-place rewrite works on a copy and leaves the caller's bytes
    // unchanged.
    QByteArray text = body;
    JsonInput::replaceLoneSurrogates(std::span(text.data(), std::size_t(text.size())));
    // The parser rejects any byte sequence that is not UTF-8, inside strings and out.
    Json value = Json::parse(text.cbegin(), text.cend(), nullptr, false);
    // With exceptions off, the parser returns a discarded value on bad text instead of throwing.
    if (value.is_discarded())
        throw DecodeError("the body is not JSON text");
    if (!value.is_object())
        throw DecodeError("the body is not a JSON object");
    return value;
}

JsonReader::JsonReader(const Json &object)
    : m_object(object)
{
    if (!object.is_object())
        throw DecodeError("not a JSON object");
}

const nlohmann::json *JsonReader::find(const char *key) const
{
    const auto it = m_object.find(key);
    // Null is folded into absent here, so every accessor and both required checks treat an
    // explicit null as missing.
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

void JsonReader::wrongType(const char *key, const char *expected)
{
    throw DecodeError(std::string("\"") + key + "\" is not " + expected);
}

QString JsonReader::text(const char *key, const QString &fallback) const
{
    const Json *value = find(key);
    if (!value)
        return fallback;
    if (!value->is_string())
        wrongType(key, "a string");
    return toQString(value->get_ref<const std::string &>());
}

QString JsonReader::requiredText(const char *key) const
{
    // A present null also fails this check, since find returns nullptr for it.
    if (!find(key))
        throw DecodeError(std::string("\"") + key + "\" is missing");
    return text(key);
}

qint64 JsonReader::integer(const char *key, qint64 fallback) const
{
    const Json *value = find(key);
    if (!value)
        return fallback;
    // This check comes before is_number_integer, which is also true for unsigned values. For
    // example, 9223372036854775807 passes, 9223372036854775808 gets the 64-bit message, and a
    // float such as 1.0 gets the integer message.
    if (value->is_number_unsigned()
        && value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        wrongType(key, "a 64-bit integer");
    if (!value->is_number_integer())
        wrongType(key, "an integer");
    return value->get<qint64>();
}

double JsonReader::number(const char *key, double fallback) const
{
    const Json *value = find(key);
    if (!value)
        return fallback;
    // Integers pass this check too and come back converted to double.
    if (!value->is_number())
        wrongType(key, "a number");
    return value->get<double>();
}

bool JsonReader::boolean(const char *key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}

std::optional<bool> JsonReader::optionalBoolean(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "a boolean");
    return value->get<bool>();
}

nlohmann::json JsonReader::object(const char *key) const
{
    const Json *value = find(key);
    // Returns a copy. Absent or null gives an empty object, so a nested fromJson reads only
    // fallbacks.
    if (!value)
        return Json::object();
    if (!value->is_object())
        wrongType(key, "an object");
    return *value;
}

nlohmann::json JsonReader::requiredObject(const char *key) const
{
    if (!find(key))
        throw DecodeError(std::string("\"") + key + "\" is missing");
    return object(key);
}

QStringList JsonReader::textList(const char *key) const
{
    QStringList texts;
    const Json *value = find(key);
    if (!value)
        return texts;
    if (!value->is_array())
        wrongType(key, "a list");
    // Stops at the first non-string element and throws for the whole list, so nothing partial is
    // returned.
    for (const Json &element : *value) {
        if (!element.is_string())
            wrongType(key, "a list of strings");
        texts.append(toQString(element.get_ref<const std::string &>()));
    }
    return texts;
}

QJsonArray JsonReader::rawList(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return {};
    if (!value->is_array())
        wrongType(key, "a list");
    // The array check above guarantees that toQJson yields an array here.
    return toQJson(*value).toArray();
}

} // namespace ekyc
