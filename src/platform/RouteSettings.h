#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace ekyc {

// What a route was pushed with. Unnamed routes have no name.
struct RouteSettings
{
    std::optional<QString> name;
    QVariant arguments;
};

} // namespace ekyc
