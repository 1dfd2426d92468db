// GameBenchmark.cpp — bench_game: the real program as a player meets it,
// watched from outside through the X server, on each drawing path of
// lime.ndll side by side (LIME_RENDERER=cpu and LIME_RENDERER=opengl):
//
// - exec to first frame: from just before the fork to the first drawing
//   into the game's window that is not all black (the DAMAGE extension says
//   when the window is drawn into; a look at its pixels says what);
// - play: every drawing of the window is a frame shown; over the measured
//   seconds, the number of frames, their intervals, the share of one core
//   the process used and its resident memory.
//
// Needs an X display, for instance:
//   xvfb-run -s "-screen 0 1920x1080x24" ./bench_game [--starts N] [--seconds S]
//       [--plays N] [--path cpu|opengl] [program ...]
// The program defaults to quolm-windowed beside this benchmark; it is run in
// its own folder with its standard output and error discarded. Several
// programs (say quolm-windowed and quolm-fullscreen, or two builds of one)
// are measured side by side, each on each path; --plays repeats the play
// that many times, the columns in turn, so that load on the machine weighs
// on all of them alike, and gives medians, with each column's CPU over the
// first column's in the same round. --seconds 0 measures the starts alone.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Path {
    const char* label;
    const char* renderer;  // LIME_RENDERER
};

// A program on a drawing path: one column of the results.
struct Column {
    std::string program;
    Path path;
    std::string label;
};

// Drawings of the window closer together than this belong to one frame
// (a frame may reach the server in several pieces).
constexpr double kSameFrameMs = 3.0;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

class Watcher {
public:
    explicit Watcher(Display* display) : display_(display) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::fprintf(stderr, "bench_game: the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }

    // Starts the program and waits for its first frame; false when none came.
    bool start(const std::string& program, const Path& path, double* firstFrameMs) {
        window_ = 0;
        damage_ = 0;
        drawings_.clear();
        const std::string folder = std::filesystem::path(program).parent_path().string();
        const auto started = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            setenv("LIME_RENDERER", path.renderer, 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        while (msSince(started) < 20000) {
            if (!next(100)) continue;
            if (window_ != 0 && !drawings_.empty() && showsSomething()) {
                *firstFrameMs = std::chrono::duration<double, std::milli>(drawings_.back() - started).count();
                return true;
            }
        }
        return false;
    }

    // Collects drawings of the window for `ms`; returns the frame times.
    std::vector<Clock::time_point> frames(double ms) {
        drawings_.clear();
        const auto start = Clock::now();
        while (msSince(start) < ms) next(std::max(1.0, ms - msSince(start)));
        std::vector<Clock::time_point> out;
        Clock::time_point last{};
        for (const auto& t : drawings_) {
            if (out.empty() || std::chrono::duration<double, std::milli>(t - last).count() >= kSameFrameMs) {
                out.push_back(t);
            }
            last = t;
        }
        return out;
    }

    // Seconds of CPU time (user and system) the program has used.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14 || i == 15) ticks += std::stod(field);
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // A line of /proc/<pid>/status in megabytes ("VmRSS", "VmHWM").
    double statusMegabytes(const char* key) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(std::string(key) + ":", 0) == 0) return std::stod(line.substr(std::strlen(key) + 1)) / 1024.0;
        }
        return 0;
    }

    // Asks the window to close, as its close button does; kills the program
    // when it has not ended after five seconds. Returns its exit status.
    int stop() {
        if (window_ != 0) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window_;
            close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
            XSendEvent(display_, window_, False, NoEventMask, &close);
            XFlush(display_);
        }
        int status = 0;
        const auto start = Clock::now();
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (msSince(start) > 5000) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            next(10);
        }
        if (damage_ != 0) XDamageDestroy(display_, damage_);
        damage_ = 0;
        window_ = 0;
        XSync(display_, True);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Handles the X events that arrive within `ms`; false when none did.
    bool next(double ms) {
        if (XPending(display_) == 0) {
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(ms)) <= 0) return false;
        }
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            const auto now = Clock::now();
            if (event.type == MapNotify && window_ == 0) {
                char* name = nullptr;
                if (XFetchName(display_, event.xmap.window, &name) != 0 && name != nullptr) {
                    if (std::strcmp(name, "Quolm") == 0) {
                        window_ = event.xmap.window;
                        damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
                        // Anything drawn before the watch began counts from now.
                        drawings_.push_back(now);
                    }
                    XFree(name);
                }
            } else if (event.type == damageEvent_ + XDamageNotify) {
                if (reinterpret_cast<XDamageNotifyEvent*>(&event)->drawable == window_) drawings_.push_back(now);
            }
        }
        return true;
    }

    // Whether the window shows anything but black.
    bool showsSomething() {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window_, &attributes)) return false;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        int lit = 0;
        for (int y = 0; y < attributes.height; y += 8) {
            for (int x = 0; x < attributes.width; x += 8) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        }
        XDestroyImage(image);
        return lit > 0;
    }

    Display* display_;
    int damageEvent_ = 0;
    pid_t pid_ = -1;
    Window window_ = 0;
    Damage damage_ = 0;
    std::vector<Clock::time_point> drawings_;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[at];
}

struct PlayFigures {
    double frames = 0;
    double p50 = 0, p99 = 0, longest = 0;
    double over33 = 0;
    double cpuPercent = 0;
    double rssMb = 0, peakMb = 0;
};

// One figure of every play of a column that showed frames.
std::vector<double> each(const std::vector<PlayFigures>& plays, double PlayFigures::*figure) {
    std::vector<double> values;
    for (const PlayFigures& play : plays) {
        if (play.frames > 0) values.push_back(play.*figure);
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    int starts = 15;
    int plays = 1;
    double seconds = 10;
    std::vector<Path> paths = {{"CPU path", "cpu"}, {"OpenGL", "opengl"}};
    std::vector<std::string> programs, given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--starts" && i + 1 < argc) {
            starts = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--plays" && i + 1 < argc) {
            plays = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--path" && i + 1 < argc) {
            const std::string renderer = argv[++i];
            std::erase_if(paths, [&](const Path& path) { return path.renderer != renderer; });
            if (paths.empty()) {
                std::fprintf(stderr, "bench_game: --path is cpu or opengl\n");
                return 1;
            }
        } else {
            programs.push_back(std::filesystem::absolute(arg).string());
            given.push_back(arg);
        }
    }
    if (programs.empty()) {
        programs.push_back((std::filesystem::absolute(argv[0]).lexically_normal().parent_path() / "quolm-windowed").string());
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("bench_game needs an X display, e.g.: xvfb-run -s \"-screen 0 1920x1080x24\" ./bench_game\n");
        return 1;
    }
    XSetErrorHandler(&ignoreErrors);
    Watcher watcher(display);
    std::vector<Column> columns;
    // Several programs are told apart as they were given (two builds of
    // one program by their folders).
    size_t width = 20;
    for (size_t p = 0; p < programs.size(); ++p) {
        for (const Path& path : paths) {
            const std::string label = programs.size() > 1 ? given[p] + ", " + path.label : path.label;
            columns.push_back({programs[p], path, label});
            width = std::max(width, label.size() + 2);
        }
    }

    for (const std::string& program : programs) std::printf("bench_game: %s\n", program.c_str());
    std::printf("%d starts per column, %d x %.0f s of play\n\n", starts, plays, seconds);

    // Starts alternate between the columns, so load on the machine hits all alike.
    std::vector<std::vector<double>> firstFrame(columns.size());
    for (int run = 0; run < starts; ++run) {
        for (size_t c = 0; c < columns.size(); ++c) {
            double ms = 0;
            if (watcher.start(columns[c].program, columns[c].path, &ms)) firstFrame[c].push_back(ms);
            const int status = watcher.stop();
            if (status != 0) std::fprintf(stderr, "bench_game: %s ended with %d\n", columns[c].label.c_str(), status);
        }
    }

    // So do the plays; one that showed no frame counts in no figure.
    std::vector<std::vector<PlayFigures>> play(columns.size());
    for (int round = 0; round < plays && seconds > 0; ++round) {
        for (size_t c = 0; c < columns.size(); ++c) {
            double ms = 0;
            PlayFigures f;
            if (watcher.start(columns[c].program, columns[c].path, &ms)) {
                watcher.frames(1000);  // past the start-up
                const double cpu = watcher.cpuSeconds();
                const auto times = watcher.frames(seconds * 1000);
                f.cpuPercent = 100 * (watcher.cpuSeconds() - cpu) / seconds;
                f.rssMb = watcher.statusMegabytes("VmRSS");
                f.peakMb = watcher.statusMegabytes("VmHWM");
                std::vector<double> intervals;
                for (size_t i = 1; i < times.size(); ++i) {
                    intervals.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
                }
                f.frames = static_cast<double>(times.size());
                f.p50 = percentile(intervals, 0.5);
                f.p99 = percentile(intervals, 0.99);
                f.longest = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
                f.over33 = static_cast<double>(
                    std::count_if(intervals.begin(), intervals.end(), [](double v) { return v > 33.0; }));
            }
            play[c].push_back(f);
            watcher.stop();
        }
    }

    std::printf("%-44s", "");
    for (const Column& column : columns) std::printf("%*s", static_cast<int>(width), column.label.c_str());
    std::printf("\n");
    auto row = [&](const std::string& label, auto value) {
        std::printf("%-44s", label.c_str());
        for (size_t c = 0; c < columns.size(); ++c) std::printf("%*s", static_cast<int>(width), value(c).c_str());
        std::printf("\n");
    };
    auto fixed = [](double v, int digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        return std::string(text);
    };
    auto median = [&](size_t c, double PlayFigures::*figure, int digits) {
        return fixed(percentile(each(play[c], figure), 0.5), digits);
    };
    auto spread = [&](const std::vector<double>& values, int digits) {
        if (values.empty()) return std::string("none");
        return fixed(percentile(values, 0), digits) + " .. " + fixed(percentile(values, 1), digits);
    };
    if (starts > 0) {
        row("exec to first frame, median (ms)", [&](size_t c) { return fixed(percentile(firstFrame[c], 0.5), 1); });
        row("exec to first frame, min .. max (ms)", [&](size_t c) { return spread(firstFrame[c], 1); });
        row("starts that showed a frame",
            [&](size_t c) { return std::to_string(firstFrame[c].size()) + "/" + std::to_string(starts); });
    }
    if (seconds <= 0) {
        XCloseDisplay(display);
        return 0;
    }
    const std::string secondsText = fixed(seconds, 0);
    const std::string ofPlays = plays > 1 ? ", median of " + std::to_string(plays) + " plays" : "";
    row("frames shown in " + secondsText + " s" + ofPlays, [&](size_t c) { return median(c, &PlayFigures::frames, 0); });
    row("frame interval median / p99 (ms)", [&](size_t c) {
        return median(c, &PlayFigures::p50, 2) + " / " + median(c, &PlayFigures::p99, 2);
    });
    row("longest interval (ms)", [&](size_t c) { return median(c, &PlayFigures::longest, 2); });
    row("intervals over 33 ms", [&](size_t c) { return median(c, &PlayFigures::over33, 0); });
    row("CPU (% of one core)", [&](size_t c) { return median(c, &PlayFigures::cpuPercent, 1); });
    if (plays > 1) {
        row("CPU, min .. max", [&](size_t c) { return spread(each(play[c], &PlayFigures::cpuPercent), 1); });
        // Each play's CPU over the first column's in the same round: the
        // rounds' load weighs on both sides of each ratio.
        row("CPU / first column's, median of rounds", [&](size_t c) {
            std::vector<double> ratios;
            for (int r = 0; r < plays; ++r) {
                const PlayFigures &mine = play[c][r], &first = play[0][r];
                if (mine.frames > 0 && first.frames > 0 && first.cpuPercent > 0) {
                    ratios.push_back(mine.cpuPercent / first.cpuPercent);
                }
            }
            return ratios.empty() ? std::string("none") : fixed(percentile(ratios, 0.5), 2);
        });
    }
    row("resident memory, now / peak (MB)", [&](size_t c) {
        return median(c, &PlayFigures::rssMb, 1) + " / " + median(c, &PlayFigures::peakMb, 1);
    });
    XCloseDisplay(display);
    return 0;
}
