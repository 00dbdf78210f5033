#pragma once

#include "core/EventKeyValue.h"

#include <QList>
#include <QString>

namespace ekyc {

// Analytics events to the host on channel "event": the event name is the method, the argument the
// text {"dataArray": [{"key": "value"},...]}. Fire-and-forget: a failed delivery is only printed.
class EventHelper
{
public:
    EventHelper() = delete;

    static void registerEventOnly(const QString &name);
    // One pair when key and value are both non-empty, else no pair.
    static void registerEvent(const QString &name, const QString &key, const QString &value);
    static void registerEvents(const QString &name, const QList<EventKeyValue> &pairs);

    // The argument text. Keys and values are JSON-escaped, so a quote or backslash cannot break the
    // host's parser; ordinary text comes out unchanged.
    static QString eventText(const QList<EventKeyValue> &pairs);

private:
    static void print(const QString &text);
    static void send(const QString &name, const QString &text);
};

} // namespace ekyc
