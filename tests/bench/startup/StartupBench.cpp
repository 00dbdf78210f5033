// Start-up of the demo host against a bare Qt app, and the contract page's opening against a bare Qt
// web view: each program is started afresh, the pairs interleaved, and the minimum and median of
// several runs printed with their ratios. Run by hand (not by ctest), on an idle machine:
//   build/tests/bench/bench_startup [--runs N] [--cpu N] [--linger MS]
// --linger: how long a program runs on after its first frame; its peak memory covers that time
// (0: the peak up to the first frame).
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Program
{
    std::string label;
    std::vector<std::string> arguments;
    bool probed = false; // preloads the first-frame probe
};

struct Run
{
    std::map<std::string, double> values; // "frame ms", "max RSS MB", or what the program printed
};

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::optional<Run> runOnce(const Program &program, int lingerMs)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    if (program.probed) {
        environment.emplace_back("LD_PRELOAD=" EKYC_BENCH_PROBE);
        environment.emplace_back("EKYC_BENCH_FD=" + std::to_string(out[1]));
        environment.emplace_back("EKYC_BENCH_LINGER_MS=" + std::to_string(lingerMs));
    }
    std::vector<char *> env, argv;
    for (std::string &e : environment)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> arguments = program.arguments;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (program.probed) // the probe reports on its own descriptor; the program's lines are not wanted
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const long long started = nowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        close(out[0]);
        return std::nullopt;
    }

    Run run;
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (program.probed) {
            // "app <ns>" then "frame <ns>", each on the probe's clock, then "frameRss <kB>"
            const auto reported = [&text](const char *what) -> std::optional<long long> {
                const size_t found = text.find(std::string(what) + " ");
                if (found == std::string::npos || text.find('\n', found) == std::string::npos)
                    return std::nullopt;
                return std::atoll(text.c_str() + found + std::strlen(what) + 1);
            };
            for (const char *what : {"app", "frame"})
                if (const auto ns = reported(what))
                    run.values[std::string(what) + " ms"] = (*ns - started) / 1e6;
            if (const auto kb = reported("frameRss"))
                run.values["frame RSS MB"] = *kb / 1024.0;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.values["max RSS MB"] = usage.ru_maxrss / 1024.0;
    if (!program.probed) {
        // "bench: <name> <ms>" lines among the program's others
        const std::string tag = "bench: ";
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            const size_t space = line.find(' ', tag.size());
            if (line.rfind(tag, 0) == 0 && space != std::string::npos)
                run.values[line.substr(tag.size(), space - tag.size()) + " ms"] = std::atof(line.c_str() + space + 1);
            at = end == std::string::npos ? text.size() : end + 1;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", program.label.c_str(), status);
        return std::nullopt;
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the programs in turn, `runs` rounds, then prints each measure's min and median, and the ratio
// of each program to the first.
void compare(const std::vector<Program> &programs, int runs, int lingerMs)
{
    std::vector<std::map<std::string, std::vector<double>>> samples(programs.size());
    for (int round = 0; round < runs; ++round) {
        for (size_t i = 0; i < programs.size(); ++i) {
            // Alternate the order, so neither side always runs on a warmer machine.
            const size_t p = round % 2 ? programs.size() - 1 - i : i;
            if (const auto run = runOnce(programs[p], lingerMs)) {
                for (const auto &[name, value] : run->values)
                    samples[p][name].push_back(value);
            }
        }
    }
    std::printf("%-36s %-14s %5s %9s %9s %11s %11s\n", "program", "measure", "runs", "min", "median",
                "min ratio", "med ratio");
    for (size_t p = 0; p < programs.size(); ++p) {
        for (const auto &[name, values] : samples[p]) {
            const auto base = samples[0].find(name);
            const double min = *std::min_element(values.begin(), values.end());
            const double med = median(values);
            std::printf("%-36s %-14s %5zu %9.1f %9.1f", programs[p].label.c_str(), name.c_str(), values.size(), min, med);
            if (p > 0 && base != samples[0].end() && !base->second.empty())
                std::printf(" %10.2fx %10.2fx", min / *std::min_element(base->second.begin(), base->second.end()),
                            med / median(base->second));
            std::printf("\n");
        }
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 9;
    int lingerMs = 1500;
    for (int i = 1; i < argc; i += 2) {
        const auto option = [&](const char *name) { return i + 1 < argc && std::strcmp(argv[i], name) == 0; };
        if (option("--runs")) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option("--linger")) {
            lingerMs = std::max(0, std::atoi(argv[i + 1]));
        } else if (option("--cpu")) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(std::atoi(argv[i + 1]), &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0)
                std::perror("sched_setaffinity");
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--cpu N] [--linger MS]\n", argv[0]);
            return 2;
        }
    }
    // The programs look up the sandbox and its scenarios like the tests do.
    setenv("EKYC_SOURCE_DIR", EKYC_SOURCE_DIR, 0);
    setenv("EKYC_BUILD_DIR", EKYC_BUILD_DIR, 0);

    std::printf("Application object made (libraries loaded), first painted frame (ms since the program was\n"
                "started), peak memory up to that frame and up to %d ms after it.\n",
                lingerMs);
    compare({{"bare Qt app (390x844 widget)", {EKYC_BENCH_BARE_APP}, true},
             {"demo host", {EKYC_DEMO_HOST, "--offscreen"}, true},
             {"demo host, file-fed camera", {EKYC_DEMO_HOST, "--offscreen", "--camera", "files:" EKYC_BUILD_DIR "/assets/camera"}, true}},
            runs, lingerMs);

    std::printf("Contract page: tap -> event loop free again, tap -> page loaded (ms).\n");
    compare({{"bare Qt web view", {EKYC_BENCH_CONTRACT, "--bare"}, false},
             {"module (warmed up on step 4.2)", {EKYC_BENCH_CONTRACT, "--module"}, false}},
            runs, lingerMs);
    return 0;
}
