/*
 * Builds the analytics event text from key/value pairs, hands it to the host over the "event"
 * channel and prints a masked copy to the console. Each pair becomes its own one-member object in
 * the "dataArray" list, in the order given.
 */
#include "core/EventHelper.h"

#include "core/JsonText.h"
#include "core/SecretMask.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/MethodChannel.h"

namespace ekyc {

QString EventHelper::eventText(const QList<EventKeyValue> &pairs)
{
    QString text = QStringLiteral("{\"dataArray\": [");
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        // E.g. the pairs {{"step","1"},{"a","b"}} give {"dataArray": [{"step": "1"},{"a": "b"}]},
        // and no pairs give {"dataArray": []}.
        text += QLatin1Char('{') + JsonText::quote(pairs[i].key) + QStringLiteral(": ") + JsonText::quote(pairs[i].value)
              + QLatin1Char('}');
    }
    text += QLatin1String("]}");
    return text;
}

void EventHelper::print(const QString &text)
{
    // The host is handed the pairs as they are; the console masks the customer's data among them.
    Console::print(QStringLiteral("LOG_EVENT"));
    Console::print(SecretMask::apiJson(text));
}

void EventHelper::send(const QString &name, const QString &text)
{
    // Not awaited: the call runs on its own and fireAndForget takes its failure.
    fireAndForget(MethodChannel(QStringLiteral("event")).invokeMethod(name, text));
}

void EventHelper::registerEventOnly(const QString &name)
{
    const QString text = eventText({});
    send(name, text);
    print(text);
}

void EventHelper::registerEvent(const QString &name, const QString &key, const QString &value)
{
    // A pair with either part empty is dropped, so registerEvent(name, "k", "") sends the same
    // text as registerEventOnly(name).
    const QString text = !key.isEmpty() && !value.isEmpty() ? eventText({{key, value}}) : eventText({});
    send(name, text);
    print(text);
}

void EventHelper::registerEvents(const QString &name, const QList<EventKeyValue> &pairs)
{
    const QString text = eventText(pairs);
    // Unlike the two single-pair forms, this one prints before sending.
    print(text);
    send(name, text);
}

} // namespace ekyc
