// The host's adjustment kernels on one 24 MP picture beside a warm memcpy of
// the same buffer (the floor of any pass over it), in the same run. Prints
// one line per kernel (ms, median and range of the runs) and `uptime`;
// asserts nothing. bench/adjust_kernels.bench.e2e.ts runs it beside the
// page's kernels in Node.
//   cmake --build cmake-build/test --target bench_adjust_kernels
//   bench_adjust_kernels [width height runs]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/cores.h"
#include "framework/image_adjust.h"

namespace img = velmora::fw::image;

namespace {

/// Wall time and this process's CPU time of one run, in ms.
struct Run {
    double wall = 0, cpu = 0;
};

double cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<Run> measure(int runs, const std::function<void()>& prepare, const std::function<void()>& fn) {
    std::vector<Run> out;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double c0 = cpu_ms();
        const auto start = std::chrono::steady_clock::now();
        fn();
        out.push_back({std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                       cpu_ms() - c0});
    }
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.wall < b.wall; });
    return out;
}

// On a loaded machine the wall time mostly measures the wait for a core;
// the CPU time is the kernel's own cost.
void row(const char* name, const std::vector<Run>& runs, double floor) {
    const Run& med = runs[runs.size() / 2];
    std::printf("%-40s %8.1f ms  (%7.1f–%7.1f)  %5.1f× memcpy  cpu %8.1f ms\n", name, med.wall, runs.front().wall,
                runs.back().wall, med.wall / floor, med.cpu);
}

/// One band per core on plain threads, as the host's pool would share them.
void on_threads(std::size_t count, const std::function<void(std::size_t)>& band) {
    const std::size_t workers = std::min(count, velmora::fw::usable_cores());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < workers; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < count; i += workers) band(i);
        });
    for (auto& th : threads) th.join();
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t w = argc > 2 ? std::strtoul(argv[1], nullptr, 10) : 6000;
    const std::size_t h = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 4000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const std::size_t bytes = w * h * 4;

    // Photo-like content: smooth gradients with a little noise, opaque.
    std::vector<std::uint8_t> source(bytes);
    std::uint32_t s = 34;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            s = s * 1664525U + 1013904223U;
            const std::size_t o = (y * w + x) * 4;
            source[o] = static_cast<std::uint8_t>((x * 255 / w + (s >> 28)) & 255);
            source[o + 1] = static_cast<std::uint8_t>((y * 255 / h + (s >> 24 & 15)) & 255);
            source[o + 2] = static_cast<std::uint8_t>(((x + y) * 255 / (w + h) + (s >> 20 & 15)) & 255);
            source[o + 3] = 255;
        }
    std::vector<std::uint8_t> work(bytes);
    std::vector<std::uint8_t> out(bytes);
    const auto reset = [&] { std::memcpy(work.data(), source.data(), bytes); };
    const auto nothing = [] {};

    std::printf("%zu × %zu RGBA (%.0f MB), %d runs, %zu usable cores\n", w, h, static_cast<double>(bytes) / 1e6, runs,
                velmora::fw::usable_cores());
    std::memcpy(out.data(), source.data(), bytes);  // warm both buffers
    const auto floor_ms = measure(runs, nothing, [&] { std::memcpy(out.data(), source.data(), bytes); });
    const double floor = floor_ms[floor_ms.size() / 2].wall;
    row("memcpy (the floor)", floor_ms, floor);

    // The retro preset: every colour step but grey and the temperature's one.
    const img::FilterAdjustments retro{98, 96, 88, 0, 38, 0, 4};
    const auto params = img::adjust_params(retro);
    row("colour (retro preset), one thread",
        measure(runs, reset, [&] { img::adjust_range(work.data(), 0, w * h, params); }), floor);
    img::FilterAdjustments blur;
    blur.blur = 3;
    row("box blur radius 3, one thread", measure(runs, reset, [&] { img::adjust_pixels(work.data(), w, h, blur); }),
        floor);
    const img::Corners corners = {img::Point{0.08, 0.12}, img::Point{0.93, 0.05}, img::Point{0.88, 0.97},
                                  img::Point{0.03, 0.85}};
    const auto k =
        img::warp_coefficients(corners, static_cast<double>(w), static_cast<double>(h), img::PerspectiveStyle::rectify);
    row("perspective warp, one thread",
        measure(runs, nothing, [&] { img::warp_pixels(source.data(), w, h, *k, out.data()); }), floor);
    const std::size_t sw = 1600, sh = std::max<std::size_t>(2, h * 1600 / w);
    volatile double sink = 0;
    row("edge scan of the 1600 px copy",
        measure(runs, nothing,
                [&] {
                    const auto r = img::scan_edge_ratios(source.data(), sw, sh, 12);
                    sink = r ? r->top : -1;
                }),
        floor);

    const auto whole = [&](const img::AdjustConfig& config, const img::BandRunner& run) {
        return measure(runs, reset, [&] {
            std::int64_t cw = static_cast<std::int64_t>(w), ch = static_cast<std::int64_t>(h);
            if (!img::apply_adjust(config, work, cw, ch, run).ok()) std::abort();
        });
    };
    img::AdjustConfig colour;
    colour.adjustments = retro;
    img::AdjustConfig all = colour;
    all.adjustments.blur = 3;
    all.perspective = corners;
    row("colour (retro), row bands on all cores", whole(colour, on_threads), floor);
    row("warp + retro + blur 3, one thread", whole(all, {}), floor);
    row("warp + retro + blur 3, all cores", whole(all, on_threads), floor);
    std::fflush(stdout);
    return std::system("uptime") == 0 ? 0 : 1;
}
