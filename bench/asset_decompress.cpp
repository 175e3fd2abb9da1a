// Time to serve every embedded asset once (decompression included), and the
// page's first three requests alone. Run by hand:
//   cmake-build/test/bench_asset_decompress
#include <chrono>
#include <cstdio>

#include "../config/app_config.h"
#include "framework/assets.h"

// Fills a context with settings and embedded assets before the clock starts, then times two walks
// over the asset table through serve_asset: one over every key, one over the start page's keys.
// Byte totals are summed along the way and printed with the times.
int main() {
    using clock = std::chrono::steady_clock;
    velmora::fw::AppContext ctx;
    ctx.settings = velmora::config::app_settings();
    velmora::config::fill_embedded_assets(ctx.assets);
    std::size_t raw = 0, stored = 0;
    const auto t0 = clock::now();
    for (const auto& [key, asset] : ctx.assets.assets) {
        const auto r = velmora::fw::serve_asset(ctx, key, "app://localhost");
        raw += r.body.size();
        stored += asset.size;
    }
    const auto all_ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    // This pass runs after every asset has been served once, so its time is not that of a first
    // request.
    const auto t1 = clock::now();
    std::size_t page = 0;
    // rfind with position 0 can match only at the start, making it a prefix test:
    // "/static/js/main.1a.js" counts, "/old/static/js/main.js" does not.
    for (const auto& [key, asset] : ctx.assets.assets)
        if (key == "/index.html" || key.rfind("/static/js/main.", 0) == 0 || key.rfind("/static/css/main.", 0) == 0)
            page += velmora::fw::serve_asset(ctx, key, "app://localhost").body.size();
    const auto page_ms = std::chrono::duration<double, std::milli>(clock::now() - t1).count();
    std::printf("assets: %zu, stored %zu bytes, served %zu bytes\n", ctx.assets.assets.size(), stored, raw);
    std::printf("serving every asset once: %.2f ms\n", all_ms);
    std::printf("page start (index, main script, style sheet, %zu bytes): %.2f ms\n", page, page_ms);
}
