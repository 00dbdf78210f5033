// Preloaded into a program under measurement (LD_PRELOAD): writes "app <CLOCK_MONOTONIC ns>" to the
// file descriptor in EKYC_BENCH_FD when the application object is made (its libraries are loaded by
// then), "frame <ns>" when its first window has been painted and "frameRss <kB>" with its peak
// memory up to then, then lets the program run EKYC_BENCH_LINGER_MS more and ends it, so that its
// peak memory covers its start.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

void writeLine(const char *what, long long value)
{
    const int fd = qEnvironmentVariableIntValue("EKYC_BENCH_FD");
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", what, value);
    if (fd > 0 && write(fd, line, size_t(length)) != length)
        _exit(3);
}

void report(const char *what)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    writeLine(what, now.tv_sec * 1000000000LL + now.tv_nsec);
}

// VmHWM from /proc/self/status: the peak resident memory so far.
void reportPeakMemory()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[128];
    long long peakKb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lld kB", &peakKb) == 1)
            break;
    std::fclose(status);
    if (peakKb >= 0)
        writeLine("frameRss", peakKb);
}

class FirstFrame final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        done = true;
        // A widget window paints and flushes while it handles its expose event.
        watched->event(event);
        report("frame");
        reportPeakMemory();
        QTimer::singleShot(qEnvironmentVariableIntValue("EKYC_BENCH_LINGER_MS"), [] { _exit(0); });
        return true;
    }

private:
    bool done = false;
};

void install()
{
    report("app");
    qApp->installEventFilter(new FirstFrame(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
