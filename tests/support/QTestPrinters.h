#pragma once

#include "platform/MethodCall.h"

#include <QtTest>

// Readable QCOMPARE failures for channel values (found by argument-dependent lookup).
namespace ekyc {

inline char *toString(const EncodableValue &value)
{
    return qstrdup(value.toDisplayString().toUtf8().constData());
}

inline char *toString(const MethodCall &call)
{
    return qstrdup((call.method + u'(' + call.arguments.toDisplayString() + u')').toUtf8().constData());
}

} // namespace ekyc
