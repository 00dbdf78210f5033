#pragma once

#include <QString>

namespace ekyc {

// One key/value pair of an analytics event.
struct EventKeyValue
{
    QString key;
    QString value;
};

} // namespace ekyc
