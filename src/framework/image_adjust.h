#pragma once
// The adjustment page's pixel steps on the host: the colour adjustments and
// filter presets, the box blur, the perspective warp and the edge scan, each
// the same arithmetic in the same order as the page's engine
// (web/adjust/engine), so a picture comes out with the same bytes. The steps
// the page leaves to the web view's canvas are here only where the canvas
// merely moves or fills whole pixels (quarter turns, crops and trims at the
// picture's own scale, square borders of a plain colour or a linear
// gradient); for the others (any other angle, scaling, rounded or elliptic
// clips, radial and conic gradients)
// `parse_adjust` refuses the configuration and the page keeps its own road
// for it.
// Toolkit-free and pure over straight (not premultiplied) RGBA buffers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json.h"
#include "result.h"

namespace velmora::fw::image {

// ---- colour adjustments and blur --------------------------------------------

/// Percent values as the page stores them; 100 (or 0) is neutral.
struct FilterAdjustments {
    double brightness = 100;
    double contrast = 100;
    double saturate = 100;
    double grayscale = 0;
    double sepia = 0;
    double blur = 0;
    double temperature = 0;
};

/// The factors the per-pixel loop uses, derived once per picture.
struct AdjustParams {
    double B = 1, C = 1, S = 1, G = 0, P = 0, T = 0, kr = 1, kb = 1;
};

AdjustParams adjust_params(const FilterAdjustments& a);
bool is_neutral_colour(const FilterAdjustments& a);
bool is_neutral_adjustments(const FilterAdjustments& a);
/// 0 for no blur, else 1..20 with halves rounded up.
int blur_radius(double blur);

/// The colour steps over pixels [first, end) of data, in place.
void adjust_range(std::uint8_t* data, std::size_t first, std::size_t end, const AdjustParams& p);

/// Horizontal box pass over `rows` rows: dst row k is the mean of src row k's
/// columns x − r .. x + r that exist (every channel, alpha included).
void blur_rows_horizontal(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t rows, int radius);

/// Vertical box pass for output rows [row0, row1) of a picture `height` rows
/// high; src is the whole horizontal result, dst starts at row0. `sums` is
/// scratch of width × 4 entries.
void blur_rows_vertical(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t height,
                        std::size_t row0, std::size_t row1, int radius, std::uint32_t* sums);

/// Colour steps then blur over a whole picture on this thread, in place.
void adjust_pixels(std::uint8_t* data, std::size_t width, std::size_t height, const FilterAdjustments& a);

// ---- perspective ---------------------------------------------------------------

struct Point {
    double x = 0;
    double y = 0;
};

/// [a, b, c, d, e, f, g, h]: x = (aX + cY + e)/(gX + hY + 1), y = (bX + dY + f)/(gX + hY + 1).
using Coefficients = std::array<double, 8>;

/// Corners tl, tr, br, bl as fractions of the picture's width and height.
using Corners = std::array<Point, 4>;

enum class PerspectiveStyle { rectify, skew };

/// The mapping of each from[i] onto to[i]; nullopt for a degenerate set.
std::optional<Coefficients> solve_homography(const std::array<Point, 4>& from, const std::array<Point, 4>& to);

/// rect → quad for skew, quad → rect for rectify; nullopt when degenerate.
std::optional<Coefficients> warp_coefficients(const Corners& corners, double width, double height,
                                              PerspectiveStyle style);

/// Output rows [row0, row1) of the warp into dst (whose first byte is row0's),
/// sampling the whole width × height src bilinearly; what falls outside the
/// source is white.
void warp_rows(const std::uint8_t* src, std::size_t width, std::size_t height, const Coefficients& k, std::uint8_t* dst,
               std::size_t row0, std::size_t row1);

void warp_pixels(const std::uint8_t* src, std::size_t width, std::size_t height, const Coefficients& k,
                 std::uint8_t* dst);

// ---- edge scan -----------------------------------------------------------------

struct EdgeRatios {
    double top = 0, right = 0, bottom = 0, left = 0;
};

/// Margin shares of an sw × sh RGBA picture (the reduced copy the automatic
/// edge trim scans); nullopt when the whole picture is margin.
std::optional<EdgeRatios> scan_edge_ratios(const std::uint8_t* data, std::size_t sw, std::size_t sh, double tolerance);

// ---- turns and copies ----------------------------------------------------------

/// A quarter turn clockwise (90, 180 or 270 degrees) of a width × height
/// picture into dst, which has the turned size.
void rotate_quarter(const std::uint8_t* src, std::size_t width, std::size_t height, int degrees, std::uint8_t* dst);

// ---- the configuration -----------------------------------------------------------

enum class SizeMode { stretch, crop, free_crop };

struct CropRegion {
    double x = 0, y = 0, w = 1, h = 1;  ///< fractions of the trimmed picture, 0..1
};

struct EdgeTrims {
    double top = 0, right = 0, bottom = 0, left = 0;
};

/// One colour of a border's gradient at its place along the gradient's line.
struct GradientStop {
    double offset = 0;  ///< 0..1
    std::array<std::uint8_t, 3> rgb{0, 0, 0};
};

/// The last step's frame: a border of a plain opaque colour or a linear
/// gradient of opaque colours, painted over the picture's outer pixels
/// ("inner") or around it ("expand").
struct BorderSpec {
    bool percent = false;  ///< the width is a share of the shorter side
    double width = 0;      ///< pixels, or percent of the shorter side
    bool expand = false;   ///< grows the picture instead of covering its edge
    std::array<std::uint8_t, 3> rgb{0, 0, 0};
    /// A gradient over the whole painted box when not empty (then `rgb` is
    /// unused): at least two stops, in order.
    std::vector<GradientStop> stops;
    double angle = 0;  ///< whole degrees clockwise from "towards the top"
};

/// The colour a gradient border paints at pixel (x, y) of a width × height
/// box, as the canvas's linear gradient from the page's line computes it.
std::array<std::uint8_t, 3> gradient_colour(const BorderSpec& border, double width, double height, std::size_t x,
                                            std::size_t y);

/// The border's width in pixels on a width × height picture, as the page rounds it.
double border_width_px(const BorderSpec& border, std::int64_t width, std::int64_t height);

/// The page's adjustment configuration after the page's own validation: every
/// field held to its type and range, defaults for missing or unusable ones,
/// unknown ones dropped. Only the fields that choose pixel work are kept.
struct AdjustConfig {
    int turn = 0;  ///< 0, 90, 180 or 270 degrees clockwise
    /// Present only when it moves a corner (the identity skips the step).
    std::optional<Corners> perspective;
    PerspectiveStyle style = PerspectiveStyle::rectify;
    SizeMode mode = SizeMode::stretch;
    double x_offset = 0, y_offset = 0;
    std::optional<CropRegion> region;       ///< the free crop's window
    std::optional<EdgeTrims> manual_trims;  ///< an enabled manual edge trim (px)
    FilterAdjustments adjustments;
    std::optional<BorderSpec> border;  ///< present only when it paints pixels
};

/// The rectangle of the (turned, warped) picture the output copies 1:1, as the
/// page plans it from the trims and the size mode; the output is its size.
struct CopyPlan {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

/// Fails when the page would scale rather than copy (never for a parsed
/// configuration, whose size is the picture's own).
Result<CopyPlan> plan_copy(const AdjustConfig& config, std::int64_t width, std::int64_t height);

/// Validates the page's configuration record. Fails, with the reason, for a
/// value that is not an object and for a configuration that needs a step the
/// host does not draw the web view's way (a turn other than a quarter turn,
/// a resize, the automatic edge trim, a border filled otherwise than with
/// opaque hex colours or a linear gradient of them, rounded corners or the
/// circle); the caller then keeps the
/// page's road. The reason reads as the
/// tail of an argument error.
Result<AdjustConfig> parse_adjust(const json& raw);

/// The steps of a configuration that keep each output row to one source
/// row (a trim or crop window, the colour steps, an inner border), run a
/// band of output rows at a time as the source rows arrive, so no
/// photo-sized buffer is needed: the same bytes as apply_adjust.
class RowSteps {
public:
    /// nullopt when the configuration needs more than one source row per
    /// output row or the whole picture (a turn, a warp, a blur, an
    /// expanding border); an error for what apply_adjust refuses on a
    /// picture of this size, with its text. Holds on to `config`.
    static Result<std::optional<RowSteps>> plan(const AdjustConfig& config, std::int64_t width, std::int64_t height);

    std::int64_t width() const { return window_.width; }
    std::int64_t height() const { return window_.height; }
    /// The source row output row `y` comes from (it may lie outside the picture).
    std::int64_t source_row(std::int64_t y) const { return window_.y + y; }

    /// Output rows [top, top + count) into `out` (width() × 4 bytes a row),
    /// from the source rows `row(sy)` gives (source width × 4 bytes;
    /// nullptr for a row outside the picture, which stays clear).
    void run(std::int64_t top, std::int64_t count, const std::function<const std::uint8_t*(std::int64_t)>& row,
             std::uint8_t* out) const;

private:
    RowSteps() = default;
    const AdjustConfig* config_ = nullptr;
    std::int64_t in_width_ = 0;
    CopyPlan window_;
    std::optional<AdjustParams> colour_;
};

/// Runs `band(i)` for every i in [0, count) and returns once all have run.
using BandRunner = std::function<void(std::size_t count, const std::function<void(std::size_t)>& band)>;

/// The configuration's steps over an upright width × height picture, in the
/// page's order (quarter turn, perspective, trim and crop, colour, blur,
/// border); width and height become the output's. Needs at most one more buffer of
/// the picture's size; row bands go to `run` when given,
/// else everything runs on this thread. Fails when the buffer does not hold
/// width × height pixels.
Status apply_adjust(const AdjustConfig& config, std::vector<std::uint8_t>& pixels, std::int64_t& width,
                    std::int64_t& height, const BandRunner& run = {});

/// A buffer the steps may write into.
struct StepBuffer {
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
};
/// Hands out a spare buffer of at least `bytes` and takes back `old`, the
/// spare before it (empty the first time; once the buffers have changed
/// places, the caller's own first buffer); `bytes` 0 only gives `old` back.
/// Throws std::bad_alloc when it has none.
using SpareBuffers = std::function<StepBuffer(std::size_t bytes, StepBuffer old)>;

/// The same steps in storage the caller keeps (a pool's, so no photo-sized
/// buffer is made or copied per photo): `pixels` holds the picture in its
/// first width × height × 4 bytes. The trim and crop, the colour steps and
/// an inner border work in place; a turn, a warp, a blur or an expanding
/// border writes into a spare from `spare` and the two change places. On
/// return `pixels` names the buffer holding the result and every spare has
/// been given back.
Status apply_adjust(const AdjustConfig& config, StepBuffer& pixels, std::int64_t& width, std::int64_t& height,
                    const SpareBuffers& spare, const BandRunner& run = {});

}  // namespace velmora::fw::image
