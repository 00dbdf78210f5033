#include "platform/Console.h"

#include <QMutex>

#include <utility>

#include <cstdio>

namespace ekyc {

namespace {
QMutex sinkMutex;
Console::Sink &currentSink()
{
    static Console::Sink sink;
    return sink;
}
} // namespace

void Console::print(const QString &line)
{
    QMutexLocker lock(&sinkMutex);
    if (auto &sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Console::Sink Console::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    return std::exchange(currentSink(), std::move(sink));
}

} // namespace ekyc
