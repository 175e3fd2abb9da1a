// The host's compositing pass alone (read, decode, blend a text-sized mark
// and a tiled mark, encode JPEG q90: what plugin:encoder|composite does
// without the bridge), beside `djpeg | cjpeg -quality 90` on the same files
// in the same run: first one photo at a time on one core, then every usable
// core (one photo per worker, as the host's pool runs them). The host's
// roads, each beside the one it replaced: an upright photo in bands
// (image::composite_jpeg) and decoded whole; a turned photo (EXIF
// orientation 6 put into the same files) in bands from a reused stored
// picture and the way it went before (a fresh stored picture turned whole,
// then encoded whole); a held decode encoded a band at a time
// (image::composite_picture_jpeg, see "whole" for the road before); the
// adjustment steps (a colour preset, and a quarter turn with it) in the
// picture's own buffer and a reused spare, and the way they went before (a
// fresh copy of the picture and fresh scratch, then encoded whole), and the
// colour preset row by row (image::composite_jpeg_steps). On one
// core the whole road's time is also split by stage. Prints `uptime` before
// each part, photos per second, CPU seconds per photo and the ratios to the
// codec; asserts nothing.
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
#include "framework/image_adjust.h"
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

/// What every photo of a run gets: the marks, the EXIF orientation the
/// files are read under, and the adjustment steps, if any.
struct Work {
    Marks marks;
    int orientation = 1;
    std::optional<img::AdjustConfig> adjust;
};

/// The file as a road reads it: with an EXIF block naming the run's
/// orientation put in after the start marker (the files have none).
Px read_photo(const std::string& path, const Work& w) {
    Px file = read_file(path);
    if (w.orientation == 1) return file;
    const std::array<std::uint8_t, 36> exif = {
        0xFF, 0xE1, 0, 34, 'E', 'x', 'i',  'f', 0, 0, 'M', 'M', 0, 42, 0,
        0,    0,    8, 0,  1,   1,   0x12, 0,   3, 0, 0,   0,   1, 0,  static_cast<std::uint8_t>(w.orientation),
        0,    0,    0, 0,  0,   0};
    file.insert(file.begin() + 2, exif.begin(), exif.end());
    return file;
}

img::AdjustConfig adjust_config(const char* text) {
    auto config = img::parse_adjust(velmora::json::parse(text));
    if (!config) {
        std::fprintf(stderr, "bench_composite: %s\n", config.error_text().c_str());
        std::exit(1);
    }
    return *config;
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

/// A worker's reused storage: the whole picture, a spare as large (a turned
/// photo's stored picture, the steps' spare), and the encoded file.
struct Storage {
    Px pixels;
    Px spare;
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t out_capacity = 0;
};

void blend_all(const img::Picture& picture, const Marks& m) {
    for (const auto& o : m.plans)
        img::composite_overlay(picture, o, std::span<const std::uint8_t>(m.body).subspan(o.offset, o.byte_size()));
}

/// Decodes the photo whole into the worker's reused buffer; returns its size.
img::DecodedSize decode_whole(const std::string& path, const Px& file, Storage& s, bool reuse_stored) {
    auto size = img::jpeg_decode_size(file);
    if (!size) fail(path, size.error_text());
    s.pixels.resize(static_cast<std::size_t>(size->width) * size->height * 4);
    const img::StoredStorage stored = [&](std::size_t bytes) {
        if (s.spare.size() < bytes) s.spare.resize(bytes);
        return s.spare.data();
    };
    if (auto st = img::decode_jpeg_rgba(file, s.pixels, reuse_stored ? stored : img::StoredStorage()); !st)
        fail(path, st.error_text());
    return *size;
}

/// One photo decoded whole into the worker's reused buffer, blended, encoded
/// whole: the road of a held decode, and of a turned photo before (its
/// stored picture new each time).
std::size_t whole_one(const std::string& path, const Work& w, Storage& s, Stages* stages) {
    double t = now();
    const auto lap = [&](double Stages::*stage) {
        const double n = now();
        if (stages) stages->*stage += n - t;
        t = n;
    };
    const Px file = read_photo(path, w);
    lap(&Stages::read);
    const auto size = decode_whole(path, file, s, false);
    lap(&Stages::decode);
    blend_all({s.pixels, size.width, size.height}, w.marks);
    lap(&Stages::blend);
    auto out = img::encode({s.pixels, size.width, size.height, true}, img::Format::Jpeg, 90);
    if (!out) fail(path, out.error_text());
    lap(&Stages::encode);
    return out->size();
}

/// One photo through the band road, into the worker's reused output storage
/// (a turned one's stored picture in the worker's spare).
std::size_t bands_one(const std::string& path, const Work& w, Storage& s, Stages*) {
    const Px file = read_photo(path, w);
    auto size = img::composite_jpeg(file, w.marks.plans, w.marks.body, 90, s.out, s.out_capacity, [&](std::size_t n) {
        if (s.spare.size() < n) s.spare.resize(n);
        return s.spare.data();
    });
    if (!size) fail(path, size.error_text());
    return *size;
}

/// A decode held whole (into the reused buffer), then blended and encoded a
/// band at a time into the reused output storage.
std::size_t held_one(const std::string& path, const Work& w, Storage& s, Stages*) {
    const Px file = read_photo(path, w);
    const auto size = decode_whole(path, file, s, true);
    auto out = img::composite_picture_jpeg({s.pixels, size.width, size.height}, w.marks.plans, w.marks.body, 90, s.out,
                                           s.out_capacity);
    if (!out) fail(path, out.error_text());
    return *out;
}

/// The adjustment road before: the decode copied into a fresh buffer, the
/// steps with fresh scratch, the marks, one whole encode.
std::size_t adjust_before(const std::string& path, const Work& w, Storage& s, Stages*) {
    const Px file = read_photo(path, w);
    const auto size = decode_whole(path, file, s, true);
    std::vector<std::uint8_t> adjusted(s.pixels.begin(), s.pixels.end());
    std::int64_t width = size.width, height = size.height;
    if (auto st = img::apply_adjust(*w.adjust, adjusted, width, height); !st) fail(path, st.error_text());
    blend_all({adjusted, width, height}, w.marks);
    auto out = img::encode({adjusted, width, height, true}, img::Format::Jpeg, 90);
    if (!out) fail(path, out.error_text());
    return out->size();
}

/// The adjustment road now: the steps in the decode's own buffer and the
/// worker's spare, then blended and encoded a band at a time.
std::size_t adjust_now(const std::string& path, const Work& w, Storage& s, Stages*) {
    const Px file = read_photo(path, w);
    const auto size = decode_whole(path, file, s, true);
    img::StepBuffer pixels{s.pixels.data(), s.pixels.size()};
    const img::SpareBuffers spare = [&](std::size_t bytes, img::StepBuffer) -> img::StepBuffer {
        if (bytes == 0) return {};
        // The worker's two buffers take turns as picture and spare.
        Px& other = pixels.data == s.pixels.data() ? s.spare : s.pixels;
        if (other.size() < bytes) other.resize(bytes);
        return {other.data(), other.size()};
    };
    std::int64_t width = size.width, height = size.height;
    if (auto st = img::apply_adjust(*w.adjust, pixels, width, height, spare); !st) fail(path, st.error_text());
    const img::Picture picture{{pixels.data, static_cast<std::size_t>(width * height * 4)}, width, height};
    auto out = img::composite_picture_jpeg(picture, w.marks.plans, w.marks.body, 90, s.out, s.out_capacity);
    if (!out) fail(path, out.error_text());
    return *out;
}

/// Steps that keep each row to itself, run band by band between the decode
/// and the encode: no photo-sized buffer at all.
std::size_t steps_one(const std::string& path, const Work& w, Storage& s, Stages*) {
    const Px file = read_photo(path, w);
    auto size = img::jpeg_decode_size(file);
    if (!size) fail(path, size.error_text());
    auto steps = img::RowSteps::plan(*w.adjust, size->width, size->height);
    if (!steps || !*steps) fail(path, "the steps do not run row by row");
    auto out = img::composite_jpeg_steps(file, **steps, w.marks.plans, w.marks.body, 90, s.out, s.out_capacity);
    if (!out) fail(path, out.error_text());
    return *out;
}

using Road = std::size_t (*)(const std::string&, const Work&, Storage&, Stages*);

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
Figure host_run(Road road, const std::vector<std::string>& files, int threads, const Work& work,
                std::size_t photo_bytes, Stages* stages = nullptr) {
    std::vector<Storage> storage(static_cast<std::size_t>(threads));
    for (auto& s : storage) {
        s.pixels.assign(photo_bytes, 0);
        s.spare.assign(photo_bytes, 0);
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
                road(files[f], work, s, threads == 1 ? stages : nullptr);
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
    Work upright{marks(), 1, std::nullopt};
    Work turned{marks(), 6, std::nullopt};
    Work colour{marks(), 1,
                adjust_config(R"({"adjustments":{"brightness":108,"contrast":112,"saturate":115,"sepia":20}})")};
    Work turn_colour{
        marks(), 1, adjust_config(R"({"rotation":90,"adjustments":{"brightness":108,"contrast":112,"saturate":115}})")};
    std::size_t photo_bytes = 0;
    if (auto size = img::jpeg_decode_size(read_file(files.front())))
        photo_bytes = static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 4;
    const std::vector<std::string> few(files.begin(), files.begin() + std::min(one_core_count, files.size()));
    // Each road beside the one it replaced, both beside the codec.
    struct Pair {
        const char* what;
        const Work* work;
        Road now;
        Road before;
    };
    const std::array<Pair, 6> pairs = {{
        {"upright, in bands | whole", &upright, &bands_one, &whole_one},
        {"turned, in bands | before", &turned, &bands_one, &whole_one},
        {"held decode, in bands | whole", &upright, &held_one, &whole_one},
        {"colour steps, now | before", &colour, &adjust_now, &adjust_before},
        {"colour steps, row by row | in place", &colour, &steps_one, &adjust_now},
        {"quarter turn and colour, now | before", &turn_colour, &adjust_now, &adjust_before},
    }};
    const auto run_pairs = [&](const std::vector<std::string>& list, int threads, const Figure& codec) {
        for (const auto& p : pairs) {
            const auto a = host_run(p.now, list, threads, *p.work, photo_bytes);
            const auto b = host_run(p.before, list, threads, *p.work, photo_bytes);
            std::printf("%s\n", p.what);
            report("  now   ", list.size(), a, codec);
            report("  before", list.size(), b, codec);
        }
    };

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
        Stages stages;
        const auto whole1 = host_run(&whole_one, few, 1, upright, photo_bytes, &stages);
        const double n = static_cast<double>(few.size());
        std::printf("one core, whole, per photo: read %.3f s, decode %.3f s, blend %.3f s, encode %.3f s\n",
                    stages.read / n, stages.decode / n, stages.blend / n, stages.encode / n);
        (void)whole1;
        std::printf("-- one core --\n");
        run_pairs(few, 1, codec1);
        sched_setaffinity(0, sizeof all, &all);
    }

    const int cores = static_cast<int>(velmora::fw::usable_cores());
    uptime();
    const auto codecN = codec_run(files, cores);
    std::printf("-- %d cores --\n", cores);
    run_pairs(files, cores, codecN);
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
