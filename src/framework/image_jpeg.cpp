/*
 * Decodes JPEG data into four-byte pixels and encodes such pixels as JPEG, row by row, on top of
 * libjpeg. A reader goes through open, start, read and finish, a writer through open, write and
 * finish; flags in their state refuse calls made out of turn, and a failed libjpeg call leaves the
 * object unusable. Small wrappers set a jump point before they enter libjpeg, so its errors come
 * back as false or 0 and turn into a Status with the text kept in the error state. The free decode
 * functions at the end drive one reader through the whole sequence.
 */
#include "image_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace velmora::fw::image {

namespace {

// libjpeg sees only the `jpeg_error_mgr`, and the callbacks cast that pointer back to the whole
// struct, so `mgr` must stay the first member. `jump` is valid only while the wrapper that filled
// it is still running, which is why each wrapper calls setjmp again instead of relying on an
// earlier one.
struct ErrorState {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool strict = false;
    bool failed_on_warning = false;
    char text[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorState*>(cinfo->err);
    // Past the memory bound the decoder asks for a temporary file instead.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        std::snprintf(e->text, sizeof e->text, "the picture needs more than %ld MiB to decode", kJpegMaxMemory >> 20);
    else
        (*cinfo->err->format_message)(cinfo, e->text);
    std::longjmp(e->jump, 1);
}

void on_message(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<ErrorState*>(cinfo->err);
    if (level >= 0) return;  // trace messages
    ++cinfo->err->num_warnings;
    // Returning here lets libjpeg carry on and patch over the corrupt data. A strict reader leaves
    // through the jump instead, so its caller gets an error and not a picture with invented parts.
    if (!e->strict) return;
    (*cinfo->err->format_message)(cinfo, e->text);
    e->failed_on_warning = true;
    std::longjmp(e->jump, 1);
}

// Found again by casting `cinfo->progress`, so `mgr` must stay first here too. The pointer to the
// error state gives the callback the same text buffer and jump point as the error handlers.
struct Progress {
    jpeg_progress_mgr mgr;
    ErrorState* errors;
};

// Bounds the work a file can ask for: a progressive JPEG may hold very many scans, each a further
// pass over the picture. Exactly `kJpegMaxScans` scans still pass; the next one ends the decode,
// strict or not. The cast to a decompressor holds because only `reader_open` installs this
// callback.
void on_progress(j_common_ptr cinfo) {
    auto* p = reinterpret_cast<Progress*>(cinfo->progress);
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kJpegMaxScans) {
        std::snprintf(p->errors->text, sizeof p->errors->text, "more than %d scans", kJpegMaxScans);
        std::longjmp(p->errors->jump, 1);
    }
}

}  // namespace

// Each libjpeg call sits in a function of its own that holds nothing with a
// destructor: an error leaves it by longjmp.
struct JpegReader::State {
    jpeg_decompress_struct cinfo{};
    ErrorState errors{};
    Progress progress{};
    bool created = false;
    bool opened = false;
    bool started = false;
    bool failed = false;

    State() {
        cinfo.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = &on_error;
        errors.mgr.emit_message = &on_message;
        progress.mgr.progress_monitor = &on_progress;
        progress.errors = &errors;
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // `created` is set only once libjpeg's create call has returned, so a state that was never
    // opened has nothing to destroy.
    ~State() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }

    // Without a text of its own the error takes what the callbacks left in `errors.text`. Setting
    // `failed` makes later calls refuse to enter libjpeg, whose struct is in an undefined stage
    // after a jump.
    Status fail(const char* text = nullptr) {
        failed = true;
        return error(std::string("JPEG decoding failed: ") + (text ? text : errors.text));
    }
};

namespace {

bool reader_open(jpeg_decompress_struct* cinfo, ErrorState* errors, Progress* progress, bool* created,
                 std::span<const std::uint8_t> file, int eighths, bool cmyk_as_is) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    *created = true;
    // The memory bound and the progress hook have to follow the create call, which builds `mem`
    // and clears the struct except for its error manager.
    cinfo->mem->max_memory_to_use = kJpegMaxMemory;
    cinfo->progress = &progress->mgr;
    // The bytes are not copied: `file` must stay alive and unchanged until the last read or
    // finish.
    jpeg_mem_src(cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(cinfo, TRUE);
    // The output is eighths/8 of the stored size, rounded up: 4001 pixels at 2 eighths give 1001.
    cinfo->scale_num = static_cast<unsigned>(eighths);
    cinfo->scale_denom = 8;
    // Accurate integer IDCT and smooth upsampling (the defaults), as the web
    // view's libjpeg decodes.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // Both choices take four bytes a pixel, so row buffers are the same size either way. libjpeg
    // has no conversion from CMYK to RGBA, so a CMYK file without `cmyk_as_is` opens normally and
    // fails in `reader_start`.
    cinfo->out_color_space = cmyk && cmyk_as_is ? JCS_CMYK : JCS_EXT_RGBA;
    // Fills in the output size before decoding starts, so a caller can look at it and stop before
    // the large buffers are allocated.
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// For a progressive file this call reads all the scans before the first row comes out, so it can
// take most of the decoding time and already meet damaged data.
bool reader_start(jpeg_decompress_struct* cinfo, ErrorState* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_start_decompress(cinfo);
    return true;
}

/// 1: all rows read; 0: an error (its text in `errors`); -1: past the last row.
int reader_read(jpeg_decompress_struct* cinfo, ErrorState* errors, std::uint8_t* const* rows, int count) {
    if (setjmp(errors->jump)) return 0;
    // Checked before any row is written: with 1080 rows and 1078 read, asking for 3 gives -1 and
    // leaves the buffers untouched.
    if (count > static_cast<int>(cinfo->output_height - cinfo->output_scanline)) return -1;
    for (int done = 0; done < count;) {
        // A memory source never suspends: every call gives at least one row.
        const auto got =
            jpeg_read_scanlines(cinfo, const_cast<JSAMPARRAY>(rows + done), static_cast<JDIMENSION>(count - done));
        if (got == 0) return -1;
        done += static_cast<int>(got);
    }
    return 1;
}

bool reader_finish(jpeg_decompress_struct* cinfo, ErrorState* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

JpegReader::JpegReader() : state_(std::make_unique<State>()) {}
JpegReader::~JpegReader() = default;

Status JpegReader::open(std::span<const std::uint8_t> file, int eighths, bool strict, bool cmyk_as_is) {
    auto& s = *state_;
    if (s.failed || s.opened) return s.fail("the reader is already used");
    // Does not go through `fail`, so the reader is still unused and can be opened again with a
    // valid scale.
    if (eighths < 1 || eighths > 8) return error("JPEG scale must be 1/8 to 8/8");
    s.errors.strict = strict;
    if (!reader_open(&s.cinfo, &s.errors, &s.progress, &s.created, file, eighths, cmyk_as_is)) return s.fail();
    s.opened = true;
    return ok_status();
}

int JpegReader::width() const { return state_->opened ? static_cast<int>(state_->cinfo.output_width) : 0; }
int JpegReader::height() const { return state_->opened ? static_cast<int>(state_->cinfo.output_height) : 0; }

Status JpegReader::start() {
    auto& s = *state_;
    if (s.failed || !s.opened || s.started) return s.fail("start out of order");
    if (!reader_start(&s.cinfo, &s.errors)) return s.fail();
    s.started = true;
    return ok_status();
}

Status JpegReader::read(std::uint8_t* const* rows, int count) {
    auto& s = *state_;
    if (s.failed || !s.started) return s.fail("read before start");
    if (count < 0) return s.fail("a negative row count");
    switch (reader_read(&s.cinfo, &s.errors, rows, count)) {
        case 1:
            return ok_status();
        case -1:
            return s.fail("more rows asked for than the picture has");
        default:
            return s.fail();
    }
}

Status JpegReader::finish() {
    auto& s = *state_;
    if (s.failed || !s.started) return s.fail("finish before start");
    if (!reader_finish(&s.cinfo, &s.errors)) return s.fail();
    return ok_status();
}

namespace {

// Exactly one of `sink` and `target` is in use: a set `target` says where each row is written,
// otherwise rows pass through one buffer to `sink`. An error can come after many rows have been
// handed out, so the caller must discard them when the result is an error.
Result<JpegOutput> decode(std::span<const std::uint8_t> file, int eighths, bool strict,
                          const std::function<bool(int, int)>& start, const JpegRowSink& sink,
                          const JpegRowTarget& target, bool cmyk_as_is) {
    JpegReader reader;
    if (auto st = reader.open(file, eighths, strict, cmyk_as_is); !st) return error(st.error_text());
    const JpegOutput out{reader.width(), reader.height()};
    // `start` gets the scaled size and is the caller's chance to allocate its output or refuse; no
    // row has been asked for yet.
    if (!start(out.width, out.height)) return error("JPEG output size refused");
    if (auto st = reader.start(); !st) return error(st.error_text());
    std::vector<std::uint8_t> row;
    if (!target) row.resize(static_cast<std::size_t>(out.width) * 4);
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* at = target ? target(y) : row.data();
        if (auto st = reader.read(&at, 1); !st) return error(st.error_text());
        // The same buffer is overwritten by the next row, so the sink has to copy whatever it
        // wants to keep.
        if (!target) sink(y, row.data());
    }
    // libjpeg reads on to the end marker here, so in strict mode a file cut off after its last row
    // still fails.
    if (auto st = reader.finish(); !st) return error(st.error_text());
    return out;
}

/// The file grows in the writer's storage; libjpeg asks for more room when
/// the part it was given is full.
struct Destination {
    jpeg_destination_mgr mgr;
    std::unique_ptr<std::uint8_t[]>* storage;
    std::size_t* capacity;
    std::size_t size = 0;
};

void destination_init(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->mgr.next_output_byte = d->storage->get();
    d->mgr.free_in_buffer = *d->capacity;
}

// Doubles the storage, so 64 KiB becomes 128, then 256, and the copying stays in proportion to the
// file size. The written part must be copied before `reset` frees the old block.
boolean destination_grow(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // libjpeg only asks once the whole buffer is used.
    const std::size_t used = *d->capacity;
    const std::size_t grown = used * 2;
    // The nothrow form matters: an exception must not travel through libjpeg's C frames. On
    // failure the old storage and capacity are still intact.
    auto* bigger = new (std::nothrow) std::uint8_t[grown];
    if (!bigger) {
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
        return FALSE;  // not reached: the error handler leaves by longjmp
    }
    std::memcpy(bigger, d->storage->get(), used);
    d->storage->reset(bigger);
    *d->capacity = grown;
    d->mgr.next_output_byte = bigger + used;
    d->mgr.free_in_buffer = grown - used;
    return TRUE;
}

void destination_term(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // What is not free has been written: a capacity of 131072 with 31072 bytes free is a file of
    // 100000.
    d->size = *d->capacity - d->mgr.free_in_buffer;
}

}  // namespace

struct JpegWriter::State {
    jpeg_compress_struct cinfo{};
    ErrorState errors{};
    Destination dest{};
    bool created = false;
    bool opened = false;
    bool finished = false;
    bool failed = false;

    State() {
        cinfo.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = &on_error;
        errors.mgr.emit_message = &on_message;
        dest.mgr.init_destination = &destination_init;
        dest.mgr.empty_output_buffer = &destination_grow;
        dest.mgr.term_destination = &destination_term;
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (created) jpeg_destroy_compress(&cinfo);
    }

    Status fail(const char* text = nullptr) {
        failed = true;
        return error(std::string("JPEG encoding failed: ") + (text ? text : errors.text));
    }
};

namespace {

bool writer_open(jpeg_compress_struct* cinfo, ErrorState* errors, Destination* dest, bool* created, int width,
                 int height, int quality) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_compress(cinfo);
    *created = true;
    // Set after the create call, which clears the struct, and before `jpeg_start_compress`, which
    // calls `destination_init` through it.
    cinfo->dest = &dest->mgr;
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    // What tjCompress2 sets for RGBX pixels, 4:2:0 and no flags, in its order.
    cinfo->in_color_space = JCS_EXT_RGBX;
    cinfo->input_components = 4;
    // Derives its defaults from the input colour space, so that must be set first. The quality,
    // DCT and sampling choices follow because this call overwrites them.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    cinfo->dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_FASTEST;
    jpeg_set_colorspace(cinfo, JCS_YCbCr);
    // Luma is sampled twice as densely as chroma in both directions: 100 × 60 pixels keep 50 × 30
    // values of each colour component. `jpeg_set_colorspace` writes these factors too, so they
    // come after it.
    cinfo->comp_info[0].h_samp_factor = 2;
    cinfo->comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo->comp_info[c].h_samp_factor = 1;
        cinfo->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

bool writer_write(jpeg_compress_struct* cinfo, ErrorState* errors, const std::uint8_t* const* rows, int count) {
    if (setjmp(errors->jump)) return false;
    for (int done = 0; done < count;)
        done += static_cast<int>(
            jpeg_write_scanlines(cinfo, const_cast<JSAMPARRAY>(rows + done), static_cast<JDIMENSION>(count - done)));
    return true;
}

bool writer_finish(jpeg_compress_struct* cinfo, ErrorState* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

JpegWriter::JpegWriter() : state_(std::make_unique<State>()) {}
JpegWriter::~JpegWriter() = default;

Status JpegWriter::open(int width, int height, int quality, std::unique_ptr<std::uint8_t[]>& storage,
                        std::size_t& capacity) {
    auto& s = *state_;
    if (s.failed || s.opened) return s.fail("the writer is already used");
    if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return s.fail("a picture size JPEG cannot hold");
    if (quality < 1 || quality > 100) return s.fail("quality must be from 1 to 100");
    // libjpeg writes a byte before it checks for room: it never starts with none.
    constexpr std::size_t kLeast = 1u << 16;
    // Storage from an earlier picture is reused as it is when large enough, and its old content is
    // overwritten.
    if (!storage || capacity < kLeast) {
        storage.reset(new (std::nothrow) std::uint8_t[kLeast]);
        if (!storage) return s.fail("out of memory");
        capacity = kLeast;
    }
    // The writer keeps pointers to the caller's own variables and updates both when the file
    // grows, so they must outlive the writer's use up to `finish`.
    s.dest.storage = &storage;
    s.dest.capacity = &capacity;
    if (!writer_open(&s.cinfo, &s.errors, &s.dest, &s.created, width, height, quality)) return s.fail();
    s.opened = true;
    return ok_status();
}

Status JpegWriter::write(const std::uint8_t* const* rows, int count) {
    auto& s = *state_;
    if (s.failed || !s.opened || s.finished) return s.fail("write out of order");
    // The loop in `writer_write` depends on this check: past the last row libjpeg accepts nothing
    // and returns 0, so `done` would never reach `count`.
    if (count < 0 || count > static_cast<int>(s.cinfo.image_height - s.cinfo.next_scanline))
        return s.fail("more rows than the picture has");
    if (!writer_write(&s.cinfo, &s.errors, rows, count)) return s.fail();
    return ok_status();
}

Status JpegWriter::finish() {
    auto& s = *state_;
    if (s.failed || !s.opened || s.finished) return s.fail("finish out of order");
    if (s.cinfo.next_scanline != s.cinfo.image_height) return s.fail("rows missing");
    if (!writer_finish(&s.cinfo, &s.errors)) return s.fail();
    s.finished = true;
    return ok_status();
}

// The length is known only once `finish` has flushed the last bytes; before that, or after a
// failure, it is 0. The bytes themselves are in the storage passed to `open`.
std::size_t JpegWriter::size() const { return state_->finished ? state_->dest.size : 0; }

Result<JpegOutput> decode_jpeg_rows(std::span<const std::uint8_t> file, int eighths, bool strict,
                                    const std::function<bool(int, int)>& start, const JpegRowSink& sink,
                                    bool cmyk_as_is) {
    return decode(file, eighths, strict, start, sink, {}, cmyk_as_is);
}

// Full size only (8 eighths), and never raw CMYK. Each pointer `target` returns must have room for
// width × 4 bytes, since libjpeg writes the row straight there.
Result<JpegOutput> decode_jpeg_into(std::span<const std::uint8_t> file, bool strict,
                                    const std::function<bool(int, int)>& start, const JpegRowTarget& target) {
    return decode(file, 8, strict, start, {}, target, false);
}

}  // namespace velmora::fw::image
