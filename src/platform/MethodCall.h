/*
 * A method name and its arguments, compared member by member.
 */
#pragma once

#include "platform/EncodableValue.h"

namespace ekyc {

struct MethodCall
{
    QString method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall &, const MethodCall &) = default;
};

} // namespace ekyc
