// The host encoders alone, on the pixels of one photo, beside the settings
// PNG could have used. Prints a table (ms, median and range of the runs, one
// thread); asserts nothing.
//   cmake --build cmake-build/test --target bench_image_encode
//   bench_image_encode photo.rgba 6000 4000 [runs]
// (photo.rgba: raw RGBA, e.g. `convert photo.jpg -depth 8 rgba:photo.rgba`)
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/image_encode.h"

namespace img = velmora::fw::image;

namespace {

// Timings of one table row in milliseconds, with the size of the encoded output. measure fills and
// sorts them, and row relies on that order.
struct Figure {
    std::vector<double> ms;
    std::size_t bytes = 0;
};

// Calls fn the given number of times and returns the durations sorted. row reads the first, middle
// and last entry, so it needs at least one run. A failed encode ends the program with status 1, so
// no row mixes good and failed runs.
Figure measure(int runs, const std::function<velmora::fw::Result<velmora::fw::Bytes>()>& fn) {
    Figure f;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto r = fn();
        // The clock is read before the result is checked and released, so neither counts towards
        // the measured time.
        f.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!r) {
            std::fprintf(stderr, "failed: %s\n", r.error_text().c_str());
            std::exit(1);
        }
        // Overwritten by each run, so the table shows the size from the last one.
        f.bytes = r->size();
    }
    std::sort(f.ms.begin(), f.ms.end());
    return f;
}

void row(const std::string& name, const Figure& f) {
    // The list is sorted, so front and back give the range. Five runs read index 2, the true
    // median; four also read index 2, the upper of the two middle values.
    std::printf("%-34s %8.0f ms  (%6.0f–%6.0f)  %10zu bytes\n", name.c_str(), f.ms[f.ms.size() / 2], f.ms.front(),
                f.ms.back(), f.bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s pixels.rgba width height [runs]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // The inner parentheses keep this line from being parsed as a function declaration.
    std::vector<std::uint8_t> rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const img::RgbaImage image{rgba, std::atoll(argv[2]), std::atoll(argv[3])};
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    if (auto st = img::check_image(image, img::Format::Png); !st) {
        std::fprintf(stderr, "%s\n", st.error_text().c_str());
        return 2;
    }

    std::printf("host encoders, %lld×%lld, %d runs\n", static_cast<long long>(image.width),
                static_cast<long long>(image.height), runs);
    row("JPEG q90", measure(runs, [&] { return img::encode(image, img::Format::Jpeg, 90); }));
    row("WebP q90", measure(runs, [&] { return img::encode(image, img::Format::Webp, 90); }));
    row("PNG (as encoded)", measure(runs, [&] { return img::encode(image, img::Format::Png, 0); }));

    std::printf("\nPNG settings (zlib level, filters)\n");
    const std::pair<const char*, int> filters[] = {{"none", PNG_FILTER_NONE},
                                                   {"sub", PNG_FILTER_SUB},
                                                   {"up", PNG_FILTER_UP},
                                                   {"paeth", PNG_FILTER_PAETH},
                                                   {"all", PNG_ALL_FILTERS}};
    for (int level : {1, 2, 3, 6})
        for (const auto& [name, mask] : filters) {
            const img::PngSettings s{level, mask};
            // Half the runs, but at least one: 5 gives 2, while 1 gives 0 and is raised to 1. With
            // two runs the median column reads index 1, the slower of them.
            row("level " + std::to_string(level) + ", " + name,
                measure(std::max(1, runs / 2), [&] { return img::encode_png(image, s); }));
        }
    return 0;
}
