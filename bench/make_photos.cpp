// Writes distinct camera-sized JPEGs for the import benchmark, cheaply: each
// photo is a smooth scene (gradients and waves whose phase and colours depend
// on its number) with a little per-pixel grain, so every file differs from the
// others and compresses to a camera-like size. Several photos at once.
//
//   make_photos <folder> <count> [width height]
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_photos <folder> <count> [width height]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int w = argc > 4 ? std::atoi(argv[3]) : 6000, h = argc > 4 ? std::atoi(argv[4]) : 4000;
    std::atomic<int> next{1};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
        std::vector<double> wave(static_cast<std::size_t>(w));
        tjhandle tj = tjInitCompress();
        for (int n = next++; n <= count; n = next++) {
            char existing[64];
            std::snprintf(existing, sizeof existing, "/IMG_%04d.JPG", n);
            if (FILE* f = std::fopen((folder + existing).c_str(), "rb")) {  // made by an earlier run
                std::fclose(f);
                continue;
            }
            const double phase = n * 0.7, fx = 0.002 + (n % 7) * 0.0007, fy = 0.003 + (n % 5) * 0.0005;
            std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(n);
            for (int x = 0; x < w; ++x) wave[static_cast<std::size_t>(x)] = std::sin(x * fx - phase);
            for (int y = 0; y < h; ++y) {
                const double wy = std::sin(y * fy + phase);
                unsigned char* row = &rgb[static_cast<std::size_t>(y) * w * 3];
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int grain = static_cast<int>(seed >> 28) - 8;
                    const double wx = wave[static_cast<std::size_t>(x)];
                    row[x * 3 + 0] = static_cast<unsigned char>(std::clamp(90 + 60 * wx + 40.0 * y / h + (n * 37) % 50 + grain, 0.0, 255.0));
                    row[x * 3 + 1] = static_cast<unsigned char>(std::clamp(110 + 50 * wy + 30.0 * x / w + grain, 0.0, 255.0));
                    row[x * 3 + 2] = static_cast<unsigned char>(std::clamp(120 + 45 * wx * wy + (n * 53) % 60 + grain, 0.0, 255.0));
                }
            }
            unsigned char* out = nullptr;
            unsigned long size = 0;
            if (tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0) {
                failed = true;
                break;
            }
            char name[64];
            std::snprintf(name, sizeof name, "/IMG_%04d.JPG", n);
            if (FILE* f = std::fopen((folder + name).c_str(), "wb")) {
                std::fwrite(out, 1, size, f);
                std::fclose(f);
            } else {
                failed = true;
            }
            tjFree(out);
        }
        tjDestroy(tj);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    return failed ? 1 : 0;
}
