// The system clipboard's image as RGBA pixels and its text as UTF-8. PNG is
// taken when offered (it is lossless and what most programs put there),
// otherwise the first image format GdkPixbuf can decode. Text is asked for
// in every text target the owner offers: terminals and xclip offer only the
// X11 ones (UTF8_STRING, STRING), browsers only text/plain.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "gtk_app.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

namespace {
using Done = std::function<void(Result<std::optional<ClipboardPixels>>)>;

std::set<std::string> decodable_image_types() {
    std::set<std::string> types;
    GSList* formats = gdk_pixbuf_get_formats();
    for (GSList* f = formats; f; f = f->next) {
        auto* format = static_cast<GdkPixbufFormat*>(f->data);
        gchar** mimes = gdk_pixbuf_format_get_mime_types(format);
        for (gchar** m = mimes; m && *m; ++m) types.insert(*m);
        g_strfreev(mimes);
    }
    g_slist_free(formats);
    return types;
}

std::optional<std::string> pick_image_target(GdkAtom* atoms, gint count) {
    std::optional<std::string> fallback;
    const auto decodable = decodable_image_types();
    for (gint i = 0; i < count; ++i) {
        gchar_ptr name(gdk_atom_name(atoms[i]));
        if (!name) continue;
        const std::string target = name.get();
        if (target == "image/png") return target;
        if (!fallback && target.rfind("image/", 0) == 0 && decodable.count(target)) fallback = target;
    }
    return fallback;
}

Result<ClipboardPixels> to_rgba(GdkPixbuf* decoded) {
    if (gdk_pixbuf_get_bits_per_sample(decoded) != 8 || gdk_pixbuf_get_colorspace(decoded) != GDK_COLORSPACE_RGB)
        return error("unsupported pixel layout");
    // Images without alpha get an opaque one: the reply is always RGBA.
    auto pixbuf =
        gdk_pixbuf_get_has_alpha(decoded) ? retain(decoded) : adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
    if (!pixbuf || gdk_pixbuf_get_n_channels(pixbuf.get()) != 4) return error("unsupported pixel layout");
    ClipboardPixels out;
    out.width = gdk_pixbuf_get_width(pixbuf.get());
    out.height = gdk_pixbuf_get_height(pixbuf.get());
    const auto row = static_cast<std::size_t>(out.width) * 4;
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf.get()));
    const guint8* src = gdk_pixbuf_read_pixels(pixbuf.get());
    out.rgba.resize(row * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y), src + stride * static_cast<std::size_t>(y),
                    row);
    return out;
}

Result<std::optional<ClipboardPixels>> decode(const std::string& mime, GtkSelectionData* data) {
    const gint length = data ? gtk_selection_data_get_length(data) : -1;
    if (length <= 0) return std::optional<ClipboardPixels>{};
    GError* raw = nullptr;
    auto loader = adopt(gdk_pixbuf_loader_new_with_mime_type(mime.c_str(), &raw));
    gerror_ptr err(raw);
    if (!loader) return error(err ? err->message : "no decoder for " + mime);
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), gtk_selection_data_get_data(data), static_cast<gsize>(length), &raw);
    err.reset(raw);
    // Close even after a failed write, or the loader complains when freed.
    GError* close_error = nullptr;
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &close_error : nullptr);
    if (close_error) err.reset(close_error);
    if (!written || !closed) return error(err ? err->message : "cannot decode the clipboard image");
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
    if (!pixbuf) return error("cannot decode the clipboard image");
    auto pixels = to_rgba(pixbuf);
    if (!pixels) return error(pixels.error_text());
    return std::optional<ClipboardPixels>(std::move(*pixels));
}

struct Request {
    Done done;
    std::string mime;
};

void on_contents(GtkClipboard*, GtkSelectionData* data, gpointer p) {
    std::unique_ptr<Request> req(static_cast<Request*>(p));
    req->done(decode(req->mime, data));
}

void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer p) {
    std::unique_ptr<Request> req(static_cast<Request*>(p));
    auto target = atoms ? pick_image_target(atoms, count) : std::nullopt;
    if (!target) return req->done(std::optional<ClipboardPixels>{});
    req->mime = *target;
    GdkAtom atom = gdk_atom_intern(target->c_str(), FALSE);
    gtk_clipboard_request_contents(clipboard, atom, &on_contents, req.release());
}

using TextDone = std::function<void(Result<std::optional<std::string>>)>;

// Best first: the UTF-8 ones, then the ones GTK converts from Latin-1 or
// the locale's encoding.
constexpr const char* kTextTargets[] = {"UTF8_STRING",   "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT",
                                        "COMPOUND_TEXT", "text/plain;charset=UTF-8"};

struct TextRequest {
    TextDone done;
    std::vector<std::string> targets;  // offered text targets, best first
    std::size_t next = 0;
};

void request_next_text(GtkClipboard* clipboard, std::unique_ptr<TextRequest> req);

// Plain "text/plain" names no encoding, and GTK reads it in the locale's
// (ASCII under C); the programs that offer it send UTF-8, so valid UTF-8 is
// taken as it is.
std::optional<std::string> plain_utf8(GtkSelectionData* data) {
    gchar_ptr type(gdk_atom_name(gtk_selection_data_get_data_type(data)));
    const gint length = gtk_selection_data_get_length(data);
    if (!type || std::string(type.get()) != "text/plain" || length <= 0) return std::nullopt;
    const auto* bytes = reinterpret_cast<const gchar*>(gtk_selection_data_get_data(data));
    if (!g_utf8_validate(bytes, length, nullptr)) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(length));
}

void on_text_contents(GtkClipboard* clipboard, GtkSelectionData* data, gpointer p) {
    std::unique_ptr<TextRequest> req(static_cast<TextRequest*>(p));
    if (data) {
        if (auto utf8 = plain_utf8(data)) return req->done(std::move(utf8));
    }
    gchar_ptr text(data ? reinterpret_cast<gchar*>(gtk_selection_data_get_text(data)) : nullptr);
    if (text) return req->done(std::optional<std::string>(text.get()));
    // The owner refused this target or sent bytes GTK cannot convert: the next one may do.
    request_next_text(clipboard, std::move(req));
}

void request_next_text(GtkClipboard* clipboard, std::unique_ptr<TextRequest> req) {
    if (req->next >= req->targets.size()) return req->done(std::optional<std::string>{});
    GdkAtom atom = gdk_atom_intern(req->targets[req->next++].c_str(), FALSE);
    gtk_clipboard_request_contents(clipboard, atom, &on_text_contents, req.release());
}

void on_text_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer p) {
    std::unique_ptr<TextRequest> req(static_cast<TextRequest*>(p));
    std::set<std::string> offered;
    for (gint i = 0; atoms && i < count; ++i) {
        gchar_ptr name(gdk_atom_name(atoms[i]));
        if (name) offered.insert(name.get());
    }
    for (const char* target : kTextTargets)
        if (offered.count(target)) req->targets.emplace_back(target);
    request_next_text(clipboard, std::move(req));
}

class GtkClipboardReader final : public Clipboard {
public:
    explicit GtkClipboardReader(GtkApp& app) : app_(app) {}
    void read_image(Done done) override {
        assert_main_thread(app_.runtime(), "Clipboard::read_image");
        GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_request_targets(clipboard, &on_targets, new Request{std::move(done), {}});
    }
    void read_text(TextDone done) override {
        assert_main_thread(app_.runtime(), "Clipboard::read_text");
        GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_request_targets(clipboard, &on_text_targets, new TextRequest{std::move(done), {}, 0});
    }

private:
    GtkApp& app_;
};
}  // namespace

std::unique_ptr<Clipboard> make_gtk_clipboard(GtkApp& app) { return std::make_unique<GtkClipboardReader>(app); }

}  // namespace velmora::fw::gtk
