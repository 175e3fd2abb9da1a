// Starts a program under the current X display and reports, as one line of
// key=value pairs: how long until a pixel of the given colour first shows
// on the screen (the first painted frame of a page with that background),
// then, after a settling time, the resident and proportional memory of the
// program and every process it started. Used by bench/cold_start.sh to put
// the app and WebKit's MiniBrowser side by side, measured the same way.
//
// A second colour, one that only the rendered interface shows, times the
// first frame with the interface on it (`interface_ms`): a page's
// background can be painted before its script has built anything.
//
//   launch_probe <rrggbb>[,<rrggbb>] <settle-ms> <timeout-ms> -- program args...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Rows spread over the screen: a page fills a large area, so one of them
// crosses it as soon as it is painted. Full-width strips keep each poll cheap.
bool colour_on_screen(Display* d, Window root, int w, int h, unsigned long want) {
    for (int k = 1; k < 16; ++k) {
        const int y = h * k / 16;
        XImage* img = XGetImage(d, root, 0, y, static_cast<unsigned>(w), 1, AllPlanes, ZPixmap);
        if (!img) continue;
        bool hit = false;
        for (int x = 0; x < w && !hit; x += 2) hit = (XGetPixel(img, x, 0) & 0xFFFFFF) == want;
        XDestroyImage(img);
        if (hit) return true;
    }
    return false;
}

std::map<int, int> parents() {
    std::map<int, int> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* e = readdir(proc)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        int ppid = 0;
        rest >> state >> ppid;
        out[pid] = ppid;
    }
    closedir(proc);
    return out;
}

std::set<int> tree_of(int root) {
    const auto pp = parents();
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : pp)
            if (tree.count(ppid) && tree.insert(pid).second) grew = true;
    }
    return tree;
}

struct Mem {
    long rss_kib = 0;
    long pss_kib = 0;
};

Mem memory_of(int pid, std::string* name) {
    Mem m;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, *name);
    // The first line names the mapping range; the fields follow, one a line.
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        long value = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld", &value) == 1) m.rss_kib = value;
        if (std::sscanf(line.c_str(), "Pss: %ld", &value) == 1) m.pss_kib = value;
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int sep = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) sep = i;
    if (sep != 4 || sep + 1 >= argc) {
        std::fprintf(stderr, "usage: launch_probe <rrggbb>[,<rrggbb>] <settle-ms> <timeout-ms> -- program args...\n");
        return 2;
    }
    char* rest = nullptr;
    const unsigned long want = std::strtoul(argv[1], &rest, 16);
    const bool timing_interface = *rest == ',';
    const unsigned long want_interface = timing_interface ? std::strtoul(rest + 1, nullptr, 16) : 0;
    const long settle_ms = std::atol(argv[2]);
    const long timeout_ms = std::atol(argv[3]);

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "launch_probe: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    XWindowAttributes ra;
    XGetWindowAttributes(d, root, &ra);
    if (colour_on_screen(d, root, ra.width, ra.height, want) ||
        (timing_interface && colour_on_screen(d, root, ra.width, ra.height, want_interface))) {
        std::fprintf(stderr, "launch_probe: the colour is on screen before the start\n");
        return 2;
    }

    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[sep + 1], argv + sep + 1);
        _exit(127);
    }
    double first = -1;
    double shown = -1;
    while (ms_since(t0) < static_cast<double>(timeout_ms)) {
        // One grab serves both colours' time when they arrive in one frame.
        const double now = ms_since(t0);
        if (first < 0 && colour_on_screen(d, root, ra.width, ra.height, want)) first = now;
        if (timing_interface && shown < 0 && colour_on_screen(d, root, ra.width, ra.height, want_interface))
            shown = now;
        if (first >= 0 && (!timing_interface || shown >= 0)) break;
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The interface drawn without the page colour still counts as a painted page.
    if (first < 0 && shown >= 0) first = shown;

    long rss = 0, pss = 0;
    std::string detail;
    if (settle_ms > 0 && first >= 0) {
        // Counted from the first frame for every program alike, however long
        // the interface took after it.
        std::this_thread::sleep_until(
            t0 + std::chrono::duration<double, std::milli>(first + static_cast<double>(settle_ms)));
        for (int pid : tree_of(child)) {
            std::string name;
            const auto m = memory_of(pid, &name);
            if (m.rss_kib == 0) continue;
            rss += m.rss_kib;
            pss += m.pss_kib;
            detail += " " + name + ":" + std::to_string(m.rss_kib / 1024) + "/" + std::to_string(m.pss_kib / 1024);
        }
    }
    std::printf("first_frame_ms=%.0f", first);
    if (timing_interface) std::printf(" interface_ms=%.0f", shown);
    std::printf(" rss_mib=%ld pss_mib=%ld processes(rss/pss MiB)=%s\n", rss / 1024, pss / 1024, detail.c_str());
    std::fflush(stdout);
    // Only what this probe started: its own process group.
    kill(-child, SIGTERM);
    for (int i = 0; i < 200 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(d);
    return first >= 0 ? 0 : 1;
}
