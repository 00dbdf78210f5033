/*
 * Keeps one process-wide token in a function-local singleton: setValue overwrites it, and getValue
 * returns it, or null before any set.
 */
#include "core/AppData.h"

namespace ekyc {

AppData &AppData::instance()
{
    static AppData data;
    return data;
}

void AppData::setValue(const QString &value)
{
    _jwt = value;
}

std::optional<QString> AppData::getValue() const
{
    return _jwt;
}

} // namespace ekyc
