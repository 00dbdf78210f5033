/*
 * Prints lines to the ekyc.console logging category, or to a sink set in its place. Either way
 * nothing happens while the category's info level is off.
 */
#include "platform/Console.h"

#include <QLoggingCategory>
#include <QMutex>

#include <utility>

namespace ekyc {

namespace {
Q_LOGGING_CATEGORY(consoleCategory, "ekyc.console")

QMutex sinkMutex;
Console::Sink &currentSink()
{
    static Console::Sink sink;
    return sink;
}
} // namespace

void Console::print(const QString &line)
{
    if (!consoleCategory().isInfoEnabled())
        return;
    {
        QMutexLocker lock(&sinkMutex);
        if (auto &sink = currentSink()) {
            // The sink runs with the mutex held, so it must not call print or setSink.
            sink(line);
            return;
        }
    }
    qCInfo(consoleCategory, "%s", qUtf8Printable(line));
}

Console::Sink Console::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    return std::exchange(currentSink(), std::move(sink));
}

} // namespace ekyc
