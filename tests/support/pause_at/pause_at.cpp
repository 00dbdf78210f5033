// Preloaded (LD_PRELOAD) into the helper FolderHolder starts, it stops the process for good at one
// step of its file work, so that a test kills it exactly there, as a phone may kill an app anywhere.
//   EKYC_PAUSE_AT="before|after unlink|flock SUFFIX N"
// stops before or after the N-th unlink or flock of a path ending in SUFFIX, prints "paused" on
// stdout and waits to be killed.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct PausePoint
{
    std::string when;
    std::string call;
    std::string suffix;
    int occurrence = 0;
};

const PausePoint &pausePoint()
{
    static const PausePoint point = [] {
        PausePoint read;
        const char *text = std::getenv("EKYC_PAUSE_AT");
        char when[16] = {}, call[16] = {}, suffix[256] = {};
        if (text && std::sscanf(text, "%15s %15s %255s %d", when, call, suffix, &read.occurrence) == 4) {
            read.when = when;
            read.call = call;
            read.suffix = suffix;
        }
        return read;
    }();
    return point;
}

// Whether this call is the one to stop at, counting the calls that match.
bool reached(const char *call, const std::string &path)
{
    static int seen = 0;
    const PausePoint &point = pausePoint();
    if (point.call != call || path.size() < point.suffix.size()
        || path.compare(path.size() - point.suffix.size(), point.suffix.size(), point.suffix) != 0)
        return false;
    return ++seen == point.occurrence;
}

[[noreturn]] void pauseForGood()
{
    const char line[] = "paused\n";
    if (::write(STDOUT_FILENO, line, sizeof line - 1) < 0)
        std::_Exit(3);
    for (;;)
        ::pause();
}

template<typename Call>
Call real(const char *name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int unlink(const char *path) noexcept
{
    static const auto next = real<int (*)(const char *)>("unlink");
    const bool stop = reached("unlink", path);
    if (stop && pausePoint().when == "before")
        pauseForGood();
    const int result = next(path);
    if (stop)
        pauseForGood();
    return result;
}

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto next = real<int (*)(int, int)>("flock");
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
    const bool stop = size > 0 && reached("flock", std::string(path, size_t(size)));
    if (stop && pausePoint().when == "before")
        pauseForGood();
    const int result = next(fd, operation);
    if (stop)
        pauseForGood();
    return result;
}
