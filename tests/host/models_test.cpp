/*
 * Checks which folder the application takes its model files from, how the delete and open-folder
 * commands act on that folder, and what the set-up step copies into it. The folder tests build a
 * temporary tree, point a HeadlessApp at it with place(), then send a command through Call or run
 * host::setup_app, and compare both the reply and the files left on disk. place() has to come
 * before the command, because the folder is chosen from the paths it sets. Where permission bits
 * decide the result, the work runs in a child process and the parent inspects the disk afterwards.
 * The last block exists only with VELMORA_TEST_HOOKS and checks the model settings reply.
 */
#include <sys/stat.h>

#include "framework/plugins/fs_scope.h"
#include "main/model_settings.h"
#include "main/models_dir.h"
#include "main/setup.h"
#include "native_test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// A false result shows that neither the folder nor a probe file was left. The parent asks after
// the unprivileged child has ended, so it sees what the child really left on disk.
bool has_probe_or_models(const fs::path& dir) {
    return fs::exists(dir / "models") || fs::exists(dir / "models" / ".writable_probe");
}

// An application whose executable sits in `exe_dir` and whose data folder is
// `data`: nothing reaches the real home folder.
void place(HeadlessApp& app, const fs::path& exe_dir, const std::optional<fs::path>& data) {
    // No file named velmora is created; only the folder part of this path matters to the lookup.
    app.mutable_paths().executable_path = (exe_dir / "velmora").string();
    // A missing data folder stays nullopt instead of becoming an empty path. The explicit optional
    // gives both branches one type, which std::string and std::nullopt do not share.
    app.mutable_paths().app_data_dir = data ? std::optional<std::string>(data->string()) : std::nullopt;
    // Resources and executable share one folder by default. A test that needs them apart must set
    // resource_dir after calling place(), or this line overwrites it.
    app.mutable_paths().resource_dir = exe_dir.string();
}

// A failed command becomes ordinary text with an "error: " prefix, so the result fits the single
// string run_unprivileged can return, and a failed comparison prints the reason.
std::string model_dir_reply(HeadlessApp& app) {
    Call call{app};
    call.run("get_model_dir", json::object());
    return call.ok() ? call.value().get<std::string>() : "error: " + call.error();
}

// The flags folder and file build the tree below app, and beside says whether app/models is the
// expected answer. A case with file set must also set folder, because the test later expects
// app/models to exist exactly when folder is true.
struct BesideCase {
    const char* name;
    bool folder;
    bool file;
    bool beside;
};

class BesideExecutable : public testing::TestWithParam<BesideCase> {};

// The data folder holds the models unless a package put a folder with files
// beside the executable; nothing is created there, and no probe stays.
TEST_P(BesideExecutable, OnlyAFolderWithFilesIsUsed) {
    TempDir dir;
    fs::create_directories(dir.path() / "app");
    if (GetParam().folder) fs::create_directories(dir.path() / "app" / "models");
    if (GetParam().file) write_text(dir.path() / "app" / "models" / "lama.onnx", "weights");
    HeadlessApp app;
    place(app, dir.path() / "app", dir.path() / "data");
    const auto expected = GetParam().beside ? dir.path() / "app" / "models" : dir.path() / "data" / "models";
    EXPECT_EQ(model_dir_reply(app), expected.string());
    // Comparing with the input flag checks both directions: a missing folder was not created by
    // the question, and an existing empty one was not removed.
    EXPECT_EQ(fs::exists(dir.path() / "app" / "models"), GetParam().folder);
    EXPECT_FALSE(fs::exists(dir.path() / "app" / "models" / ".writable_probe"));
    EXPECT_FALSE(fs::exists(dir.path() / "data"));  // asked, not created
}

// GoogleTest builds the test names from the name field, so each must be unique and hold only
// letters, digits and underscores. EmptyFolder is the telling case: app/models exists but holds
// nothing, so the answer is data/models.
INSTANTIATE_TEST_SUITE_P(Models, BesideExecutable,
                         testing::Values(BesideCase{"NoFolder", false, false, false},
                                         BesideCase{"EmptyFolder", true, false, false},
                                         BesideCase{"FolderWithAFile", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelsDir, ReadOnlyExecutableFolderFallsBackAndCreatesNothingThere) {
    TempDir dir;
    open_to_everyone(dir.path());
    const auto exe_dir = dir.path() / "ro";
    fs::create_directories(exe_dir);
    // No one may write here, not even the owner. That matters when the tests do not run as root,
    // because run_unprivileged then keeps the current user, who owns this folder.
    fs::permissions(exe_dir,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    // The lambda runs in a forked child, so the application it builds and any variable it changes
    // vanish with that process. An EXPECT in here could not fail the parent's test, which is why
    // the result travels back as text.
    const auto reply = run_unprivileged([&] {
        HeadlessApp app;
        place(app, exe_dir, dir.path() / "data");
        return model_dir_reply(app);
    });
    EXPECT_EQ(reply, (dir.path() / "data" / "models").string());
    EXPECT_FALSE(has_probe_or_models(exe_dir));
}

// A models folder with a file would be chosen if it were writable, as FolderWithAFile shows, so
// holds_file = true isolates the missing write permission. The empty case covers a folder that has
// neither quality.
struct UnwritableModelsCase {
    const char* name;
    bool holds_file;
};

class UnwritableModels : public testing::TestWithParam<UnwritableModelsCase> {};

TEST_P(UnwritableModels, FallsBackAndLeavesTheFolderAlone) {
    TempDir dir;
    open_to_everyone(dir.path());
    const auto exe_dir = dir.path() / "app";
    fs::create_directories(exe_dir / "models");
    open_to_everyone(exe_dir);  // the folder itself may be changed, "models" may not
    if (GetParam().holds_file) write_text(exe_dir / "models" / "lama.onnx", "weights");
    // The owner keeps all rights, so the folder is unwritable only to a process running as someone
    // else. Read and search stay open to others, so the child can still see what is inside.
    fs::permissions(exe_dir / "models", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    const auto reply = run_unprivileged([&] {
        HeadlessApp app;
        place(app, exe_dir, dir.path() / "data");
        return model_dir_reply(app);
    });
    EXPECT_EQ(reply, (dir.path() / "data" / "models").string());
    EXPECT_TRUE(fs::exists(exe_dir / "models"));  // never removed: it is not ours
    if (GetParam().holds_file) {
        EXPECT_EQ(read_text(exe_dir / "models" / "lama.onnx"), "weights");
    }
}

INSTANTIATE_TEST_SUITE_P(Models, UnwritableModels,
                         testing::Values(UnwritableModelsCase{"Empty", false}, UnwritableModelsCase{"HoldsFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TargetCase {
    const char* exe_dir;  // below the temporary folder
    bool beside_executable;
};

class TargetComponent : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetComponent, OnlyAWholeComponentNamedTargetRedirects) {
    TempDir dir;
    const auto exe_dir = dir.path() / GetParam().exe_dir;
    // The file makes this folder a valid choice by content, which leaves the names along the
    // executable's path as the only thing that can turn the answer to the data folder.
    write_text(exe_dir / "models" / "lama.onnx", "weights");
    HeadlessApp app;
    place(app, exe_dir, dir.path() / "data");
    const auto expected = GetParam().beside_executable ? exe_dir / "models" : dir.path() / "data" / "models";
    EXPECT_EQ(model_dir_reply(app), expected.string());
}

// The match is on a complete, case-sensitive path component at any depth: "x/target/debug/deps"
// contains one and goes to the data folder. "targets", "Target" and "my-target" merely resemble
// it, so the folder beside the executable stays in use.
INSTANTIATE_TEST_SUITE_P(Models, TargetComponent,
                         testing::Values(TargetCase{"target", false}, TargetCase{"target/release", false},
                                         TargetCase{"x/target/debug/deps", false}, TargetCase{"targets", true},
                                         TargetCase{"Target", true}, TargetCase{"my-target/bin", true}));

// These calls skip the command and ask the path functions directly, so nothing has to exist under
// /data. A default AppPaths has no data folder, and the base then falls back to the current
// directory.
TEST(ModelsDir, UnknownExecutableOrNoDataFolder) {
    EXPECT_EQ(host::resolve_models_dir("/data", std::nullopt), fs::path("/data/models"));
    EXPECT_EQ(host::resolve_models_dir("/data", std::string("velmora")), fs::path("/data/models"));  // no folder
    fw::AppPaths paths;
    EXPECT_EQ(host::models_base_dir(paths), fs::path("."));
}

// Fixture in which the folder beside the executable is the chosen one. outside.onnx lies one level
// above models, where a name with ".." would reach it.
class DeleteModel : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "app");
        place(app, dir.path() / "app", dir.path() / "data");
        models = dir.path() / "app" / "models";
        // This file also decides which folder the command works on: with models left empty, the
        // lookup would choose data/models and the tests would look in the wrong place.
        write_text(models / "lama.onnx", "weights");
        write_text(dir.path() / "app" / "outside.onnx", "keep");
    }
    Call del(const json& name) {
        Call call{app};
        call.run("delete_model_file", {{"fileName", name}});
        return call;
    }
    // Declared before app so that it is destroyed after it; the folders outlive the application
    // that uses them.
    TempDir dir;
    HeadlessApp app;
    fs::path models;
};

TEST_F(DeleteModel, TrueThenFalse) {
    auto first = del("lama.onnx");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value(), true);
    EXPECT_FALSE(fs::exists(models / "lama.onnx"));
    // The first call emptied models, and an empty folder beside the executable does not count as a
    // choice. Whether the command looks there or in data/models, no such file exists, and that is
    // reported as false instead of as an error.
    auto second = del("lama.onnx");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), false);
}

// Names are judged by their text before the disk is consulted: a slash, a backslash or ".."
// anywhere is enough. "lama..onnx" and "a.." could not leave the folder, yet they are refused by
// the same rule.
TEST_F(DeleteModel, IllegalNamesTouchNothing) {
    for (const char* name : {"../outside.onnx", "sub/lama.onnx", "/etc/passwd", "lama\\onnx", "..", "lama..onnx", "a..",
                             "..\\outside.onnx"}) {
        auto r = del(name);
        EXPECT_EQ(r.error(), "非法文件名") << name;
    }
    EXPECT_TRUE(fs::exists(models / "lama.onnx"));
    EXPECT_TRUE(fs::exists(dir.path() / "app" / "outside.onnx"));
}

// An empty name joined to the folder gives the folder itself. It passes the name check and fails
// only at the removal, so the reply carries the system's error 21 and not the illegal-name text.
TEST_F(DeleteModel, EmptyNameTargetsTheFolderWhichIsNeverDeleted) {
    auto r = del("");
    EXPECT_EQ(r.error(), "删除失败: Is a directory (os error 21)");
    EXPECT_TRUE(fs::exists(models / "lama.onnx"));
}

TEST_F(DeleteModel, MissingFileAndDriveLikeNamesAreFalse) {
    // No drive prefixes on this system: "C:x" is an ordinary file name.
    for (const char* name : {"nope.onnx", "C:lama.onnx", "."}) {
        auto r = del(name);
        // A single dot is not refused as illegal either; it names the folder and ends in the same
        // system error as the empty name. The other two names simply match no file.
        if (std::string(name) == ".") {
            EXPECT_EQ(r.error(), "删除失败: Is a directory (os error 21)");
        } else {
            ASSERT_TRUE(r.ok()) << name << r.error();
            EXPECT_EQ(r.value(), false) << name;
        }
    }
}

TEST_F(DeleteModel, ALinkGoesButNotWhatItPointsTo) {
    fs::create_symlink(dir.path() / "app" / "outside.onnx", models / "link.onnx");
    auto r = del("link.onnx");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), true);
    EXPECT_EQ(read_text(dir.path() / "app" / "outside.onnx"), "keep");
}

// Sends the command without del(), which always supplies the key.
TEST_F(DeleteModel, MissingKeyIsAnArgumentError) {
    Call call{app};
    call.run("delete_model_file", json::object());
    EXPECT_EQ(call.error(),
              "invalid args `fileName` for command `delete_model_file`: command delete_model_file missing required key "
              "fileName");
}

TEST(OpenModelFolder, CreatesTheChosenFolderAndOpensIt) {
    TempDir dir;
    fs::create_directories(dir.path() / "app");
    HeadlessApp app;
    place(app, dir.path() / "app", dir.path() / "data");
    // fs::remove returns false for a missing entry instead of throwing, so this line only makes
    // sure of the starting state: nothing beside the executable, hence data/models is the choice.
    fs::remove(dir.path() / "app" / "models");
    Call call{app};
    call.run("open_model_folder", json::object());
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value(), true);
    EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "models"));
    // Comparing the whole list also proves that the desktop was asked exactly once.
    EXPECT_EQ(app.fake_desktop().calls,
              std::vector<std::string>{"open_folder " + (dir.path() / "data" / "models").string()});
}

TEST(OpenModelFolder, AFileManagerThatCannotStartIsReported) {
    TempDir dir;
    fs::create_directories(dir.path() / "app");
    HeadlessApp app;
    place(app, dir.path() / "app", dir.path() / "data");
    // The fake returns this error for the next request, so it must be set before the command runs.
    // The command puts its own text in front and keeps the cause.
    app.fake_desktop().next = fw::error("No such file or directory (os error 2)");
    Call call{app};
    call.run("open_model_folder", json::object());
    EXPECT_EQ(call.error(), "打开模型文件夹失败: No such file or directory (os error 2)");
}

// ---- set-up step --------------------------------------------------------------

class RecordingFsPlugin final : public fw::Plugin, public fw::plugins::FsScopeControl {
public:
    explicit RecordingFsPlugin(bool refuse) : refuse_(refuse) {}
    // Registered under this name, the recorder takes the place of the file system plug-in and
    // receives the set-up step's scope request.
    std::string name() const override { return "fs"; }
    // The call is recorded before the answer is chosen, so a refused request shows up in calls
    // too. The suffix folds both arguments into one string that is easy to compare.
    fw::Status allow_directory(const std::string& path, bool recursive) override {
        calls.push_back(path + (recursive ? " recursive" : ""));
        return refuse_ ? fw::Status(fw::error("scope refused")) : fw::ok_status();
    }
    std::vector<std::string> calls;

private:
    bool refuse_;
};

TEST(SetupScope, AllowsEverythingBelowTheRootAndAFailureIsFatal) {
    for (const bool refuse : {false, true}) {
        TempDir dir;
        fs::create_directories(dir.path() / "app");
        HeadlessApp app;
        place(app, dir.path() / "app", dir.path() / "data");
        auto plugin = std::make_unique<RecordingFsPlugin>(refuse);
        // Ownership moves to the application on the next line; this plain pointer stays usable
        // because app lives until the end of the loop body.
        auto* fs_plugin = plugin.get();
        app.add_plugin(std::move(plugin));
        const auto st = host::setup_app(app);
        EXPECT_EQ(fs_plugin->calls, std::vector<std::string>{"/ recursive"});
        EXPECT_EQ(st.ok(), !refuse);
        // A refused scope ends set-up with an error, so the window title is checked only for the
        // run that succeeded.
        if (!refuse) {
            EXPECT_EQ(dynamic_cast<fw::headless::FakeWindow*>(app.window("main"))->title(), "Velmora");
        }
    }
}

TEST(SetupMigration, CopiesOnceNeverOverwritesAndSkipsFolders) {
    TempDir dir;
    const auto exe_dir = dir.path() / "app";
    const auto data = dir.path() / "data";
    // This file has two jobs: it makes exe_dir/models the chosen folder, and it collides with a
    // differing file of the same name in the data folder.
    write_text(exe_dir / "models" / "same.onnx", "already here");
    write_text(data / "models" / "same.onnx", "legacy copy, different");
    write_text(data / "models" / "upscale.onnx", "legacy weights");
    write_text(data / "models" / "nested" / "inner.onnx", "not copied");
    // A link to a folder is a separate case from the folder itself: it must be recognised as
    // leading to a directory and skipped as well.
    fs::create_directory_symlink(data / "models" / "nested", data / "models" / "folder-link");
    HeadlessApp app;
    place(app, exe_dir, data);

    ASSERT_TRUE(host::setup_app(app).ok());
    const auto models = exe_dir / "models";
    EXPECT_EQ(read_text(models / "same.onnx"), "already here");
    EXPECT_EQ(read_text(models / "upscale.onnx"), "legacy weights");
    EXPECT_FALSE(fs::exists(models / "nested"));
    // symlink_status looks at the entry itself, so a copied link would be noticed even if its
    // target were missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(models / "folder-link")));
    EXPECT_FALSE(fs::exists(models / "inner.onnx"));
    // The older folder keeps its files.
    EXPECT_EQ(read_text(data / "models" / "upscale.onnx"), "legacy weights");

    // A second start copies nothing: an edited copy stays edited.
    write_text(models / "upscale.onnx", "edited");
    ASSERT_TRUE(host::setup_app(app).ok());
    EXPECT_EQ(read_text(models / "upscale.onnx"), "edited");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(models)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted first. The exact list also
    // rules out leftover temporary files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"same.onnx", "upscale.onnx"}));
}

// The copy runs the other way here: the folder beside the executable holds files but cannot be
// written, so data/models is the destination and the installed files are the source.
TEST(SetupMigration, InstalledFilesBesideAReadOnlyExecutableMoveToTheDataFolder) {
    TempDir dir;
    open_to_everyone(dir.path());
    const auto exe_dir = dir.path() / "opt";
    const auto data = dir.path() / "data";
    write_text(exe_dir / "models" / "ocr.onnx", "ocr weights");
    write_text(exe_dir / "models" / "secret.onnx", "unreadable");
    write_text(exe_dir / "models" / "matting.onnx", "matting weights");
    // Only the owner may read this one. The child can list the name but cannot open the file when
    // it runs as another user.
    fs::permissions(exe_dir / "models" / "secret.onnx", fs::perms::owner_read, fs::perm_options::replace);
    for (const auto& p : {exe_dir, exe_dir / "models"})
        fs::permissions(p, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
    fs::create_directories(data);
    // The child has to create models in here itself, so it needs write access to data.
    open_to_everyone(data);

    const auto outcome = run_unprivileged([&] {
        HeadlessApp app;
        place(app, exe_dir, data);
        const auto st = host::setup_app(app);
        return st.ok() ? std::string("ok") : st.error_text();
    });
    EXPECT_EQ(outcome, "ok");
    const auto models = data / "models";
    EXPECT_EQ(read_text(models / "ocr.onnx"), "ocr weights");
    EXPECT_EQ(read_text(models / "matting.onnx"), "matting weights");
    // The unreadable file is skipped without a trace and the step goes on.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(models)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"matting.onnx", "ocr.onnx"}));
    // The installed file is still there: the step copies and does not remove its source.
    EXPECT_EQ(read_text(exe_dir / "models" / "ocr.onnx"), "ocr weights");
}

TEST(SetupMigration, WithoutADataFolderTheCandidatesStillRun) {
    TempDir dir;
    const auto exe_dir = dir.path() / "bin";
    const auto resources = dir.path() / "share";
    write_text(resources / "models" / "bundled.onnx", "bundled");
    // The package's folder beside the executable: without a data folder it is the only place.
    write_text(exe_dir / "models" / "packaged.onnx", "packaged");
    HeadlessApp app;
    place(app, exe_dir, std::nullopt);
    // Must follow place(), which sets resource_dir to the executable's folder. Keeping the two
    // apart shows that bundled.onnx was really copied from share/models to bin/models.
    app.mutable_paths().resource_dir = resources.string();
    ASSERT_TRUE(host::setup_app(app).ok());
    EXPECT_EQ(read_text(exe_dir / "models" / "bundled.onnx"), "bundled");
}

}  // namespace
}  // namespace velmora::test

#ifdef VELMORA_TEST_HOOKS
namespace velmora::test {
namespace {

// Uses a new application for each reply, and callers set their environment overrides before
// calling. On failure it returns null, on which a later at() throws and so ends the test.
json settings_reply() {
    fw::headless::HeadlessApp app;
    Call call{app};
    call.run("get_model_settings", json::object());
    EXPECT_TRUE(call.ok()) << call.error();
    return call.ok() ? call.value() : json();
}

// The result refers into reply, so reply must outlive it. For an unknown id the function records a
// failure and returns a static null, which stays valid after the return.
const json& entry_of(const json& reply, const std::string& id) {
    for (const auto& e : reply.at("models"))
        if (e.at("id") == id) return e;
    static const json none;
    ADD_FAILURE() << "no entry " << id;
    return none;
}

TEST(ModelSettings, AddressesFollowTheBuildSettings) {
    ScopedEnv origin{"VELMORA_TEST_URL_ORIGIN", "http://127.0.0.1:9"};
    ScopedEnv no_file{"VELMORA_TEST_MODELS", ""};
    const auto reply = settings_reply();
    EXPECT_EQ(reply.at("mirrorBase"), "http://127.0.0.1:9/models/");
    ASSERT_EQ(reply.at("models").size(), 8u);
    EXPECT_EQ(entry_of(reply, "lama_remove").at("url"),
              "http://127.0.0.1:9/velmora/velmora-update/releases/download/models/inpainting_lama_2025jan.onnx");
    EXPECT_EQ(entry_of(reply, "docalign_lcnet100").at("url"),
              "http://127.0.0.1:9/docaligner/DocAligner/releases/download/1.1.1/lcnet100_h_e_bifpn_256_fp32.onnx");
    // A digest may be absent, given as empty text, but one that is present must have the full
    // valid shape.
    for (const auto& e : reply.at("models")) {
        const auto digest = e.at("sha256").get<std::string>();
        EXPECT_TRUE(digest.empty() || host::is_sha256_hex(digest)) << e.dump();
    }
}

TEST(ModelSettings, ATestFileReplacesWholeEntriesAndDropsAMalformedDigest) {
    TempDir dir;
    const std::string good(64, 'a');
    // The second digest is 63 times "a" plus "A": the length of 64 is right and only the capital
    // letter makes it malformed. The first entry is valid throughout.
    write_text(dir / "models.json",
               json{{"mirrorBase", "http://127.0.0.1:7/m/"},
                    {"models",
                     {{{"id", "lama_remove"}, {"url", "http://127.0.0.1:7/x"}, {"sha256", good}, {"sizeBytes", 12}},
                      {{"id", "ppocrv5_dict"}, {"url", "http://127.0.0.1:7/d"}, {"sha256", good.substr(1) + "A"}}}}}
                   .dump());
    ScopedEnv file{"VELMORA_TEST_MODELS", dir / "models.json"};
    const auto reply = settings_reply();
    EXPECT_EQ(reply.at("mirrorBase"), "http://127.0.0.1:7/m/");
    // Comparing the whole object shows that the entry was replaced and not merged, since any field
    // left from the built-in entry would break the equality.
    EXPECT_EQ(entry_of(reply, "lama_remove"),
              (json{{"id", "lama_remove"}, {"url", "http://127.0.0.1:7/x"}, {"sha256", good}, {"sizeBytes", 12}}));
    EXPECT_EQ(entry_of(reply, "ppocrv5_dict").at("sha256"), "");
    // Still eight: both ids already existed, so their entries were replaced in place and the other
    // six remain.
    EXPECT_EQ(reply.at("models").size(), 8u);
}

// Accepted are exactly 64 lowercase hexadecimal digits. The refusals change one thing at a time:
// 63 digits, 65 digits, a capital F, and the letter g in the last place.
TEST(ModelSettings, DigestShape) {
    const std::string hex(64, 'f');
    EXPECT_TRUE(host::is_sha256_hex(hex));
    EXPECT_FALSE(host::is_sha256_hex(hex.substr(1)));
    EXPECT_FALSE(host::is_sha256_hex(hex + "0"));
    EXPECT_FALSE(host::is_sha256_hex(std::string(63, 'f') + "F"));
    EXPECT_FALSE(host::is_sha256_hex(std::string(63, 'f') + "g"));
}

}  // namespace
}  // namespace velmora::test
#endif
