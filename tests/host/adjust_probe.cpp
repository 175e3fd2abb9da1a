// Runs the host's adjustment steps on a raw RGBA file, for the end-to-end
// comparison with the web view's pipeline (tests/e2e/hostAdjust.e2e.ts).
//   velmora_adjust_probe in.rgba width height config.json out.rgba
// Prints the output's "width height"; a refusal goes to stderr, exit 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/image_adjust.h"

int main(int argc, char** argv) {
    namespace img = velmora::fw::image;
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s in.rgba width height config.json out.rgba\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::int64_t w = std::atoll(argv[2]), h = std::atoll(argv[3]);
    std::ifstream cfg(argv[4]);
    const auto config = img::parse_adjust(velmora::json::parse(cfg, nullptr, false));
    if (!config.ok()) {
        std::fprintf(stderr, "%s\n", config.error_text().c_str());
        return 1;
    }
    const auto done = img::apply_adjust(config.value(), px, w, h);
    if (!done.ok()) {
        std::fprintf(stderr, "%s\n", done.error_text().c_str());
        return 1;
    }
    std::ofstream out(argv[5], std::ios::binary);
    out.write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    std::printf("%lld %lld\n", static_cast<long long>(w), static_cast<long long>(h));
    return out ? 0 : 1;
}
