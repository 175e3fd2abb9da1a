#include "image_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace velmora::fw::image {

namespace {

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
    if (!e->strict) return;
    (*cinfo->err->format_message)(cinfo, e->text);
    e->failed_on_warning = true;
    std::longjmp(e->jump, 1);
}

struct Progress {
    jpeg_progress_mgr mgr;
    ErrorState* errors;
};

void on_progress(j_common_ptr cinfo) {
    auto* p = reinterpret_cast<Progress*>(cinfo->progress);
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kJpegMaxScans) {
        std::snprintf(p->errors->text, sizeof p->errors->text, "more than %d scans", kJpegMaxScans);
        std::longjmp(p->errors->jump, 1);
    }
}

// Everything with a destructor lives in the caller: this frame is left by
// longjmp on any error.
bool run(jpeg_decompress_struct* cinfo, ErrorState* errors, Progress* progress, std::span<const std::uint8_t> file,
         int eighths, const std::function<bool(int, int)>* start, const JpegRowSink* sink, const JpegRowTarget* target,
         std::vector<std::uint8_t>* row, bool cmyk_as_is, JpegOutput* out, bool* refused) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kJpegMaxMemory;
    cinfo->progress = &progress->mgr;
    jpeg_mem_src(cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(cinfo, TRUE);
    cinfo->scale_num = static_cast<unsigned>(eighths);
    cinfo->scale_denom = 8;
    // Accurate integer IDCT and smooth upsampling (the defaults), as the web
    // view's libjpeg decodes.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk && cmyk_as_is ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(cinfo);
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    if (!(*start)(out->width, out->height)) {
        *refused = true;
        return false;
    }
    jpeg_start_decompress(cinfo);
    if (!*target) row->resize(static_cast<std::size_t>(cinfo->output_width) * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW rows[1] = {*target ? (*target)(y) : row->data()};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) break;
        if (!*target) (*sink)(y, row->data());
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

namespace {
Result<JpegOutput> decode(std::span<const std::uint8_t> file, int eighths, bool strict,
                          const std::function<bool(int, int)>& start, const JpegRowSink& sink,
                          const JpegRowTarget& target, bool cmyk_as_is) {
    if (eighths < 1 || eighths > 8) return error("JPEG scale must be 1/8 to 8/8");
    jpeg_decompress_struct cinfo{};
    ErrorState errors{};
    errors.strict = strict;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = &on_error;
    errors.mgr.emit_message = &on_message;
    Progress progress{};
    progress.mgr.progress_monitor = &on_progress;
    progress.errors = &errors;
    std::vector<std::uint8_t> row;
    JpegOutput out;
    bool refused = false;
    bool ok = false;
    try {
        ok = run(&cinfo, &errors, &progress, file, eighths, &start, &sink, &target, &row, cmyk_as_is, &out, &refused);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_destroy_decompress(&cinfo);
    if (refused) return error("JPEG output size refused");
    if (!ok) return error(std::string("JPEG decoding failed: ") + errors.text);
    return out;
}
}  // namespace

Result<JpegOutput> decode_jpeg_rows(std::span<const std::uint8_t> file, int eighths, bool strict,
                                    const std::function<bool(int, int)>& start, const JpegRowSink& sink,
                                    bool cmyk_as_is) {
    return decode(file, eighths, strict, start, sink, {}, cmyk_as_is);
}

Result<JpegOutput> decode_jpeg_into(std::span<const std::uint8_t> file, bool strict,
                                    const std::function<bool(int, int)>& start, const JpegRowTarget& target) {
    return decode(file, 8, strict, start, {}, target, false);
}

}  // namespace velmora::fw::image
