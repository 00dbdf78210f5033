#include "core/EventHelper.h"

#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/MethodChannel.h"

namespace ekyc {

namespace {

QString jsonEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

} // namespace

QString EventHelper::eventText(const QList<EventKeyValue> &pairs)
{
    QString text = QStringLiteral("{\"dataArray\": [");
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QStringLiteral("{\"%1\": \"%2\"}").arg(jsonEscaped(pairs[i].key), jsonEscaped(pairs[i].value));
    }
    text += QLatin1String("]}");
    return text;
}

void EventHelper::send(const QString &name, const QString &text)
{
    fireAndForget(MethodChannel(QStringLiteral("event")).invokeMethod(name, text));
}

void EventHelper::registerEventOnly(const QString &name)
{
    const QString text = eventText({});
    send(name, text);
    Console::print(QStringLiteral("LOG_EVENT"));
    Console::print(text);
}

void EventHelper::registerEvent(const QString &name, const QString &key, const QString &value)
{
    const QString text = !key.isEmpty() && !value.isEmpty() ? eventText({{key, value}}) : eventText({});
    send(name, text);
    Console::print(QStringLiteral("LOG_EVENT"));
    Console::print(text);
}

void EventHelper::registerEvents(const QString &name, const QList<EventKeyValue> &pairs)
{
    const QString text = eventText(pairs);
    Console::print(QStringLiteral("LOG_EVENT"));
    Console::print(text);
    send(name, text);
}

} // namespace ekyc
