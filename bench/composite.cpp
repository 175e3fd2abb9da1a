// The host's compositing pass alone (read, decode, blend a text-sized mark
// and a tiled mark, encode JPEG q90: what plugin:encoder|composite does
// without the bridge), beside `djpeg | cjpeg -quality 90` on the same files
// in the same run: first one photo at a time on one core, then every usable
// core (one photo per worker, as the host's pool runs them). Two roads of
// the host: in bands (image::composite_jpeg, what an upright photo takes)
// and whole (decode the full picture, blend, encode it: what a turned photo
// takes). On one core the whole road's time is also split by stage. Prints
// `uptime` before each part, photos per second, CPU seconds per photo and
// the ratios to the codec; asserts nothing.
//
//   cmake --build cmake-build/test --target bench_composite
//   bench_composite <photos for one core, 0 for none> <file>...
// (24 MP JPEGs, e.g. from bench/make_photos.cpp: make_photos /tmp/p 16)
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/cores.h"
#include "framework/image_composite.h"
#include "framework/image_decode.h"
#include "framework/image_encode.h"

namespace img = velmora::fw::image;

namespace {

using Px = std::vector<std::uint8_t>;

/// A mark like a line of text: glyph-like strokes, antialiased edges, mostly clear.
Px text_block(int w, int h) {
    Px px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int stroke = (x / 3 + y / 5) % 7;
            const std::uint8_t a = stroke == 0 ? 255 : stroke == 1 ? 128 : 0;
            auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = 250;
            p[1] = 245;
            p[2] = 240;
            p[3] = a;
        }
    return px;
}

struct Marks {
    std::vector<img::OverlayPlan> plans;
    Px body;
};

Marks marks() {
    Marks m;
    const Px text = text_block(1200, 160);
    const Px tile = text_block(500, 120);
    m.plans.push_back({4600, 3700, 1200, 160, false, std::nullopt, 0});
    // A tile block drawn every 700 × 400 over the whole photo, from off its top left.
    m.plans.push_back({-300, -200, 500, 120, true, img::Repeat{700, 400}, text.size()});
    m.body = text;
    m.body.insert(m.body.end(), tile.begin(), tile.end());
    // Premultiplied as a canvas keeps it.
    for (std::size_t i = text.size(); i < m.body.size(); i += 4)
        for (int c = 0; c < 3; ++c) m.body[i + c] = static_cast<std::uint8_t>(m.body[i + c] * m.body[i + 3] / 255);
    return m;
}

/// One read of the whole file, as the plug-in's reader does.
Px read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Px bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    std::exit(1);
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

/// Seconds spent in each stage of the whole road.
struct Stages {
    double read = 0, decode = 0, blend = 0, encode = 0;
};

/// A worker's reused storage: the whole picture, and the encoded file.
struct Storage {
    Px pixels;
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t out_capacity = 0;
};

/// One photo decoded whole into the worker's reused buffer, blended, encoded.
std::size_t whole_one(const std::string& path, const Marks& m, Storage& s, Stages* stages) {
    double t = now();
    const auto lap = [&](double Stages::*stage) {
        const double n = now();
        if (stages) stages->*stage += n - t;
        t = n;
    };
    const Px file = read_file(path);
    lap(&Stages::read);
    auto size = img::jpeg_decode_size(file);
    if (!size) fail(path, size.error_text());
    s.pixels.resize(static_cast<std::size_t>(size->width) * size->height * 4);
    if (auto st = img::decode_jpeg_rgba(file, s.pixels); !st) fail(path, st.error_text());
    lap(&Stages::decode);
    const img::Picture picture{s.pixels, size->width, size->height};
    for (const auto& o : m.plans)
        img::composite_overlay(picture, o, std::span<const std::uint8_t>(m.body).subspan(o.offset, o.byte_size()));
    lap(&Stages::blend);
    auto out = img::encode({s.pixels, size->width, size->height, true}, img::Format::Jpeg, 90);
    if (!out) fail(path, out.error_text());
    lap(&Stages::encode);
    return out->size();
}

/// One photo through the band road, into the worker's reused output storage.
std::size_t bands_one(const std::string& path, const Marks& m, Storage& s, Stages*) {
    const Px file = read_file(path);
    auto size = img::composite_jpeg(file, m.plans, m.body, 90, s.out, s.out_capacity);
    if (!size) fail(path, size.error_text());
    return *size;
}

using Road = std::size_t (*)(const std::string&, const Marks&, Storage&, Stages*);

double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Figure {
    double wall = 0;
    double cpu = 0;
    /// The workers' seconds runnable but waiting for a core (another
    /// process had it), and asleep (waiting on a lock, the disk, a fault).
    double queued = 0;
    double asleep = 0;
};

/// This thread's seconds on a core and waiting for one (/proc/thread-self/schedstat).
std::pair<double, double> thread_sched() {
    std::ifstream in("/proc/thread-self/schedstat");
    double on = 0, waiting = 0;
    in >> on >> waiting;
    return {on / 1e9, waiting / 1e9};
}

/// Every file through one of the host's roads on `threads` workers. Each
/// worker's storage is written once before the clock starts: the plug-in's
/// pool hands every worker storage an earlier photo already paged in.
Figure host_run(Road road, const std::vector<std::string>& files, int threads, const Marks& m, std::size_t photo_bytes,
                Stages* stages = nullptr) {
    std::vector<Storage> storage(static_cast<std::size_t>(threads));
    for (auto& s : storage) {
        if (road == &whole_one) s.pixels.assign(photo_bytes, 0);
        s.out_capacity = photo_bytes / 8;
        s.out.reset(new std::uint8_t[s.out_capacity]);
        std::memset(s.out.get(), 0, s.out_capacity);
    }
    const double c0 = cpu_seconds(RUSAGE_SELF), t0 = now();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    std::vector<std::array<double, 3>> sched(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            Storage& s = storage[static_cast<std::size_t>(i)];
            const auto [on0, wait0] = thread_sched();
            const double w0 = now();
            for (std::size_t f = next++; f < files.size(); f = next++)
                road(files[f], m, s, threads == 1 ? stages : nullptr);
            const auto [on1, wait1] = thread_sched();
            sched[static_cast<std::size_t>(i)] = {now() - w0, on1 - on0, wait1 - wait0};
        });
    for (auto& w : workers) w.join();
    Figure f{now() - t0, cpu_seconds(RUSAGE_SELF) - c0};
    for (const auto& [wall, on, waiting] : sched) {
        f.queued += waiting;
        f.asleep += wall - on - waiting;
    }
    return f;
}

/// Every file through `djpeg | cjpeg -quality 90`, `threads` pipelines at once.
Figure codec_run(const std::vector<std::string>& files, int threads) {
    const double c0 = cpu_seconds(RUSAGE_CHILDREN), t0 = now();
    std::string list;
    for (const auto& f : files) list += "'" + f + "'\n";
    const std::string cmd = "printf %s \"$0\" | xargs -P " + std::to_string(threads) +
                            " -I{} sh -c 'djpeg \"$1\" | cjpeg -quality 90 > /dev/null' _ {}";
    // The list travels as $0 of a shell so names are never re-parsed.
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), list.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the codec pipeline failed\n");
        std::exit(1);
    }
    return {now() - t0, cpu_seconds(RUSAGE_CHILDREN) - c0};
}

void uptime() {
    std::fflush(stdout);
    if (std::system("uptime") != 0) std::printf("(uptime unavailable)\n");
}

void report(const std::string& what, std::size_t n, const Figure& host, const Figure& codec) {
    const double hn = static_cast<double>(n);
    std::printf(
        "%s: host %.2f photos/s, %.3f s CPU/photo | codec %.2f photos/s, %.3f s CPU/photo | "
        "speed %.2f× the codec, CPU %.2f× the codec's\n",
        what.c_str(), hn / host.wall, host.cpu / hn, hn / codec.wall, codec.cpu / hn, codec.wall / host.wall,
        host.cpu / codec.cpu);
    std::printf("  host workers per photo: %.3f s waiting for a core, %.3f s asleep\n", host.queued / hn,
                host.asleep / hn);
}

int run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_composite <photos for one core> <file>...\n");
        return 2;
    }
    const auto one_core_count = static_cast<std::size_t>(std::max(0, std::atoi(argv[1])));
    const std::vector<std::string> files(argv + 2, argv + argc);
    for (const auto& f : files)
        if (f.find('\'') != std::string::npos) {
            std::fprintf(stderr, "file names with quotes are not supported: %s\n", f.c_str());
            return 2;
        }
    const Marks m = marks();
    std::size_t photo_bytes = 0;
    if (auto size = img::jpeg_decode_size(read_file(files.front())))
        photo_bytes = static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 4;
    const std::vector<std::string> few(files.begin(), files.begin() + std::min(one_core_count, files.size()));

    // One core: this process and its children on the first core it may use.
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    // Warm the page cache for both.
    for (const auto& f : files) (void)read_file(f).size();
    if (!few.empty()) {
        sched_setaffinity(0, sizeof one, &one);
        uptime();
        const auto codec1 = codec_run(few, 1);
        const auto bands1 = host_run(&bands_one, few, 1, m, photo_bytes);
        Stages stages;
        const auto whole1 = host_run(&whole_one, few, 1, m, photo_bytes, &stages);
        report("one core, in bands", few.size(), bands1, codec1);
        report("one core, whole", few.size(), whole1, codec1);
        const double n = static_cast<double>(few.size());
        std::printf("one core, whole, per photo: read %.3f s, decode %.3f s, blend %.3f s, encode %.3f s\n",
                    stages.read / n, stages.decode / n, stages.blend / n, stages.encode / n);
        sched_setaffinity(0, sizeof all, &all);
    }

    const int cores = static_cast<int>(velmora::fw::usable_cores());
    uptime();
    const auto codecN = codec_run(files, cores);
    const auto bandsN = host_run(&bands_one, files, cores, m, photo_bytes);
    const auto wholeN = host_run(&whole_one, files, cores, m, photo_bytes);
    report(std::to_string(cores) + " cores, in bands", files.size(), bandsN, codecN);
    report(std::to_string(cores) + " cores, whole", files.size(), wholeN, codecN);
    uptime();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A failed allocation or read ends the bench with its reason, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_composite: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "bench_composite: unknown failure\n");
    }
    return 1;
}
