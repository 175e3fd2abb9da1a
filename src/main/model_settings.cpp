/*
 * Joins a fixed table of model files with the digests compiled into the build and the origins
 * passed in, giving one JSON object that serves both as a command's reply and as the registry to
 * look models up in. model_settings builds that object afresh on every call, and locate_model
 * searches such a result to turn an id into a path in the current models folder plus a digest.
 * Test builds patch the object just before it is returned, so both users see the same
 * replacements.
 */
#include "model_settings.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "build_settings.h"
#include "commands.h"
#include "models_dir.h"

namespace velmora::host {

namespace {

// The corner-detection model is published by its maker, not by us.
constexpr std::string_view kDocAlignId = "docalign_lcnet100";
constexpr std::string_view kDocAlignFile = "lcnet100_h_e_bifpn_256_fp32.onnx";

struct Files {
    std::string_view id, file;
};
// The id is the join key to the digest table; an id with no row there still gets an entry, with an
// empty digest.
constexpr Files kFiles[] = {
    {"realesr_general_x4v3", "realesr_general_x4v3.onnx"},
    {"realesr_anime_6b_x4", "realesr_anime_6b_x4.onnx"},
    {"lama_remove", "inpainting_lama_2025jan.onnx"},
    {"ppocrv5_mobile_det", "PP-OCRv5_mobile_det_infer.ort"},
    {"ppocrv5_mobile_rec", "PP-OCRv5_mobile_rec_infer.onnx"},
    {"ppocrv5_dict", "ppocrv5_dict.txt"},
    {kDocAlignId, kDocAlignFile},
    {"birefnet_general_lite", "birefnet_general_lite.onnx"},
};

std::string digest_of(std::string_view id) {
    for (const auto& row : config::build::kModelDigests)
        if (id == row[0]) return row[1];
    return {};
}

#ifdef VELMORA_TEST_HOOKS
// End-to-end tests point the models at a loopback server: the file holds
// {"mirrorBase"?: text, "models"?: [whole entries]}, each entry replacing
// the one of its id. A malformed digest is dropped (the download is then
// refused), as the build refuses one.
void apply_test_models(json& out) {
    const char* path = std::getenv("VELMORA_TEST_MODELS");
    if (!path || !*path) return;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing without exceptions yields a discarded value for bad text, and an unreadable file
    // gives empty text, so both end at the object check below.
    const json file = json::parse(text, nullptr, false);
    if (!file.is_object()) {
        std::cerr << "[models] VELMORA_TEST_MODELS is not a JSON object: " << path << "\n";
        return;
    }
    if (auto base = file.find("mirrorBase"); base != file.end() && base->is_string()) out["mirrorBase"] = *base;
    auto entries = file.find("models");
    if (entries == file.end() || !entries->is_array()) return;
    // Copied by value because the digest may be blanked below while the parsed file is const.
    for (json entry : *entries) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        if (auto d = entry.find("sha256");
            d != entry.end() && !(d->is_string() && is_sha256_hex(d->get<std::string>()))) {
            std::cerr << "[models] malformed sha256 for " << entry["id"].get<std::string>() << "\n";
            entry["sha256"] = "";
        }
        bool replaced = false;
        for (auto& current : out["models"]) {
            // With two entries of one id in the file, the second replaces what the first put here.
            if (current["id"] == entry["id"]) {
                current = entry;
                replaced = true;
            }
        }
        if (!replaced) out["models"].push_back(entry);
    }
}
#endif

}  // namespace

bool is_sha256_hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

json model_settings(const config::UrlScopeOrigins& o) {
    json models = json::array();
    for (const auto& f : kFiles) {
        const std::string file(f.file);
        // For example, lama_remove gives the code origin and account, then
        // /velmora-update/releases/download/models/inpainting_lama_2025jan.onnx.
        const std::string url =
            f.id == kDocAlignId
                ? o.code + "/" + config::build::kDocAlignPublisher + "/DocAligner/releases/download/1.1.1/" + file
                : o.code + "/" + o.account + "/velmora-update/releases/download/models/" + file;
        std::string digest = digest_of(f.id);
        // A missing digest is already empty here; a malformed one is reduced to the same empty
        // value, so this loop yields just two forms.
        if (!is_sha256_hex(digest)) digest.clear();
        models.push_back({{"id", std::string(f.id)}, {"file", file}, {"url", url}, {"sha256", digest}});
    }
    json out = {{"mirrorBase", o.site + "/models/"}, {"models", std::move(models)}};
#ifdef VELMORA_TEST_HOOKS
    apply_test_models(out);
#endif
    return out;
}

fw::Result<fw::plugins::ModelFile> locate_model(fw::AppHandle& app, const std::string& model_id) {
    const auto settings = model_settings(config::url_scope_origins());
    for (const auto& e : settings.at("models")) {
        if (e.value("id", "") != model_id) continue;
        // A replacement entry takes over whole, so one without "file" arrives here as an empty
        // name and is refused below.
        const auto file = e.value("file", "");
        // One component of a path: the models folder's own file, never one outside it.
        if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos ||
            file.find('\0') != std::string::npos)
            return fw::error("模型文件名无效：" + model_id);
        return fw::plugins::ModelFile{(current_models_dir(app.paths()) / file).string(), e.value("sha256", "")};
    }
    return fw::error("模型未注册：" + model_id);
}

fw::CommandResult cmd_get_model_settings(fw::AppHandle&, const fw::InvokeRequest&) {
    return fw::InvokeReply::success(model_settings(config::url_scope_origins()));
}

}  // namespace velmora::host
