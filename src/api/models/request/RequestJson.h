#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace ekyc::requestjson {

using Object = nlohmann::ordered_json;

inline Object text(const QString &value)
{
    return value.toStdString();
}

// An absent optional boolean is written as null; the key stays.
inline Object optionalBoolean(std::optional<bool> value)
{
    return value ? Object(*value) : Object(nullptr);
}

// Compact text, keys in insertion order.
inline QString dump(const Object &object)
{
    return QString::fromStdString(object.dump(-1, ' ', false, Object::error_handler_t::replace));
}

} // namespace ekyc::requestjson
