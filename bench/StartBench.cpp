// Launch to the first frame shown, and the peak resident memory at the consent
// screen: the game is launched as a child with --exit-after-first-frame (fresh
// preferences, so the consent screen is what the first frame shows), in a
// window and offscreen, and timed from just before its exec to the moment its
// "first frame" line arrives; the peak is the child's own (its rusage). Beside
// it, each time, the floor (bench_start_floor: a bare SDL window with the same
// OpenGL context, cleared and shown), so the part that is the game's own shows.
// The launches of every program alternate, so load on a shared machine falls
// on all alike; medians are reported. A window needs a display: DISPLAY when
// set, else an Xvfb the benchmark starts for itself (skipped without either).
// A second row per window: the peak over the first second and a half at the
// consent screen (the sound device opens after the first frame), ended by SIGTERM.
//   bench_start [--program PATH]... [--launches N] [benchmark flags]
// --program: a groundwork binary to measure (several: another build beside
// this one, as a before and after); default this build's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gw {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> programs;
int launches = 9;
std::string work; // a temporary folder for the preferences files

// One launch, as seen from outside and as the program tells it.
struct Launch {
    bool ok = false;
    double firstFrame = 0;                // seconds from before exec to the line's arrival
    double peakMiB = 0;                   // the child's peak resident memory
    std::map<std::string, double> phases; // "main", "window", "renderer", "run", "frame" (the program's own clock)
    std::string why;
};

// "first frame: 0.152 s after main (window 0.061 s, renderer 0.012 s, ...)"
std::map<std::string, double> phasesOf(const std::string& line) {
    std::map<std::string, double> out;
    double s = 0;
    if (std::sscanf(line.c_str(), "first frame: %lf s after main", &s) == 1) out["main"] = s;
    std::size_t open = line.find('(');
    if (open == std::string::npos) return out;
    std::string rest = line.substr(open + 1);
    std::size_t at = 0;
    while (at < rest.size()) {
        std::size_t end = rest.find_first_of(",)", at);
        if (end == std::string::npos) end = rest.size();
        char name[64] = {};
        if (std::sscanf(rest.substr(at, end - at).c_str(), " %63s %lf s", name, &s) == 2) out[name] = s;
        at = end + 1;
    }
    return out;
}

// Runs `argv` with DISPLAY as given (empty: unset), standard output read here;
// with `settleSeconds` it is ended by SIGTERM that long after the launch
// instead of waiting for its first frame line.
Launch launch(const std::vector<std::string>& argv, const std::string& display, double settleSeconds = 0) {
    Launch out;
    int fds[2];
    if (pipe(fds) != 0) return out.why = "no pipe", out;
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) return close(fds[0]), out.why = "cannot fork", out;
    std::string text;
    bool seen = false, stopped = false;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (settleSeconds > 0 && !stopped && elapsed >= settleSeconds) kill(pid, SIGTERM), stopped = true;
        if (elapsed > 60 && !stopped) kill(pid, SIGKILL), stopped = true, out.why = "no first frame within 60 s";
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
        std::size_t line = text.find("first frame");
        if (!seen && line != std::string::npos && text.find('\n', line) != std::string::npos) {
            seen = true;
            out.firstFrame = std::chrono::duration<double>(Clock::now() - start).count();
            out.phases = phasesOf(text.substr(line, text.find('\n', line) - line));
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.peakMiB = double(usage.ru_maxrss) / 1024;
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool ended = exited || (settleSeconds > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    if (out.why.empty() && !ended) out.why = argv[0] + " ended with status " + std::to_string(status);
    if (out.why.empty() && settleSeconds == 0 && !seen) out.why = argv[0] + " printed no first frame line";
    out.ok = out.why.empty();
    return out;
}

// An X server of our own when there is no display: Xvfb writes its display
// number to the descriptor it is given once it takes connections.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    ~VirtualDisplay() {
        if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    }
};

const std::string& display() {
    static VirtualDisplay own;
    static const std::string name = [] {
        if (const char* d = std::getenv("DISPLAY"); d && *d) return std::string(d);
        int fds[2];
        if (pipe(fds) != 0) return std::string();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
            return std::string();
        }
        own.pid = pid;
        return ":" + number;
    }();
    return name;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of one program's launches in one way.
struct Row {
    double firstFrame = 0, peakMiB = 0;
    std::map<std::string, double> phases;
};
std::map<std::string, std::map<std::string, Row>> rows; // way -> program label -> row

Row medians(const std::vector<Launch>& all) {
    Row r;
    std::vector<double> times, peaks;
    std::map<std::string, std::vector<double>> phases;
    for (const Launch& l : all) {
        times.push_back(l.firstFrame);
        peaks.push_back(l.peakMiB);
        for (const auto& [name, s] : l.phases) phases[name].push_back(s);
    }
    r.firstFrame = median(times);
    r.peakMiB = median(peaks);
    for (const auto& [name, v] : phases) r.phases[name] = median(v);
    return r;
}

std::string floorProgram() { return GW_START_FLOOR; }

std::vector<std::string> gameArgs(const std::string& program, bool window, std::size_t i, bool exitAfterFirst) {
    std::vector<std::string> a{program, "--fresh", "--prefs", work + "/prefs-" + std::to_string(i) + ".json"};
    if (!window) a.push_back("--offscreen");
    if (exitAfterFirst) a.push_back("--exit-after-first-frame");
    return a;
}

void BM_Start(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    const std::string way = window ? "window" : "offscreen";
    const std::string shown = window ? display() : std::string();
    if (window && shown.empty()) return state.SkipWithError("no display, and no Xvfb to start one");
    std::vector<Launch> floor;
    std::vector<std::vector<Launch>> games(programs.size());
    for (auto _ : state) {
        // The floor, then every program, in turn; the iteration's time is the first program's.
        Launch f = launch({floorProgram(), way}, shown);
        if (!f.ok) return state.SkipWithError(("floor: " + f.why).c_str());
        floor.push_back(f);
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Launch g = launch(gameArgs(programs[i], window, i, true), shown);
            if (!g.ok) return state.SkipWithError(g.why.c_str());
            games[i].push_back(g);
            if (i == 0) state.SetIterationTime(g.firstFrame);
        }
    }
    rows[way]["floor (bare window)"] = medians(floor);
    for (std::size_t i = 0; i < programs.size(); ++i) rows[way][programs[i]] = medians(games[i]);
    const Row& first = rows[way][programs[0]];
    state.counters["first_frame_ms"] = first.firstFrame * 1e3;
    state.counters["peak_MiB"] = first.peakMiB;
    state.counters["floor_first_frame_ms"] = rows[way]["floor (bare window)"].firstFrame * 1e3;
    state.counters["floor_peak_MiB"] = rows[way]["floor (bare window)"].peakMiB;
}

// The peak over the consent screen's first 1.5 s in a window, the sound device opened.
void BM_ConsentScreenSettled(benchmark::State& state) {
    const std::string shown = display();
    if (shown.empty()) return state.SkipWithError("no display, and no Xvfb to start one");
    std::vector<std::vector<Launch>> games(programs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Launch g = launch(gameArgs(programs[i], true, i, false), shown, 1.5);
            if (!g.ok) return state.SkipWithError(g.why.c_str());
            games[i].push_back(g);
            if (i == 0) state.SetIterationTime(1.5);
        }
    }
    for (std::size_t i = 0; i < programs.size(); ++i)
        rows["window, 1.5 s at the consent screen"][programs[i]] = medians(games[i]);
    state.counters["peak_MiB"] = rows["window, 1.5 s at the consent screen"][programs[0]].peakMiB;
}

void printTable() {
    if (rows.empty()) return;
    std::printf("\nMedians of %d launches each (%d for the settled peak; load average %s)\n", launches,
                std::max(1, launches / 3), [] {
                    static char text[32] = "?";
                    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                        if (std::fscanf(f, "%31s", text) != 1) std::strcpy(text, "?");
                        std::fclose(f);
                    }
                    return text;
                }());
    std::printf("\n| way | program | launch to first frame | of it in main: window, renderer, run, frame | peak "
                "resident |\n|---|---|---|---|---|\n");
    for (const auto& [way, byProgram] : rows)
        for (const auto& [program, r] : byProgram) {
            std::string phases;
            auto p = [&](const char* name) {
                auto it = r.phases.find(name);
                return it == r.phases.end() ? std::string("-") : std::to_string(int(it->second * 1e3 + 0.5));
            };
            if (!r.phases.empty())
                phases = p("main") + " ms: " + p("window") + ", " + p("renderer") + ", " + p("run") + ", " + p("frame");
            std::printf("| %s | %s | %s | %s | %.1f MiB |\n", way.c_str(), program.c_str(),
                        r.firstFrame > 0 ? (std::to_string(int(r.firstFrame * 1e3 + 0.5)) + " ms").c_str() : "-",
                        phases.c_str(), r.peakMiB);
        }
}

} // namespace
} // namespace gw

int main(int argc, char** argv) {
    // Our own flags first; Google Benchmark's are left for it.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            gw::programs.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--launches") == 0 && i + 1 < argc)
            gw::launches = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    if (gw::programs.empty()) gw::programs.push_back(GW_START_PROGRAM);
    char folder[] = "/tmp/bench_start.XXXXXX";
    if (!mkdtemp(folder)) return std::perror("bench_start: mkdtemp"), 1;
    gw::work = folder;
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RegisterBenchmark("BM_Start", gw::BM_Start)
        ->ArgName("window")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(gw::launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConsentScreenSettled", gw::BM_ConsentScreenSettled)
        ->Iterations(std::max(1, gw::launches / 3))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    gw::printTable();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(gw::work, ec);
    return 0;
}
