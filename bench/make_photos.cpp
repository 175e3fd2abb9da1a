// Writes distinct camera-sized JPEGs for the benchmarks, cheaply: each photo
// is a scene of gradients and waves whose phase and colours depend on its
// number, with texture at two scales (foliage- and fabric-like detail that
// makes the codecs work as on a photo) and sensor grain, so every file
// differs from the others and compresses to a camera-like size (about
// 8–12 MB at 24 MP, quality 92). Several photos at once.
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
            // Value noise: a hash of the lattice point, blended between points.
            auto lattice = [n](int x, int y) {
                std::uint32_t v = static_cast<std::uint32_t>(x) * 374761393u +
                                  static_cast<std::uint32_t>(y) * 668265263u +
                                  static_cast<std::uint32_t>(n) * 2246822519u;
                v = (v ^ (v >> 13)) * 1274126177u;
                return static_cast<double>((v ^ (v >> 16)) & 255) / 255.0 - 0.5;
            };
            auto noise = [&](int x, int y, int cell) {
                const int cx = x / cell, cy = y / cell;
                const double tx = static_cast<double>(x % cell) / cell, ty = static_cast<double>(y % cell) / cell;
                const double a = lattice(cx, cy) + (lattice(cx + 1, cy) - lattice(cx, cy)) * tx;
                const double b = lattice(cx, cy + 1) + (lattice(cx + 1, cy + 1) - lattice(cx, cy + 1)) * tx;
                return a + (b - a) * ty;
            };
            for (int x = 0; x < w; ++x) wave[static_cast<std::size_t>(x)] = std::sin(x * fx - phase);
            for (int y = 0; y < h; ++y) {
                const double wy = std::sin(y * fy + phase);
                unsigned char* row = &rgb[static_cast<std::size_t>(y) * w * 3];
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    // Two uniform draws: a grain that clusters round zero, as a sensor's does.
                    const int grain = static_cast<int>((seed >> 28) + ((seed >> 24) & 15)) - 15;
                    const double detail = 70 * noise(x, y, 3) + 45 * noise(x, y, 17);
                    const double wx = wave[static_cast<std::size_t>(x)] + detail / 120;
                    row[x * 3 + 0] = static_cast<unsigned char>(
                        std::clamp(90 + 60 * wx + 40.0 * y / h + (n * 37) % 50 + detail + grain, 0.0, 255.0));
                    row[x * 3 + 1] = static_cast<unsigned char>(
                        std::clamp(110 + 50 * wy + 30.0 * x / w + 0.8 * detail + grain, 0.0, 255.0));
                    row[x * 3 + 2] =
                        static_cast<unsigned char>(std::clamp(120 + 45 * wx * wy + (n * 53) % 60 + grain, 0.0, 255.0));
                }
            }
            unsigned char* out = nullptr;
            unsigned long size = 0;
            if (tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 92, 0) != 0) {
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
