// Hostile overlay lists and body lengths against the checks that guard the
// compositing command: whatever the page sends, an accepted list lies inside
// the body, every cut lies inside the picture and the block, and the copies
// of a repeat counted are exactly those that meet the picture.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/image_composite.h"

using velmora::json;
namespace img = velmora::fw::image;

namespace {

bool meets(std::int64_t origin, std::int64_t size, std::int64_t extent) { return origin + size > 0 && origin < extent; }

void check_range(std::int64_t origin, std::int64_t size, std::int64_t step, std::int64_t extent) {
    const auto r = img::steps_meeting(origin, size, step, extent);
    if (r.first > r.last) {
        // None meets: neither copy next to the picture does.
        const std::int64_t near = origin >= 0 ? -(origin / step) : (-origin) / step;
        for (std::int64_t i = near - 1; i <= near + 1; ++i)
            if (meets(origin + i * step, size, extent)) std::abort();
        return;
    }
    if (!meets(origin + r.first * step, size, extent) || !meets(origin + r.last * step, size, extent)) std::abort();
    if (meets(origin + (r.first - 1) * step, size, extent) || meets(origin + (r.last + 1) * step, size, extent))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    // Four bytes of body length, a picture of up to 64 × 64, then the JSON list.
    std::uint64_t body = 0;
    for (int i = 0; i < 4; ++i) body = (body << 8) | data[i];
    const std::int64_t W = 1 + data[4] % 64, H = 1 + data[5] % 64;
    const json list = json::parse(data + 6, data + size, nullptr, false);
    auto plans = img::plan_overlays(list, body, "composite");
    if (!plans) return 0;
    std::uint64_t end = 0;
    for (const auto& p : *plans) {
        if (p.width < 1 || p.height < 1 || p.width * p.height > img::kMaxOverlayPixels) std::abort();
        if (p.offset != end) std::abort();
        end += p.byte_size();
        if (end > body) std::abort();
        if (auto c = img::cut_to_picture(p.x, p.y, p.width, p.height, W, H)) {
            if (c->x < 0 || c->y < 0 || c->width < 1 || c->height < 1 || c->x + c->width > W || c->y + c->height > H)
                std::abort();
            if (c->x < p.x || c->y < p.y || c->x + c->width > p.x + p.width || c->y + c->height > p.y + p.height)
                std::abort();
        }
        if (p.repeat) {
            check_range(p.x, p.width, p.repeat->step_x, W);
            check_range(p.y, p.height, p.repeat->step_y, H);
        }
        // Small enough to blend here: any read or write outside the buffers is caught.
        if (p.byte_size() <= 16384 && img::blend_cost(p, W, H) <= 64 * static_cast<std::uint64_t>(W * H)) {
            std::vector<std::uint8_t> picture(static_cast<std::size_t>(W * H) * 4, 200);
            const std::vector<std::uint8_t> block(p.byte_size(), 128);
            img::composite_overlay({picture, W, H}, p, block);
        }
    }
    if (end != body) std::abort();
    return 0;
}
