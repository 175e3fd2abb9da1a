// The local font list. WebKitGTK has no window.queryLocalFonts, so the
// installed faces come from fontconfig, one entry per face with the fields
// the page's font pickers read.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

std::string fc_string(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    // The first value is the font's own (English, where it has several) name.
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

struct Face {
    std::string family, full_name, postscript_name, style;
    bool operator<(const Face& o) const {
        return std::tie(family, style, full_name, postscript_name) <
               std::tie(o.family, o.style, o.full_name, o.postscript_name);
    }
};

json list_faces() {
    std::set<Face> faces;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return json::array();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_STYLE, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            Face f{fc_string(set->fonts[i], FC_FAMILY), fc_string(set->fonts[i], FC_FULLNAME),
                   fc_string(set->fonts[i], FC_POSTSCRIPT_NAME), fc_string(set->fonts[i], FC_STYLE)};
            if (f.family.empty()) continue;
            if (f.style.empty()) f.style = "Regular";
            if (f.full_name.empty()) f.full_name = f.family + " " + f.style;
            faces.insert(std::move(f));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    json out = json::array();
    for (const auto& f : faces)
        out.push_back({{"family", f.family},
                       {"fullName", f.full_name},
                       {"postscriptName", f.postscript_name},
                       {"style", f.style}});
    return out;
}

class FontsPlugin final : public Plugin {
public:
    std::string name() const override { return "fonts"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        if (command != "list") return Plugin::handle(app, command, std::move(request), std::move(r));
        // Scanning the font folders can take a while on a cold cache.
        app.runtime().spawn_blocking([r] { r.reply_json(list_faces()); });
    }
};

}  // namespace

std::unique_ptr<Plugin> make_fonts_plugin() { return std::make_unique<FontsPlugin>(); }

}  // namespace velmora::fw::plugins
