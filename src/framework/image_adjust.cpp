/*
 * Applies a page's picture adjustments to RGBA bytes and refuses those the web view's canvas would
 * have to draw. parse_adjust turns the JSON into an AdjustConfig; apply_adjust then turns, warps,
 * crops, recolours, blurs and borders a whole picture, while RowSteps does the row-by-row subset.
 * Both place the crop with plan_copy, so they refuse the same sizes. The kernels take row or pixel
 * ranges, so bands can run on several threads. scan_edge_ratios stands apart and measures the
 * plain margins around a picture.
 */
#include "image_adjust.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <utility>

// Every kernel here repeats the page's floating-point operations in the
// page's order, in doubles, so the bytes match. This file is built with
// contraction off: a fused multiply-add would round differently.

namespace velmora::fw::image {
namespace {

/// A typed array's clamped store: NaN and below 0 give 0, above 255 give
/// 255, anything else the nearest integer with halves to the even one.
inline std::uint8_t store(double v) {
    // Written as a negation so that NaN, for which v > 0 is false, takes this way out too.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    // Adding and taking away 1.5 × 2^52 leaves v rounded to an integer in
    // the default rounding mode (to nearest, ties to even).
    constexpr double kMagic = 6755399441055744.0;
    // 2.5 becomes 2 and 3.5 becomes 4. The two operations must stay in this order: arithmetic free
    // to regroup them would cancel the constant and leave a plain truncation.
    return static_cast<std::uint8_t>((v + kMagic) - kMagic);
}

/// s / n rounded as `store` rounds it. For the small sums of a box (at most
/// 41 × 255) the exact remainder decides the same way the double quotient does.
inline std::uint8_t mean_of(std::uint32_t s, std::uint32_t n) {
    // Ties go to the even quotient: 5 / 2 has remainder 1 and stays at 2, while 7 / 2 goes from 3
    // to 4. n must not be zero.
    std::uint32_t q = s / n;
    const std::uint32_t twice = 2 * (s - q * n);
    if (twice > n || (twice == n && (q & 1U) != 0)) ++q;
    return static_cast<std::uint8_t>(q);
}

/// mean_of(s, n) for every sum a box of n pixels can reach: the full box
/// covers all but the edges, and a look-up costs less than a division.
class MeanTable {
public:
    // One entry for each sum from 0 to n × 255: the largest box, 41 pixels, needs 10456 entries.
    explicit MeanTable(std::uint32_t n) : n_(n), means_(static_cast<std::size_t>(n) * 255 + 1) {
        for (std::uint32_t sum = 0; sum < means_.size(); ++sum) means_[sum] = mean_of(sum, n);
    }
    // The table holds for its own n alone. A box cut short by the picture's edge has fewer pixels
    // and is divided out instead.
    std::uint8_t operator()(std::uint32_t s, std::uint32_t n) const { return n == n_ ? means_[s] : mean_of(s, n); }
    // For callers that have already checked that the box is a full one.
    std::uint8_t full(std::uint32_t s) const { return means_[s]; }

private:
    std::uint32_t n_;
    std::vector<std::uint8_t> means_;
};

/// Math.round: halves go up, towards +∞.
inline double js_round(double v) {
    // -2.5 has floor -3 and a rest of 0.5, so it goes up to -2, where std::round would give -3.
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

// Smallest pivot solve_homography accepts and smallest determinant warp_rows divides by.
constexpr double kPivotEps = 1e-12;

}  // namespace

// ---- colour adjustments and blur --------------------------------------------

AdjustParams adjust_params(const FilterAdjustments& a) {
    const double T = a.temperature / 100;
    const double wr = 1 + 0.42 * T;
    const double wb = 1 - 0.42 * T;
    const double L = 0.299 * wr + 0.587 + 0.114 * wb;
    return AdjustParams{
        a.brightness / 100, a.contrast / 100, a.saturate / 100, a.grayscale / 100, a.sepia / 100, T, wr / L, wb / L};
}

// Compares with the exact defaults, so that a picture without colour changes skips the arithmetic
// and keeps its bytes.
bool is_neutral_colour(const FilterAdjustments& a) {
    return a.brightness == 100 && a.contrast == 100 && a.saturate == 100 && a.grayscale <= 0 && a.sepia <= 0 &&
           a.temperature == 0;
}

bool is_neutral_adjustments(const FilterAdjustments& a) { return is_neutral_colour(a) && !(a.blur > 0); }

int blur_radius(double blur) {
    // A positive blur has a radius of at least 1: 0.3 rounds to 0 and is raised to 1, 2.5 gives 3,
    // and 50 is held at 20.
    if (!(blur > 0)) return 0;
    return static_cast<int>(std::min(20.0, std::max(1.0, js_round(blur))));
}

// Works in place on pixels first to end, counted in pixels and not bytes, and leaves alpha alone.
// Each pixel depends on itself only, so separate ranges can run at the same time.
void adjust_range(std::uint8_t* data, std::size_t first, std::size_t end, const AdjustParams& p) {
    const double B = p.B, C = p.C, S = p.S, G = p.G, P = p.P, T = p.T, kr = p.kr, kb = p.kb;
    for (std::size_t i = first * 4, stop = end * 4; i < stop; i += 4) {
        double r = data[i] * B;
        double g = data[i + 1] * B;
        double b = data[i + 2] * B;
        // Values stay unclamped until the final store, and the order of steps matters. With B = 2
        // and C = 0.5, 200 becomes 400, then 264, and is stored as 255; clamping after the
        // brightness would have given about 192.
        r = (r - 128) * C + 128;
        g = (g - 128) * C + 128;
        b = (b - 128) * C + 128;
        double Y = 0.299 * r + 0.587 * g + 0.114 * b;
        // S moves each channel along its distance from the luma: 0 leaves grey, 1 keeps the
        // colour, 2 doubles the distance.
        r = Y + (r - Y) * S;
        g = Y + (g - Y) * S;
        b = Y + (b - Y) * S;
        if (G > 0) {
            // Y is worked out again from the saturated channels, because the earlier one was taken
            // before they changed.
            Y = 0.299 * r + 0.587 * g + 0.114 * b;
            r = r + (Y - r) * G;
            g = g + (Y - g) * G;
            b = b + (Y - b) * G;
        }
        if (P > 0) {
            // The three sepia values are found before any channel is overwritten, since each needs
            // the old r, g and b.
            const double sr = 0.393 * r + 0.769 * g + 0.189 * b;
            const double sg = 0.349 * r + 0.686 * g + 0.168 * b;
            const double sb = 0.272 * r + 0.534 * g + 0.131 * b;
            r = r + (sr - r) * P;
            g = g + (sg - g) * P;
            b = b + (sb - b) * P;
        }
        // At a temperature of zero the channels are left as they are, without a multiplication.
        if (T != 0) {
            r = r * kr;
            b = b * kb;
        }
        data[i] = store(r);
        data[i + 1] = store(g);
        data[i + 2] = store(b);
    }
}

// Averages each pixel with up to radius neighbours on either side, for the four channels including
// alpha. A running sum makes the cost per pixel independent of the radius. src and dst must not
// overlap, because source pixels are subtracted after their place in the output has been written.
// The radius must not be negative.
void blur_rows_horizontal(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t rows, int radius) {
    if (width == 0) return;
    const std::size_t r = static_cast<std::size_t>(radius);
    const std::size_t stride = width * 4;
    const MeanTable mean(static_cast<std::uint32_t>(2 * r + 1));
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = src + y * stride;
        std::uint8_t* out = dst + y * stride;
        std::uint32_t s[4] = {0, 0, 0, 0};
        // Fills the sums for the box around x = 0, which has no left half: pixels 0 to radius, or
        // to the last one in a narrow row.
        const std::size_t first_end = std::min(width - 1, r);
        for (std::size_t x = 0; x <= first_end; ++x)
            for (int c = 0; c < 4; ++c) s[c] += in[x * 4 + c];
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t lo = x > r ? x - r : 0;
            const std::size_t hi = std::min(x + r, width - 1);
            // Near an edge the mean is over the pixels really there: with radius 2, pixel 0
            // averages 3 pixels and pixel 1 averages 4.
            const auto n = static_cast<std::uint32_t>(hi - lo + 1);
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = mean(s[c], n);
            // Slides the box to x + 1: the pixel entering on the right is added first, then the
            // one leaving on the left is taken away. Both tests compare without going below zero
            // in the unsigned indices.
            if (x + r + 1 < width)
                for (int c = 0; c < 4; ++c) s[c] += in[(x + r + 1) * 4 + c];
            if (x >= r)
                for (int c = 0; c < 4; ++c) s[c] -= in[(x - r) * 4 + c];
        }
    }
}

// Writes output rows row0 to row1 of the vertical average, with dst starting at row0. src must be
// the whole picture, since the box reaches into rows outside the range. sums is scratch for width
// × 4 counters and is cleared here; callers running at the same time need one each.
void blur_rows_vertical(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t height,
                        std::size_t row0, std::size_t row1, int radius, std::uint32_t* sums) {
    if (width == 0 || height == 0 || row0 >= row1) return;
    const std::size_t r = static_cast<std::size_t>(radius);
    const std::size_t stride = width * 4;
    const MeanTable mean(static_cast<std::uint32_t>(2 * r + 1));
    std::fill(sums, sums + stride, 0U);
    const auto add = [&](std::size_t y) {
        const std::uint8_t* row = src + y * stride;
        for (std::size_t i = 0; i < stride; ++i) sums[i] += row[i];
    };
    const auto sub = [&](std::size_t y) {
        const std::uint8_t* row = src + y * stride;
        for (std::size_t i = 0; i < stride; ++i) sums[i] -= row[i];
    };
    // Builds the sums for row0 from scratch, so a band does not depend on the one before it. With
    // row0 = 100 and radius 3 it adds rows 97 to 103.
    const std::size_t start = row0 > r ? row0 - r : 0;
    const std::size_t end = std::min(height - 1, row0 + r);
    for (std::size_t y = start; y <= end; ++y) add(y);
    for (std::size_t y = row0; y < row1; ++y) {
        const std::size_t lo = y > r ? y - r : 0;
        const std::size_t hi = std::min(height - 1, y + r);
        const auto n = static_cast<std::uint32_t>(hi - lo + 1);
        std::uint8_t* out = dst + (y - row0) * stride;
        // The choice between table and division is made once per row, because the number of rows
        // in the box is the same for the whole row.
        if (n == 2 * r + 1) {
            for (std::size_t i = 0; i < stride; ++i) out[i] = mean.full(sums[i]);
        } else {
            for (std::size_t i = 0; i < stride; ++i) out[i] = mean_of(sums[i], n);
        }
        // After the last row of the range there is nothing left to slide to, so the sums are not
        // updated.
        if (y + 1 < row1) {
            if (y + r + 1 < height) add(y + r + 1);
            if (y >= r) sub(y - r);
        }
    }
}

// The single-threaded form of the colour steps: colours first, then the blur, from data into tmp
// and back into data. Neutral settings return without touching a byte.
void adjust_pixels(std::uint8_t* data, std::size_t width, std::size_t height, const FilterAdjustments& a) {
    if (is_neutral_adjustments(a) || width == 0 || height == 0) return;
    if (!is_neutral_colour(a)) adjust_range(data, 0, width * height, adjust_params(a));
    const int r = blur_radius(a.blur);
    if (r <= 0) return;
    std::vector<std::uint8_t> tmp(width * height * 4);
    std::vector<std::uint32_t> sums(width * 4);
    blur_rows_horizontal(data, tmp.data(), width, height, r);
    blur_rows_vertical(tmp.data(), data, width, height, 0, height, r, sums.data());
}

// ---- perspective ---------------------------------------------------------------

std::optional<Coefficients> solve_homography(const std::array<Point, 4>& from, const std::array<Point, 4>& to) {
    double m[8][9];
    for (int i = 0; i < 4; ++i) {
        const double X = from[i].x, Y = from[i].y, x = to[i].x, y = to[i].y;
        // Multiplying out the divisor gives two linear equations per point pair, one for x and one
        // for y. The ninth column is the right-hand side.
        const double r0[9] = {X, 0, Y, 0, 1, 0, -x * X, -x * Y, x};
        const double r1[9] = {0, X, 0, Y, 0, 1, -y * X, -y * Y, y};
        std::memcpy(m[2 * i], r0, sizeof r0);
        std::memcpy(m[2 * i + 1], r1, sizeof r1);
    }
    for (int i = 0; i < 8; ++i) {
        int pivot = i;
        // Takes the row with the largest entry in this column as pivot, which keeps the divisions
        // accurate and avoids a zero pivot where another row has a better one.
        for (int r = i + 1; r < 8; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i])) pivot = r;
        // NaN compares false everywhere: degenerate too.
        if (!(std::fabs(m[pivot][i]) >= kPivotEps)) return std::nullopt;
        if (pivot != i) std::swap(m[pivot], m[i]);
        // Clears the column above the pivot as well as below, so no back substitution is needed
        // and each unknown can be read off its own row at the end.
        for (int r = 0; r < 8; ++r) {
            if (r == i) continue;
            const double factor = m[r][i] / m[i][i];
            if (factor == 0) continue;
            // Columns before i are already zero in the pivot row, so the subtraction can start at
            // i.
            for (int c = i; c < 9; ++c) m[r][c] -= factor * m[i][c];
        }
    }
    Coefficients out{};
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = m[i][8] / m[i][i];
    return out;
}

std::optional<Coefficients> warp_coefficients(const Corners& corners, double width, double height,
                                              PerspectiveStyle style) {
    // The corners are fractions of the picture's size, in the order top left, top right, bottom
    // right, bottom left; rect lists its corners in the same order.
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    const std::array<Point, 4> rect = {Point{0, 0}, Point{width, 0}, Point{width, height}, Point{0, height}};
    std::array<Point, 4> quad;
    for (std::size_t i = 0; i < 4; ++i) quad[i] = Point{corners[i].x * width, corners[i].y * height};
    // Skew pushes the full rectangle onto the four corners; rectify pulls the area between the
    // corners out to the full rectangle. Both results map source to output, and warp_rows does the
    // inverting.
    return style == PerspectiveStyle::skew ? solve_homography(rect, quad) : solve_homography(quad, rect);
}

// Goes through output rows row0 to row1 and looks up where each pixel comes from in src, blending
// the four source pixels around that spot. dst starts at row0, keeps the picture's width and must
// not overlap src.
void warp_rows(const std::uint8_t* src, std::size_t width, std::size_t height, const Coefficients& k, std::uint8_t* dst,
               std::size_t row0, std::size_t row1) {
    const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5], g = k[6], h = k[7];
    const double maxX = static_cast<double>(width) - 1;
    const double maxY = static_cast<double>(height) - 1;
    std::uint8_t* o = dst;
    for (std::size_t row = row0; row < row1; ++row) {
        const double y = static_cast<double>(row) + 0.5;
        // C, D and F depend on the row alone, so they are worked out once per row. Together with
        // A, B and E they form the equations A·X + B·Y = E and C·X + D·Y = F for the source point.
        const double C = y * g - b;
        const double D = y * h - d;
        const double F = f - y;
        for (std::size_t col = 0; col < width; ++col, o += 4) {
            const double x = static_cast<double>(col) + 0.5;
            const double A = x * g - a;
            const double B = x * h - c;
            const double E = e - x;
            // The two equations are solved by Cramer's rule. A determinant near zero has no usable
            // source point, and the pixel falls through to white.
            const double det = A * D - B * C;
            if (std::fabs(det) >= kPivotEps) {
                const double X = (E * D - B * F) / det;
                const double Y = (A * F - E * C) / det;
                // A NaN fails these comparisons too, so the casts below see values inside the
                // picture and no others.
                if (X >= 0 && X <= maxX && Y >= 0 && Y <= maxY) {
                    // X and Y are at least 0 here: truncation is the floor.
                    const double x0 = static_cast<double>(static_cast<std::int64_t>(X));
                    const double y0 = static_cast<double>(static_cast<std::int64_t>(Y));
                    const double fx = X - x0;
                    const double fy = Y - y0;
                    // On the last column or row the second neighbour would lie outside the
                    // picture, so it is held at the edge, where its weight is zero.
                    const double x1 = x0 + 1 < maxX ? x0 + 1 : maxX;
                    const double y1 = y0 + 1 < maxY ? y0 + 1 : maxY;
                    const double w00 = (1 - fx) * (1 - fy);
                    const double w10 = fx * (1 - fy);
                    const double w01 = (1 - fx) * fy;
                    const double w11 = fx * fy;
                    const auto ix0 = static_cast<std::size_t>(x0), ix1 = static_cast<std::size_t>(x1);
                    const auto iy0 = static_cast<std::size_t>(y0), iy1 = static_cast<std::size_t>(y1);
                    const std::uint8_t* p00 = src + (iy0 * width + ix0) * 4;
                    const std::uint8_t* p10 = src + (iy0 * width + ix1) * 4;
                    const std::uint8_t* p01 = src + (iy1 * width + ix0) * 4;
                    const std::uint8_t* p11 = src + (iy1 * width + ix1) * 4;
                    // The four weights add up to 1, up to rounding. Alpha is blended like the
                    // colours, which are not premultiplied.
                    for (int ch = 0; ch < 4; ++ch)
                        o[ch] = store(p00[ch] * w00 + p10[ch] * w10 + p01[ch] * w01 + p11[ch] * w11);
                    continue;
                }
            }
            // An output pixel with no source becomes opaque white, not transparent.
            o[0] = o[1] = o[2] = o[3] = 255;
        }
    }
}

// The whole picture in one call, for use without bands.
void warp_pixels(const std::uint8_t* src, std::size_t width, std::size_t height, const Coefficients& k,
                 std::uint8_t* dst) {
    warp_rows(src, width, height, k, dst, 0, height);
}

// ---- turns and copies ----------------------------------------------------------

namespace {

/// Output rows [row0, row1) of a quarter turn; dst starts at row0.
void rotate_quarter_rows(const std::uint8_t* src, std::size_t width, std::size_t height, int degrees, std::uint8_t* dst,
                         std::size_t row0, std::size_t row1) {
    // The canvas turns about the centre: source pixel (i, j) lands on
    // (h−1−j, i) at 90°, (w−1−i, h−1−j) at 180° and (j, w−1−i) at 270°.
    const auto px = [&](std::size_t i, std::size_t j) { return src + (j * width + i) * 4; };
    // A quarter turn swaps the sides; a half turn keeps them.
    const std::size_t out_w = degrees == 180 ? width : height;
    std::uint8_t* o = dst;
    for (std::size_t y = row0; y < row1; ++y)
        for (std::size_t x = 0; x < out_w; ++x, o += 4) {
            // Each output pixel fetches its source. For a picture 3 wide and 2 high turned by 90°,
            // output (0, 0) reads source (0, 1), the bottom left corner. Angles other than 90 and
            // 180 are treated as 270, so the caller must pass one of the three.
            const std::uint8_t* p = degrees == 180  ? px(width - 1 - x, height - 1 - y)
                                    : degrees == 90 ? px(y, height - 1 - x)
                                                    : px(width - 1 - y, x);
            std::memcpy(o, p, 4);
        }
}

}  // namespace

void rotate_quarter(const std::uint8_t* src, std::size_t width, std::size_t height, int degrees, std::uint8_t* dst) {
    rotate_quarter_rows(src, width, height, degrees, dst, 0, degrees == 180 ? height : width);
}

// ---- edge scan -----------------------------------------------------------------

namespace {

// A pixel with alpha up to this value counts as clear and is left out of the margin scan.
constexpr int kAlphaMin = 8;
// Share of a line's pixels that may differ from the margin colour, so that specks of dust do not
// end a margin.
constexpr double kSpeckShare = 0.02;
// Largest share of the height or width that scan_edge_ratios reports for one side.
constexpr double kCapShare = 0.1;

// One row or column of the picture: start and step are byte offsets, count is in pixels. A row
// steps by 4 and a column by the width × 4, so the two functions below serve both directions.
struct Line {
    std::size_t start, step, count;
};

// Mean colour of the pixels that are not clear. The sums are whole numbers, so the order of adding
// cannot change the result.
std::array<double, 3> line_mean(const std::uint8_t* data, Line l) {
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    for (std::size_t i = 0, p = l.start; i < l.count; ++i, p += l.step) {
        if (data[p + 3] <= kAlphaMin) continue;
        r += data[p];
        g += data[p + 1];
        b += data[p + 2];
        ++n;
    }
    // A fully clear line gives white as the reference, which also avoids a division by zero.
    if (n == 0) return {255, 255, 255};
    const auto dn = static_cast<double>(n);
    return {static_cast<double>(r) / dn, static_cast<double>(g) / dn, static_cast<double>(b) / dn};
}

// Tells whether a line still belongs to the margin whose colour is ref. A pixel is off when one
// channel differs by more than the tolerance. Clear pixels are never off, so a fully clear line
// passes.
bool line_is_margin(const std::uint8_t* data, Line l, const std::array<double, 3>& ref, double tolerance) {
    // The limit is a share of the whole line, clear pixels included. Below 50 pixels it is less
    // than one, so a single off pixel ends the margin.
    const double limit = kSpeckShare * static_cast<double>(l.count);
    double off = 0;
    for (std::size_t i = 0, p = l.start; i < l.count; ++i, p += l.step) {
        if (data[p + 3] <= kAlphaMin) continue;
        if (std::fabs(data[p] - ref[0]) > tolerance || std::fabs(data[p + 1] - ref[1]) > tolerance ||
            std::fabs(data[p + 2] - ref[2]) > tolerance) {
            if (++off > limit) return false;
        }
    }
    return true;
}

}  // namespace

// Counts the margin lines on each side and returns them as fractions of the picture's size, so
// that they can be applied to a copy of another size.
std::optional<EdgeRatios> scan_edge_ratios(const std::uint8_t* data, std::size_t sw, std::size_t sh, double tolerance) {
    if (sw == 0 || sh == 0) return std::nullopt;
    const auto row = [&](std::size_t y) { return Line{y * sw * 4, 4, sw}; };
    const auto col = [&](std::size_t x) { return Line{x * 4, sw * 4, sh}; };
    const auto count = [&](auto line, std::size_t from, bool forward, std::size_t lines) {
        // The reference is the outermost line's mean and stays fixed, so a slow colour change
        // inwards ends the margin once it passes the tolerance.
        const auto ref = line_mean(data, line(from));
        std::size_t n = 0;
        for (std::size_t i = from; n < lines && line_is_margin(data, line(i), ref, tolerance); ++n)
            i = forward ? i + 1 : i - 1;
        return n;
    };
    std::size_t top = count(row, 0, true, sh);
    std::size_t bottom = count(row, sh - 1, false, sh);
    std::size_t left = count(col, 0, true, sw);
    std::size_t right = count(col, sw - 1, false, sw);
    // When the margins meet, the picture is one plain area and there is nothing to trim to. This
    // is tested on the full counts, before the caps below would hide it.
    if (top + bottom >= sh || left + right >= sw) return std::nullopt;
    // At most a tenth of the side, but at least one line: 250 rows allow 25, and 5 rows allow 1.
    const auto cap_v = static_cast<std::size_t>(std::max(1.0, std::floor(kCapShare * static_cast<double>(sh))));
    const auto cap_h = static_cast<std::size_t>(std::max(1.0, std::floor(kCapShare * static_cast<double>(sw))));
    top = std::min(top, cap_v);
    bottom = std::min(bottom, cap_v);
    left = std::min(left, cap_h);
    right = std::min(right, cap_h);
    const auto dw = static_cast<double>(sw), dh = static_cast<double>(sh);
    return EdgeRatios{static_cast<double>(top) / dh, static_cast<double>(right) / dw, static_cast<double>(bottom) / dh,
                      static_cast<double>(left) / dw};
}

// ---- the configuration -----------------------------------------------------------

namespace {

/// The page's number reading: a number, or a non-blank text that reads as a
/// decimal number; NaN for anything else (booleans included).
double number_of(const json& obj, const char* key) {
    const auto it = obj.find(key);
    // A missing key reads as NaN, which clamp_number turns into its fallback.
    if (it == obj.end()) return std::numeric_limits<double>::quiet_NaN();
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) return std::numeric_limits<double>::quiet_NaN();
    std::string text = it->get<std::string>();
    const auto blank = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
    };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t lead = 0;
    while (lead < text.size() && blank(text[lead])) ++lead;
    text.erase(0, lead);
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    // Only plain decimal notation; the exotic forms all end up refused or at a default.
    if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    // The whole text has to be used up: "1-2" passes the character test above, but strtod stops
    // after the 1, so it is refused.
    return stop == text.c_str() + text.size() ? v : std::numeric_limits<double>::quiet_NaN();
}

// An unreadable or infinite number gives the fallback, while a readable one outside the range is
// moved to the nearest limit. For a brightness between 0 and 200, "abc" gives the default 100 and
// 500 gives 200.
double clamp_number(const json& obj, const char* key, double lo, double hi, double fallback) {
    const double v = number_of(obj, key);
    if (!std::isfinite(v)) return fallback;
    return std::min(hi, std::max(lo, v));
}

/// A finite JSON number (no texts) or NaN, as the page's `finite` check reads it.
double finite_number(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
    const double v = it->get<double>();
    return std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

// Only a real JSON boolean counts; 1 or "true" gives the fallback.
bool bool_or(const json& obj, const char* key, bool fallback) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Returns the text under key when it is one of the allowed words, matched exactly, and otherwise
// the fallback. A wrong type or unknown word is therefore not an error.
std::string one_of(const json& obj, const char* key, std::initializer_list<const char*> allowed, const char* fallback) {
    const auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        for (const char* a : allowed)
            if (s == a) return s;
    }
    return fallback;
}

// Returns a shared null for a missing key, so callers can test the type without a separate check.
// The reference is good as long as obj lives.
const json& member(const json& obj, const char* key) {
    static const json kNull;
    const auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

// Takes all four corners or none: one missing corner or non-finite coordinate drops the whole set,
// and with it the perspective step.
std::optional<Corners> corners_of(const json& raw) {
    if (!raw.is_object()) return std::nullopt;
    static constexpr const char* kKeys[4] = {"tl", "tr", "br", "bl"};
    Corners out;
    for (std::size_t i = 0; i < 4; ++i) {
        const json& p = member(raw, kKeys[i]);
        if (!p.is_object()) return std::nullopt;
        const double x = finite_number(p, "x");
        const double y = finite_number(p, "y");
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        // The unit is the picture's width or height. Corners may lie outside the picture, but no
        // further than 100 sizes.
        out[i] = Point{std::min(100.0, std::max(-100.0, x)), std::min(100.0, std::max(-100.0, y))};
    }
    return out;
}

// Corners within a millionth of the picture's own count as untouched, so parse_adjust can leave
// the resampling out.
bool is_identity(const Corners& c) {
    static constexpr Point kIdentity[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i)
        if (!(std::fabs(c[i].x - kIdentity[i].x) <= 1e-6) || !(std::fabs(c[i].y - kIdentity[i].y) <= 1e-6))
            return false;
    return true;
}

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

/// "#rgb" or "#rrggbb"; other colour texts (names, functions, translucent
/// forms) are left to the canvas's own parser.
std::optional<std::array<std::uint8_t, 3>> hex_colour(const std::string& text) {
    // The size test comes first, so text[0] is not read from an empty text. "#f80" gives 255, 136,
    // 0, since a doubled digit is the digit times 17.
    if ((text.size() != 4 && text.size() != 7) || text[0] != '#') return std::nullopt;
    std::array<int, 6> d{};
    for (std::size_t i = 1; i < text.size(); ++i) {
        d[i - 1] = hex_digit(text[i]);
        if (d[i - 1] < 0) return std::nullopt;
    }
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t c = 0; c < 3; ++c)
        rgb[c] = static_cast<std::uint8_t>(text.size() == 4 ? d[c] * 17 : d[2 * c] * 16 + d[2 * c + 1]);
    return rgb;
}

/// The border's paint as the page picks it: a plain text, a solid fill, or
/// black for a missing, unknown or empty fill; nullopt for a gradient.
std::optional<std::string> plain_fill(const json& fill) {
    if (fill.is_string()) {
        const auto& s = fill.get_ref<const std::string&>();
        return s.empty() ? std::string("#000000") : s;
    }
    if (!fill.is_object()) return std::string("#000000");
    const json& type = member(fill, "type");
    // For a gradient the nullopt tells parse_adjust to go on with linear_stops.
    if (type == "gradient") return std::nullopt;
    if (type == "solid") {
        const json& colour = member(fill, "color");
        return colour.is_string() && !colour.get_ref<const std::string&>().empty() ? colour.get<std::string>()
                                                                                   : std::string("#000000");
    }
    return std::string("#000000");
}

std::string trimmed(const std::string& s) {
    // These are the five blanks of CSS. number_of above also drops a vertical tab.
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; };
    std::size_t a = 0, b = s.size();
    while (a < b && blank(s[a])) ++a;
    while (b > a && blank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

/// Whether the page's gradient would keep a stop of this colour text: the
/// page drops the ones the canvas cannot paint.
bool usable_colour(const std::string& t) {
    if (t.empty()) return false;
    if (t[0] == '#') {
        // Three, four, six or eight hex digits are usable. hex_colour reads just the forms with
        // three and six, so a stop with alpha makes linear_stops refuse the gradient.
        const std::size_t n = t.size() - 1;
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        for (std::size_t i = 1; i < t.size(); ++i)
            if (hex_digit(t[i]) < 0) return false;
        return true;
    }
    std::string lower;
    for (char ch : t) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    // Checks the outer shape alone: a known function name and a single closing bracket at the very
    // end. The arguments are not examined, because such a colour leads to a refusal either way.
    for (const char* fn : {"rgb(", "rgba(", "hsl(", "hsla("})
        if (lower.rfind(fn, 0) == 0 && lower.back() == ')' &&
            lower.find_first_of("()", std::strlen(fn)) == lower.size() - 1)
            return true;
    // A name the page asks the style engine about: counted as usable, so
    // the host refuses rather than guess.
    return std::all_of(lower.begin(), lower.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

/// The page's cleaned stop list for a gradient fill, reflected for the
/// "reflect" kind; nullopt for a kind other than linear or reflect, or a
/// usable stop colour the host does not read itself.
std::optional<std::vector<GradientStop>> linear_stops(const json& fill) {
    const std::string kind = one_of(fill, "gradType", {"linear", "radial", "conic", "reflect", "diamond"}, "linear");
    if (kind != "linear" && kind != "reflect") return std::nullopt;
    struct Stop {
        double pos;
        std::array<std::uint8_t, 3> rgb;
    };
    std::vector<Stop> clean;
    const json& list = member(fill, "stops");
    if (list.is_array()) {
        for (const json& s : list) {
            if (!s.is_object()) continue;
            const json& colour = member(s, "color");
            if (!colour.is_string()) continue;
            const std::string text = trimmed(colour.get<std::string>());
            // An unusable colour drops its own stop, whereas a usable one that hex_colour cannot
            // read refuses the whole gradient, because leaving it out would change the picture.
            if (!usable_colour(text)) continue;
            const auto rgb = hex_colour(text);
            if (!rgb) return std::nullopt;
            clean.push_back(Stop{js_round(clamp_number(s, "pos", 0, 100, 0)), *rgb});
        }
    }
    // A stable sort, because two stops at one place form a hard change whose sides depend on their
    // original order.
    std::stable_sort(clean.begin(), clean.end(), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
    // Without a usable stop the gradient is a flat grey; with a single one it is flat in that
    // colour. From here on there are at least two stops, which gradient_colour needs.
    if (clean.empty()) clean = {Stop{0, {0x9a, 0xa0, 0xa6}}, Stop{100, {0x9a, 0xa0, 0xa6}}};
    if (clean.size() == 1) clean = {Stop{0, clean[0].rgb}, Stop{100, clean[0].rgb}};
    if (kind == "reflect") {
        // Appends the stops mirrored, leaving out the last: red at 0 and blue at 50 gain red at
        // 100. The starting index is taken before the list grows, so the new stops are not
        // mirrored again.
        for (std::size_t i = clean.size() - 1; i-- > 0;) clean.push_back(Stop{100 - clean[i].pos, clean[i].rgb});
        // The canvas keeps its stops in order of place, whatever order they came in.
        std::stable_sort(clean.begin(), clean.end(), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
    }
    // A change of colour at one place inside the line: a pixel centre on it
    // takes either colour, as the canvas's single-precision arithmetic falls.
    for (std::size_t i = 1; i < clean.size(); ++i)
        if (clean[i].pos == clean[i - 1].pos && clean[i].pos > 0 && clean[i].pos < 100 &&
            clean[i].rgb != clean[i - 1].rgb)
            return std::nullopt;
    std::vector<GradientStop> out;
    for (const Stop& s : clean) out.push_back(GradientStop{std::min(1.0, std::max(0.0, s.pos / 100)), s.rgb});
    return out;
}

// std::to_string writes six decimals, so 45.500000 becomes 45.5. The point stops the loop, so
// 100.000000 keeps its own zeros and ends as 100.
std::string degrees_text(double v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// Reads the page's settings into an AdjustConfig. Malformed values fall back to defaults; an error
// comes back when the input is not an object or when a setting needs drawing the host does not
// reproduce.
Result<AdjustConfig> parse_adjust(const json& raw) {
    if (!raw.is_object()) return error("must be an object");
    AdjustConfig out;

    const double rot = finite_number(raw, "rotation");
    if (!std::isnan(rot)) {
        // The double fmod brings negative angles into 0 to 360: -90 becomes 270, and 450 becomes
        // 90.
        double n = std::fmod(std::fmod(rot, 360.0) + 360.0, 360.0);
        if (n == 0) n = 0;
        if (n == 90 || n == 180 || n == 270)
            out.turn = static_cast<int>(n);
        else if (n != 0)
            return error("rotation by " + degrees_text(n) +
                         "° is drawn by the web view's canvas, which the host does not match");
    }

    // Corners equal to the picture's own leave perspective unset, which also keeps the
    // configuration open to RowSteps.
    if (auto c = corners_of(member(raw, "perspectiveCorners")); c && !is_identity(*c)) out.perspective = *c;
    if (one_of(raw, "perspectiveStyle", {"rectify", "skew"}, "rectify") == "skew") out.style = PerspectiveStyle::skew;

    // The size step: the canvas copies at the picture's own scale (kept
    // here), or scales (refused).
    const std::string mode = one_of(raw, "mode", {"stretch", "crop", "freeCrop"}, "stretch");
    out.mode = mode == "crop" ? SizeMode::crop : mode == "freeCrop" ? SizeMode::free_crop : SizeMode::stretch;
    const auto positive = [&](const char* key) {
        const double v = finite_number(raw, key);
        return !std::isnan(v) && v > 0;
    };
    if (positive("width") || positive("height"))
        return error("a width or height is a resize drawn by the web view's canvas, which the host does not match");
    // The offsets run from -25 to 25 because plan_copy divides by 50: the two ends then shift the
    // crop by exactly half the slack, to either edge.
    out.x_offset = clamp_number(raw, "xOffset", -25, 25, 0);
    out.y_offset = clamp_number(raw, "yOffset", -25, 25, 0);
    const json& region = member(raw, "cropRegion");
    // A region with a number missing is left unset, and the free crop then takes the whole
    // picture.
    if (region.is_object()) {
        const double x = finite_number(region, "x"), y = finite_number(region, "y");
        const double w = finite_number(region, "w"), h = finite_number(region, "h");
        const auto unit = [](double v) { return std::min(1.0, std::max(0.0, v)); };
        if (!std::isnan(x) && !std::isnan(y) && !std::isnan(w) && !std::isnan(h))
            out.region = CropRegion{unit(x), unit(y), unit(w), unit(h)};
    }
    const json& trim = member(raw, "edgeTrim");
    if (trim.is_object() && bool_or(trim, "enabled", false)) {
        // In free crop mode the automatic trim is accepted without effect, as plan_copy applies no
        // trims there either.
        if (one_of(trim, "mode", {"auto", "manual"}, "auto") == "auto") {
            if (out.mode != SizeMode::free_crop)
                return error("the automatic edge trim scans a copy reduced by the web view's canvas");
        } else {
            // Trims are whole source pixels. Too large a trim is not refused here, because the
            // picture's size is not known until plan_copy.
            const auto side = [&](const char* key) { return js_round(clamp_number(trim, key, 0, 1'000'000, 0)); };
            out.manual_trims = EdgeTrims{side("top"), side("right"), side("bottom"), side("left")};
        }
    }

    // The last step: borders and shapes are canvas paths.
    const bool border_on = bool_or(raw, "borderEnabled", false);
    const std::string width_unit = one_of(raw, "borderWidthUnit", {"px", "%"}, "px");
    const double width_percent = clamp_number(raw, "borderWidthPercent", 0, 50, 0);
    const double border_px = js_round(clamp_number(raw, "borderWidth", 0, 500, 10));
    // A percent width of zero falls back to the pixel width: unit "%" with 0 percent and the
    // default 10 px still gives a border of 10 pixels. The percent flag below follows the same
    // rule.
    const bool border_shows = (width_unit == "%" && width_percent > 0) || border_px > 0;
    if (border_on && border_shows) {
        BorderSpec b;
        const json& fill = member(raw, "borderColor");
        if (const auto text = plain_fill(fill)) {
            // The colour text is not trimmed here, so "#fff" is read and " #fff" is refused.
            const auto rgb = hex_colour(*text);
            if (!rgb)
                return error(
                    "a border of this colour is drawn by the web view's canvas, which the host does not match");
            b.rgb = *rgb;
        } else {
            auto stops = linear_stops(fill);
            if (!stops)
                return error(
                    "a border of this gradient is drawn by the web view's canvas, which the host does not match");
            b.stops = std::move(*stops);
            b.angle = js_round(clamp_number(fill, "angle", 0, 360, 0));
        }
        b.percent = width_unit == "%" && width_percent > 0;
        b.width = b.percent ? width_percent : border_px;
        // A border grows the picture in stretch mode alone; in the crop modes it is painted
        // inside.
        b.expand = out.mode == SizeMode::stretch && one_of(raw, "borderMode", {"inner", "expand"}, "inner") == "expand";
        out.border = std::move(b);
    }
    if (bool_or(raw, "circleMode", false))
        return error("the circle clip is drawn by the web view's canvas, which the host does not match");
    const bool radius_percent = one_of(raw, "borderRadiusUnit", {"px", "%"}, "px") == "%";
    // The radius is read in the unit that is switched on, so a leftover value in the other unit
    // does not cause a refusal.
    const double radius = radius_percent ? clamp_number(raw, "borderRadiusPercent", 0, 50, 0)
                                         : js_round(clamp_number(raw, "borderRadius", 0, 500, 0));
    if (radius > 0) return error("rounded corners are drawn by the web view's canvas, which the host does not match");

    const json& adj = member(raw, "adjustments");
    if (adj.is_object()) {
        // Each value is held to its range here, so the kernels need no range checks of their own.
        FilterAdjustments& a = out.adjustments;
        a.brightness = clamp_number(adj, "brightness", 0, 200, 100);
        a.contrast = clamp_number(adj, "contrast", 0, 200, 100);
        a.saturate = clamp_number(adj, "saturate", 0, 200, 100);
        a.grayscale = clamp_number(adj, "grayscale", 0, 100, 0);
        a.blur = clamp_number(adj, "blur", 0, 20, 0);
        a.sepia = clamp_number(adj, "sepia", 0, 100, 0);
        a.temperature = clamp_number(adj, "temperature", -100, 100, 0);
    }
    return out;
}

// Colour of a linear gradient at the centre of pixel (x, y) in a box of width × height.
// border.stops must hold at least two entries in rising order, as linear_stops delivers them.
std::array<std::uint8_t, 3> gradient_colour(const BorderSpec& border, double width, double height, std::size_t x,
                                            std::size_t y) {
    // The page lays the line through the box's centre at the angle, long
    // enough that its ends touch the box's far corners.
    const double theta = (border.angle * std::numbers::pi) / 180;
    // Angles run clockwise from the top: 0 points up, hence the minus, and 90 points right.
    const double dx = std::sin(theta), dy = -std::cos(theta);
    const double half = (std::fabs(width * std::sin(theta)) + std::fabs(height * std::cos(theta))) / 2;
    const double x0 = width / 2 - half * dx, y0 = height / 2 - half * dy;
    const double vx = 2 * half * dx, vy = 2 * half * dy;
    const double px = static_cast<double>(x) + 0.5, py = static_cast<double>(y) + 0.5;
    // t is the pixel's place along the line, 0 at its start and 1 at its end. In a box 100 wide
    // and 50 high at 90° the line is 100 long, so column 0 has t = 0.005.
    const double t = ((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy);
    const auto& s = border.stops;
    if (!(t > s.front().offset)) return s.front().rgb;
    if (!(t < s.back().offset)) return s.back().rgb;
    // The last stop at or before t starts the span; a hard stop's later
    // colour owns its own place.
    std::size_t k = 0;
    while (k + 2 < s.size() && s[k + 1].offset <= t) ++k;
    // The divisor is above zero: the search ends with stop k at or before t and the next one after
    // it, and the two returns above dealt with the ends.
    const double f = (t - s[k].offset) / (s[k + 1].offset - s[k].offset);
    std::array<std::uint8_t, 3> out{};
    for (std::size_t c = 0; c < 3; ++c) {
        const double a = s[k].rgb[c] / 255.0, b = s[k + 1].rgb[c] / 255.0;
        out[c] = store((a + (b - a) * f) * 255);
    }
    return out;
}

// A percent width is taken from the shorter side: 5 percent of 300×200 is 10 pixels. On a small
// picture it can round to 0, so callers test for that.
double border_width_px(const BorderSpec& border, std::int64_t width, std::int64_t height) {
    if (!border.percent) return border.width;
    return js_round(static_cast<double>(std::min(width, height)) * border.width / 100);
}

// Works out which window of the picture is copied, from the size after any quarter turn. The
// result has no scaling, and its rectangle may reach past the right or bottom edge; the callers
// deal with that.
Result<CopyPlan> plan_copy(const AdjustConfig& config, std::int64_t width, std::int64_t height) {
    const auto w = static_cast<double>(width), h = static_cast<double>(height);
    EdgeTrims t;
    if (config.manual_trims && config.mode != SizeMode::free_crop && width >= 4 && height >= 4) {
        t = *config.manual_trims;
        // Trims that would leave 2 pixels or fewer on a side are dropped on all four sides: for a
        // width of 100 that is left plus right of 98 or more.
        if (t.left + t.right >= w - 2 || t.top + t.bottom >= h - 2) t = EdgeTrims{};
    }
    const double tw = std::max(1.0, w - t.left - t.right);
    const double th = std::max(1.0, h - t.top - t.bottom);
    const auto clamp = [](double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); };
    double sx = t.left, sy = t.top, sw = tw, sh = th, out_w = tw, out_h = th;
    if (config.mode == SizeMode::free_crop && config.region) {
        const CropRegion& r = *config.region;
        const double x = clamp(r.x, 0, 1), y = clamp(r.y, 0, 1);
        // The size is limited to what is left after the origin, but origin and size are rounded
        // apart. With 5 pixels, x = 0.5 and w = 0.5, both 2.5s round to 3, so the window ends at
        // 6, one past the edge.
        const double rw = clamp(r.w, 0, 1 - x), rh = clamp(r.h, 0, 1 - y);
        sw = out_w = std::max(1.0, js_round(rw * tw));
        sh = out_h = std::max(1.0, js_round(rh * th));
        sx = t.left + js_round(x * tw);
        sy = t.top + js_round(y * th);
    } else if (config.mode == SizeMode::crop) {
        // At the picture's own size the window is the whole trimmed picture,
        // give or take the last bit of the ratio's rounding.
        const double r = out_w / out_h;
        if (tw / th > r) {
            const double ww = th * r;
            // An offset of 0 centres the window, -25 puts it at the left end of the slack and 25
            // at the right end.
            sx = t.left + clamp((tw - ww) / 2 + ((tw - ww) * config.x_offset) / 50, 0, tw - ww);
            sw = ww;
        } else {
            const double wh = tw / r;
            sy = t.top + clamp((th - wh) / 2 + ((th - wh) * config.y_offset) / 50, 0, th - wh);
            sh = wh;
        }
    }
    // Allows for floating-point noise in the ratio, while a true fraction of a pixel or a change
    // of scale is refused.
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    if (!whole(sx) || !whole(sy) || std::fabs(sw - out_w) >= 1e-6 || std::fabs(sh - out_h) >= 1e-6)
        return error("the size step scales the picture, which the web view's canvas draws");
    return CopyPlan{static_cast<std::int64_t>(std::round(sx)), static_cast<std::int64_t>(std::round(sy)),
                    static_cast<std::int64_t>(out_w), static_cast<std::int64_t>(out_h)};
}

namespace {

/// Straight src over an opaque dst, through the canvas's premultiplied
/// 8-bit store: the source is premultiplied and rounded first.
inline void blend_over(const std::uint8_t* src, std::uint8_t* dst) {
    const unsigned a = src[3];
    if (a == 255) {
        std::memcpy(dst, src, 4);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        const unsigned premul = (src[c] * a + 127) / 255;
        dst[c] = static_cast<std::uint8_t>(premul + (dst[c] * (255 - a) + 127) / 255);
    }
    dst[3] = 255;
}

// The canvas strokes a rectangle through the border's middle: with a whole
// width every pixel is either inside the stroke or outside it, and a stroke
// wider than the picture covers all of it. A stroke exactly as wide or as
// high is a line to the canvas, with edges on half pixels.
Status inner_border_fits(std::size_t b, std::size_t w, std::size_t h) {
    if (b == w || b == h)
        return error("a border stroke as wide or as high as the picture is a line on the web view's canvas");
    return ok_status();
}

/// Rows [row0, row1) of an inner border `b` pixels wide on a w × h picture
/// whose row row0 starts at `rows`.
void paint_inner_rows(const BorderSpec& border, std::size_t b, std::uint8_t* rows, std::size_t w, std::size_t h,
                      std::size_t row0, std::size_t row1) {
    const auto paint_at = [&](std::uint8_t* px, std::size_t x, std::size_t y) {
        const auto rgb = border.stops.empty()
                             ? border.rgb
                             : gradient_colour(border, static_cast<double>(w), static_cast<double>(h), x, y);
        px[0] = rgb[0];
        px[1] = rgb[1];
        px[2] = rgb[2];
        px[3] = 255;
    };
    for (std::size_t y = row0; y < row1; ++y) {
        std::uint8_t* row = rows + (y - row0) * w * 4;
        // Rows in the top or bottom band are painted right across, and so is every row when the
        // two side bands meet. That last test also keeps w - b below from going under zero. With w
        // = 10, h = 8 and b = 2, rows 0, 1, 6 and 7 are full, and the others get columns 0, 1, 8
        // and 9.
        if (y < b || y + b >= h || 2 * b >= w) {
            for (std::size_t x = 0; x < w; ++x) paint_at(row + x * 4, x, y);
            continue;
        }
        for (std::size_t x = 0; x < b; ++x) paint_at(row + x * 4, x, y);
        for (std::size_t x = w - b; x < w; ++x) paint_at(row + x * 4, x, y);
    }
}

/// The picture's buffer and the one spare the steps share: a step writes
/// into the spare and the two change places.
class Buffers {
public:
    // Keeps references to both arguments, so they must outlive this object. As pixels is the
    // caller's own StepBuffer, the caller sees which memory holds the picture at the end.
    Buffers(StepBuffer& pixels, const SpareBuffers& get) : pixels_(pixels), get_(get) {}
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
    // After an odd number of swaps, the buffer handed back is the caller's first one, so the
    // callback must cope with memory it did not give out.
    ~Buffers() {
        // Handing the spare back is the owner's bookkeeping; nothing to report from here.
        try {
            if (spare_.data) get_(0, spare_);
        } catch (...) {
        }
    }
    std::uint8_t* pixels() const { return pixels_.data; }
    /// The spare, holding at least `bytes`.
    std::uint8_t* spare(std::size_t bytes) {
        if (!spare_.data || spare_.capacity < bytes) {
            spare_ = get_(bytes, spare_);
            if (!spare_.data || spare_.capacity < bytes) throw std::bad_alloc();
        }
        return spare_.data;
    }
    // The step's result becomes the picture and the old picture the next spare. Pointers taken
    // before the swap now name the opposite roles and must be fetched again.
    void swap() { std::swap(pixels_, spare_); }

private:
    StepBuffer& pixels_;
    StepBuffer spare_;
    const SpareBuffers& get_;
};

Status apply_colour_steps(const FilterAdjustments& a, Buffers& buffers, std::size_t w, std::size_t h,
                          const BandRunner& run);
Status paint_border(const BorderSpec& border, Buffers& buffers, std::size_t& w, std::size_t& h);

// The bands refer to the caller's locals and the next step reads their output, so the runner must
// return only when every band is done. Without a runner the bands run here in order.
void run_bands(const BandRunner& run, std::size_t count, const std::function<void(std::size_t)>& band) {
    if (run && count > 1) {
        run(count, band);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) band(i);
}

/// Row bands of a picture `rows` high: about a dozen per worker keep the threads busy to the end.
struct Bands {
    std::size_t rows, count;
    // At most 64 bands and no more than there are rows; one band when nothing runs in parallel.
    // rows must be at least 1, or a threaded count would be zero and divide below.
    Bands(std::size_t rows_, bool threaded) : rows(rows_), count(threaded ? std::min<std::size_t>(rows_, 64) : 1) {}
    std::pair<std::size_t, std::size_t> operator()(std::size_t i) const {
        // Neighbouring bands share their boundary, so no row is missed or done twice: 100 rows in
        // 64 bands start with rows 0 to 1 and 1 to 3, ends excluded.
        return {rows * i / count, rows * (i + 1) / count};
    }
};

}  // namespace

// Runs the steps in a fixed order: turn, perspective, window, colours and blur, border. width and
// height are updated to the result's size. The border step can still fail after earlier steps have
// changed the pixels, so after an error the picture must not be used.
Status apply_adjust(const AdjustConfig& config, StepBuffer& pixels, std::int64_t& width, std::int64_t& height,
                    const SpareBuffers& spare, const BandRunner& run) {
    // A million pixels a side bounds every product below well inside 64 bits.
    if (width < 1 || height < 1 || width > 1'000'000 || height > 1'000'000)
        return error("the picture's size is out of range");
    std::size_t w = static_cast<std::size_t>(width);
    std::size_t h = static_cast<std::size_t>(height);
    const std::size_t bytes = w * h * 4;
    if (!pixels.data || pixels.capacity < bytes) return error("the pixel buffer does not hold width × height pixels");
    // The window is planned before anything is turned, so that a refused size leaves the pixels
    // alone. A quarter turn swaps the sides for the plan.
    const bool sideways = config.turn == 90 || config.turn == 270;
    const auto plan =
        plan_copy(config, static_cast<std::int64_t>(sideways ? h : w), static_cast<std::int64_t>(sideways ? w : h));
    if (!plan.ok()) return error(plan.error_text());
    const CopyPlan c = plan.value();
    const bool past_edge = c.x + c.width > static_cast<std::int64_t>(sideways ? h : w) ||
                           c.y + c.height > static_cast<std::int64_t>(sideways ? w : h);
    // The canvas stores the clear pixels there premultiplied, so filtering
    // them is no longer our arithmetic alone.
    if (past_edge && !is_neutral_adjustments(config.adjustments))
        return error("the free crop reaches past the picture's edge, where the web view's canvas filters clear pixels");
    // Steps that only change pixels where they are (the window's copy, the
    // colour steps, an inner border) work in place; the others share one spare.
    Buffers buffers(pixels, spare);

    if (config.turn == 90 || config.turn == 180 || config.turn == 270) {
        const std::size_t out_w = config.turn == 180 ? w : h, out_h = config.turn == 180 ? h : w;
        // A turn cannot be done in place, because output rows read from source columns. The spare
        // needs no more than the picture's own bytes, as the number of pixels stays the same.
        std::uint8_t* out = buffers.spare(bytes);
        const std::uint8_t* in = buffers.pixels();
        const Bands bands(out_h, static_cast<bool>(run));
        run_bands(run, bands.count, [&](std::size_t i) {
            const auto [r0, r1] = bands(i);
            rotate_quarter_rows(in, w, h, config.turn, out + r0 * out_w * 4, r0, r1);
        });
        buffers.swap();
        w = out_w;
        h = out_h;
    }

    if (config.perspective) {
        const auto k =
            warp_coefficients(*config.perspective, static_cast<double>(w), static_cast<double>(h), config.style);
        // Corners without a solution skip the step and leave the picture as it is; this is not an
        // error. The warp keeps width and height.
        if (k) {
            std::uint8_t* out = buffers.spare(bytes);
            const std::uint8_t* in = buffers.pixels();
            const Bands bands(h, static_cast<bool>(run));
            run_bands(run, bands.count, [&](std::size_t i) {
                const auto [r0, r1] = bands(i);
                warp_rows(in, w, h, *k, out + r0 * w * 4, r0, r1);
            });
            buffers.swap();
        }
    }

    if (c.x != 0 || c.y != 0 || c.width != static_cast<std::int64_t>(w) || c.height != static_cast<std::int64_t>(h)) {
        // Rows move towards the start, so the copy runs in place; what the
        // window finds outside the picture stays clear, as on a canvas.
        std::uint8_t* px = buffers.pixels();
        const auto cw = static_cast<std::size_t>(c.width), ch = static_cast<std::size_t>(c.height);
        // Rows must go from top to bottom: the window is no wider than the picture, so a written
        // row ends before the source of the next one begins.
        for (std::size_t y = 0; y < ch; ++y) {
            std::uint8_t* out = px + y * cw * 4;
            const std::int64_t sy = c.y + static_cast<std::int64_t>(y);
            const std::int64_t x0 = std::max<std::int64_t>(c.x, 0);
            const std::int64_t x1 = std::min<std::int64_t>(c.x + c.width, static_cast<std::int64_t>(w));
            if (sy < 0 || sy >= static_cast<std::int64_t>(h) || x0 >= x1) {
                std::memset(out, 0, cw * 4);
                continue;
            }
            const std::size_t lead = static_cast<std::size_t>(x0 - c.x);
            const std::size_t n = static_cast<std::size_t>(x1 - x0);
            // The move comes before the two clears, because the cleared ends may cover source
            // pixels of this same row. Ranges can overlap, hence memmove.
            std::memmove(out + lead * 4, px + (static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(x0)) * 4,
                         n * 4);
            std::memset(out, 0, lead * 4);
            std::memset(out + (lead + n) * 4, 0, (cw - lead - n) * 4);
        }
        w = cw;
        h = ch;
    }
    // Set before the colour steps, which keep the size, and set again after a border that may have
    // grown the picture.
    width = static_cast<std::int64_t>(w);
    height = static_cast<std::int64_t>(h);

    if (auto st = apply_colour_steps(config.adjustments, buffers, w, h, run); !st) return st;
    if (config.border) {
        if (auto st = paint_border(*config.border, buffers, w, h); !st) return st;
        width = static_cast<std::int64_t>(w);
        height = static_cast<std::int64_t>(h);
    }
    return ok_status();
}

// The same steps for a picture held in a vector, which must be exactly width × height × 4 bytes. A
// size out of range passes this test, so that the call below reports it.
Status apply_adjust(const AdjustConfig& config, std::vector<std::uint8_t>& pixels, std::int64_t& width,
                    std::int64_t& height, const BandRunner& run) {
    if (width >= 1 && height >= 1 && width <= 1'000'000 && height <= 1'000'000 &&
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return error("the pixel buffer does not hold width × height pixels");
    // Owns the spares for the length of the call. Moving a vector keeps its memory in place, so
    // pointers already handed out stay good when this list grows.
    std::vector<std::vector<std::uint8_t>> spares;
    const SpareBuffers get = [&](std::size_t bytes, StepBuffer old) -> StepBuffer {
        // Frees the buffer being given back. After a swap that can be the caller's own vector,
        // which is not in the list, and then nothing is erased.
        std::erase_if(spares, [&](const auto& v) { return old.data && v.data() == old.data; });
        if (bytes == 0) return {};
        spares.emplace_back(bytes);
        return {spares.back().data(), bytes};
    };
    StepBuffer px{pixels.data(), pixels.size()};
    if (auto st = apply_adjust(config, px, width, height, get, run); !st) return st;
    // The result may have ended in the spare.
    if (px.data != pixels.data())
        for (auto& v : spares)
            if (v.data() == px.data) std::swap(pixels, v);
    // A crop leaves the vector longer than the result, and so can a reused spare.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return ok_status();
}

// Gives an empty optional when a step needs more than its own row, so the caller should use
// apply_adjust, and an error when the settings are refused for this size. Turns, perspective, blur
// and an expanding border are the steps that need the whole picture.
Result<std::optional<RowSteps>> RowSteps::plan(const AdjustConfig& config, std::int64_t width, std::int64_t height) {
    if (config.turn != 0 || config.perspective || blur_radius(config.adjustments.blur) > 0 ||
        (config.border && config.border->expand))
        return std::optional<RowSteps>();
    if (width < 1 || height < 1 || width > 1'000'000 || height > 1'000'000)
        return error("the picture's size is out of range");
    const auto plan = plan_copy(config, width, height);
    if (!plan.ok()) return error(plan.error_text());
    const CopyPlan c = plan.value();
    // The same refusals as apply_adjust, before any pixel.
    if ((c.x + c.width > width || c.y + c.height > height) && !is_neutral_adjustments(config.adjustments))
        return error("the free crop reaches past the picture's edge, where the web view's canvas filters clear pixels");
    if (config.border) {
        const double bw = border_width_px(*config.border, c.width, c.height);
        if (bw > 0) {
            if (auto st = inner_border_fits(static_cast<std::size_t>(bw), static_cast<std::size_t>(c.width),
                                            static_cast<std::size_t>(c.height));
                !st)
                return error(st.error_text());
        }
    }
    RowSteps steps;
    // Just the address is kept, so the configuration must outlive the returned steps.
    steps.config_ = &config;
    steps.in_width_ = width;
    steps.window_ = c;
    if (!is_neutral_colour(config.adjustments)) steps.colour_ = adjust_params(config.adjustments);
    return std::optional<RowSteps>(steps);
}

// Produces count output rows from window row top onwards into out, which must hold count × window
// width × 4 bytes. The row callback gives the pixels of a source row, or null where there is none.
// Its pointer is used up before the next call, so the callback may reuse one buffer.
void RowSteps::run(std::int64_t top, std::int64_t count, const std::function<const std::uint8_t*(std::int64_t)>& row,
                   std::uint8_t* out) const {
    const auto cw = static_cast<std::size_t>(window_.width);
    // The window's copy, as apply_adjust makes it: clear where it finds no picture.
    const std::int64_t x0 = std::max<std::int64_t>(window_.x, 0);
    const std::int64_t x1 = std::min<std::int64_t>(window_.x + window_.width, in_width_);
    for (std::int64_t r = 0; r < count; ++r) {
        std::uint8_t* o = out + static_cast<std::size_t>(r) * cw * 4;
        const std::uint8_t* in = row(source_row(top + r));
        if (!in || x0 >= x1) {
            std::memset(o, 0, cw * 4);
            continue;
        }
        // The copied part starts lead pixels into the output row. Whatever lies to either side of
        // it is cleared, because out may hold old data.
        const auto lead = static_cast<std::size_t>(x0 - window_.x);
        const auto n = static_cast<std::size_t>(x1 - x0);
        std::memcpy(o + lead * 4, in + static_cast<std::size_t>(x0) * 4, n * 4);
        std::memset(o, 0, lead * 4);
        std::memset(o + (lead + n) * 4, 0, (cw - lead - n) * 4);
    }
    // Colours are applied after the clears and before the border, the order apply_adjust uses.
    if (colour_) adjust_range(out, 0, cw * static_cast<std::size_t>(count), *colour_);
    if (config_->border) {
        // The border needs the full height and the true row numbers, so that a strip from the
        // middle gets side bands alone and a gradient carries on from strip to strip.
        const auto ch = static_cast<std::size_t>(window_.height);
        const double bw = border_width_px(*config_->border, window_.width, window_.height);
        if (bw > 0)
            paint_inner_rows(*config_->border, static_cast<std::size_t>(bw), out, cw, ch, static_cast<std::size_t>(top),
                             static_cast<std::size_t>(top + count));
    }
}

namespace {

// Recolours and blurs the picture with its size unchanged. The blur goes through the spare and
// back, so the result ends in the same buffer and no swap is needed.
Status apply_colour_steps(const FilterAdjustments& a, Buffers& buffers, std::size_t w, std::size_t h,
                          const BandRunner& run) {
    if (is_neutral_adjustments(a)) return ok_status();
    const std::optional<AdjustParams> params =
        is_neutral_colour(a) ? std::nullopt : std::optional<AdjustParams>(adjust_params(a));
    const int radius = blur_radius(a.blur);
    const std::size_t stride = w * 4;
    std::uint8_t* px = buffers.pixels();
    std::uint8_t* scratch = radius > 0 ? buffers.spare(stride * h) : nullptr;
    const Bands bands(h, static_cast<bool>(run));
    // Colours and horizontal blur share one pass because both stay within a row. A band blurs rows
    // it has just recoloured itself.
    run_bands(run, bands.count, [&](std::size_t i) {
        const auto [r0, r1] = bands(i);
        if (params) adjust_range(px, r0 * w, r1 * w, *params);
        if (radius > 0) blur_rows_horizontal(px + r0 * stride, scratch + r0 * stride, w, r1 - r0, radius);
    });
    if (radius > 0) {
        // The vertical blur needs a pass of its own: it reads rows of neighbouring bands from the
        // scratch buffer, so the first pass must be finished everywhere.
        run_bands(run, bands.count, [&](std::size_t i) {
            const auto [r0, r1] = bands(i);
            // Each band has its own sums, as bands may run at the same time.
            std::vector<std::uint32_t> sums(stride);
            blur_rows_vertical(scratch, px + r0 * stride, w, h, r0, r1, radius, sums.data());
        });
    }
    return ok_status();
}

// Paints the border on the finished picture. An expanding border builds a larger picture in the
// spare and updates w and h; an inner one is painted in place. A width that rounds to zero leaves
// everything as it is.
Status paint_border(const BorderSpec& border, Buffers& buffers, std::size_t& w, std::size_t& h) {
    const double bw = border_width_px(border, static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
    if (!(bw > 0)) return ok_status();
    const auto b = static_cast<std::size_t>(bw);
    // The fill spans the canvas the border is drawn on: the grown one when it expands.
    const double box_w = static_cast<double>(border.expand ? w + 2 * b : w);
    const double box_h = static_cast<double>(border.expand ? h + 2 * b : h);
    const auto paint_at = [&](std::uint8_t* px, std::size_t x, std::size_t y) {
        const auto rgb = border.stops.empty() ? border.rgb : gradient_colour(border, box_w, box_h, x, y);
        px[0] = rgb[0];
        px[1] = rgb[1];
        px[2] = rgb[2];
        px[3] = 255;
    };
    if (border.expand) {
        // A frame filled first, the picture drawn over it: clear picture
        // pixels show the frame's colour, translucent ones blend with it.
        const std::size_t ow = w + 2 * b, oh = h + 2 * b;
        // The frame is larger than the picture, so the spare may have to grow here even if an
        // earlier step already used one.
        std::uint8_t* frame = buffers.spare(ow * oh * 4);
        const std::uint8_t* pixels = buffers.pixels();
        for (std::size_t y = 0; y < oh; ++y)
            for (std::size_t x = 0; x < ow; ++x) paint_at(frame + (y * ow + x) * 4, x, y);
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* in = pixels + y * w * 4;
            // The picture sits b pixels in from the left and top of the frame, which is already
            // opaque, as blend_over requires.
            std::uint8_t* out = frame + ((y + b) * ow + b) * 4;
            for (std::size_t x = 0; x < w; ++x, in += 4, out += 4) blend_over(in, out);
        }
        buffers.swap();
        w = ow;
        h = oh;
        return ok_status();
    }
    if (auto st = inner_border_fits(b, w, h); !st) return st;
    paint_inner_rows(border, b, buffers.pixels(), w, h, 0, h);
    return ok_status();
}

}  // namespace

}  // namespace velmora::fw::image
