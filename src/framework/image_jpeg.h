#pragma once
// JPEG decoding through libjpeg's own interface, for the bounds the packaged
// TurboJPEG cannot set: a file of a few hundred bytes may declare a picture
// whose progressive coefficients alone need gigabytes, or thousands of scans
// that each walk the whole picture again. Every decode here is held to a
// memory bound for the decoder's own buffers and to a number of scans.
// Toolkit-free.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "result.h"

namespace velmora::fw::image {

/// The decoder's own memory (a progressive photo's coefficients, about
/// 2 bytes per sample): enough for every progressive photo up to about
/// 170 MP at 4:2:0 or 85 MP at 4:4:4; anything needing more is refused.
inline constexpr long kJpegMaxMemory = 512l << 20;
/// Scans of one progressive file: encoders write about 10; thousands only
/// make the decoder walk the picture again and again.
inline constexpr int kJpegMaxScans = 100;

/// Receives each decoded RGBA row (top to bottom, `width` pixels).
using JpegRowSink = std::function<void(int y, const std::uint8_t* rgba)>;
/// Where row `y` is decoded straight into (width × 4 bytes), instead of a
/// sink: no copy of a full-size picture.
using JpegRowTarget = std::function<std::uint8_t*(int y)>;

struct JpegOutput {
    int width = 0;
    int height = 0;
};

/// Decodes at `eighths`/8 of the stored size (1 to 8), rows to `sink` once
/// `start` has been told the output size (and may refuse it by returning
/// false). With `strict`, data libjpeg only warns about (a cut file, corrupt
/// entropy data) fails the decode; otherwise the decoder's stand-in pixels
/// are kept, as a web view shows such a file.
/// With `cmyk_as_is`, a CMYK or YCCK file gives CMYK rows (4 bytes a pixel)
/// instead of failing: libjpeg converts no CMYK to RGB.
Result<JpegOutput> decode_jpeg_rows(std::span<const std::uint8_t> file, int eighths, bool strict,
                                    const std::function<bool(int width, int height)>& start, const JpegRowSink& sink,
                                    bool cmyk_as_is = false);
/// The same, each row decoded where `target` says.
Result<JpegOutput> decode_jpeg_into(std::span<const std::uint8_t> file, bool strict,
                                    const std::function<bool(int width, int height)>& start,
                                    const JpegRowTarget& target);

/// A JPEG decoded a few rows at a time, held to the same bounds as every
/// decode here: for a pass that works on a band of rows while the rest of
/// the picture is still undecoded, so no full-size picture ever exists.
/// After an error every further call fails.
class JpegReader {
public:
    JpegReader();
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    /// Reads the header and sets the output: `eighths`/8 of the stored
    /// size, RGBA rows (CMYK rows as stored with `cmyk_as_is`); `strict`
    /// as for decode_jpeg_rows.
    Status open(std::span<const std::uint8_t> file, int eighths, bool strict, bool cmyk_as_is = false);
    /// The output size, known once open() succeeded.
    int width() const;
    int height() const;
    /// Starts decoding; the caller may still turn the size down before this.
    Status start();
    /// The next `count` rows, each written whole at rows[i] (width × 4 bytes).
    Status read(std::uint8_t* const* rows, int count);
    /// After the last row: reads what follows the picture data.
    Status finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// A JPEG encoded a few rows at a time from RGBX rows, with the settings
/// TurboJPEG's tjCompress2 uses for 4:2:0 at the same quality (its DCT
/// choice, baseline, standard tables), so the bytes equal what `encode`
/// writes for the same pixels. The file grows in storage the caller owns
/// and may reuse for the next one; grown by copying when a file needs more.
class JpegWriter {
public:
    JpegWriter();
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    /// Starts a width × height file at `quality` (1–100) into `storage` of
    /// `capacity` bytes (either may be empty); both stay the caller's and
    /// are updated when the file outgrows them.
    Status open(int width, int height, int quality, std::unique_ptr<std::uint8_t[]>& storage, std::size_t& capacity);
    /// The next `count` rows.
    Status write(const std::uint8_t* const* rows, int count);
    /// Ends the file; on success its bytes are the first `size()` of the storage.
    Status finish();
    std::size_t size() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora::fw::image
