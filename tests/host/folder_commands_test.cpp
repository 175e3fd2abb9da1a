/*
 * Runs the folder-picking commands and open_file_location in a headless app, and checks both the
 * reply and what was asked of the dialogs or the desktop. The picker tests share one parameter, a
 * command name with its dialog title. The plain cases queue answers in the app's scripted dialogs,
 * while the threaded ones install RecordingDialogs through dialogs_override and so see the options
 * and the calling thread. The location tests compare the fake desktop's recorded calls with text
 * built from a fresh temporary folder.
 */
#include "native_test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// Records how each dialog was asked for and on which thread, then answers.
class RecordingDialogs final : public fw::Dialogs {
public:
    explicit RecordingDialogs(fw::Runtime& rt) : rt_(rt) {}
    // Left unset, this goes back as nullopt, so a test that wants a chosen folder must fill it
    // before the call.
    std::optional<std::vector<std::string>> answer;
    std::vector<fw::OpenDialogOptions> opened;
    bool off_main = false;
    bool drop_callback = false;

    void open(fw::OpenDialogOptions o, std::function<void(std::optional<std::vector<std::string>>)> done) override {
        // Sticky on purpose: one open from another thread keeps the flag set, even if later ones
        // come from the main thread.
        off_main = off_main || !rt_.on_main_thread();
        opened.push_back(o);
        if (drop_callback) return;  // as when the application closes under an open picker
        done(answer);
    }
    void save(fw::SaveDialogOptions, std::function<void(std::optional<std::string>)> done) override {
        done(std::nullopt);
    }
    void message(fw::MessageOptions, std::function<void()> done) override { done(); }
    void ask(fw::MessageOptions, std::function<void(bool)> done) override { done(false); }

private:
    fw::Runtime& rt_;
};

struct PickerCase {
    const char* command;
    const char* title;
};

class Picker : public testing::TestWithParam<PickerCase> {};

TEST_P(Picker, CancelIsNullAndAChoiceIsItsPath) {
    HeadlessApp app;
    // Answers are taken in the order pushed, so the cancelled call has to run before the one that
    // chooses. An empty list counts as a cancel and must come back as null, not as an empty
    // string.
    app.scripted_dialogs().push(std::vector<std::string>{});
    app.scripted_dialogs().push(std::vector<std::string>{"/home/u/照片 2024"});
    Call cancel{app}, chosen{app};
    cancel.run(GetParam().command, json::object());
    chosen.run(GetParam().command, {{"ignored", 1}});
    ASSERT_TRUE(cancel.ok());
    EXPECT_TRUE(cancel.value().is_null());
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(chosen.value(), "/home/u/照片 2024");
    const auto open = std::string("open ") + GetParam().title;
    EXPECT_EQ(app.scripted_dialogs().shown(), (std::vector<std::string>{open, open}));
}

TEST_P(Picker, OpensAnUnownedFolderDialogOnTheMainThreadWhileTheTaskWaits) {
    HeadlessApp inner;
    DelegatingApp app(inner);
    RecordingDialogs dialogs(app.rt);
    dialogs.answer = std::vector<std::string>{"/srv/out"};
    // The override must be set before the call starts, because the command looks its dialogs up
    // through the app while it runs.
    app.dialogs_override = &dialogs;
    ThreadedCall call;
    ASSERT_TRUE(call.run(app, GetParam().command));
    EXPECT_EQ(call.reply->value, "/srv/out");
    EXPECT_FALSE(dialogs.off_main);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    const auto& o = dialogs.opened[0];
    EXPECT_EQ(o.title, GetParam().title);
    EXPECT_TRUE(o.directory);
    EXPECT_FALSE(o.attach_to_main);
    EXPECT_FALSE(o.multiple);
    EXPECT_TRUE(o.filters.empty());
    EXPECT_FALSE(o.default_path.has_value());
}

TEST_P(Picker, ADialogThatNeverAnswersStillGetsAReply) {
    HeadlessApp inner;
    DelegatingApp app(inner);
    RecordingDialogs dialogs(app.rt);
    dialogs.drop_callback = true;
    app.dialogs_override = &dialogs;
    ThreadedCall call;
    ASSERT_TRUE(call.run(app, GetParam().command));
    ASSERT_TRUE(call.reply->ok);
    // A dropped callback reads as a cancel: the reply succeeds with null, so the waiting call ends
    // instead of hanging.
    EXPECT_TRUE(call.reply->value.is_null());
}

INSTANTIATE_TEST_SUITE_P(Commands, Picker,
                         testing::Values(PickerCase{"select_folder", "选择文件夹"},
                                         PickerCase{"select_output_folder", "选择输出文件夹"}));

TEST(PickerText, AFolderNameThatIsNotUnicodeStillRepliesText) {
    HeadlessApp app;
    // The byte E9 alone is no valid UTF-8, though a Linux folder name may hold it. The reply must
    // carry U+FFFD (EF BF BD) in its place.
    app.scripted_dialogs().push(std::vector<std::string>{"/mnt/caf\xe9"});
    Call call{app};
    call.run("select_folder", json::object());
    ASSERT_TRUE(call.ok());
    EXPECT_EQ(call.value(), "/mnt/caf\xef\xbf\xbd");
}

struct LocationCase {
    const char* name;
    // Functions rather than strings, because the table is built before the test's temporary folder
    // exists.
    std::function<std::string(const TempDir&)> file_path;
    std::function<std::string(const TempDir&)> expected_call;
};

class OpenFileLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(OpenFileLocation, AsksTheFileManagerForTheRightPlace) {
    TempDir dir;
    write_text(dir.path() / "photo 1.jpg", "x");
    fs::create_directories(dir.path() / "album");
    HeadlessApp app;
    Call call{app};
    call.run("open_file_location", {{"filePath", GetParam().file_path(dir)}});
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value(), true);
    // The whole list is compared, so a second desktop call after the first would fail the test
    // too.
    EXPECT_EQ(app.fake_desktop().calls, std::vector<std::string>{GetParam().expected_call(dir)});
}

// A path that exists is revealed; otherwise its parent is opened, whether or not that parent
// exists. A bare name has an empty parent, hence the expected text that ends in a space.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFileLocation,
    testing::Values(LocationCase{"ExistingFileSelected", [](const TempDir& d) { return d / "photo 1.jpg"; },
                                 [](const TempDir& d) { return "reveal " + (d / "photo 1.jpg"); }},
                    LocationCase{"ExistingFolderSelected", [](const TempDir& d) { return d / "album"; },
                                 [](const TempDir& d) { return "reveal " + (d / "album"); }},
                    LocationCase{"DeletedFileOpensItsFolder", [](const TempDir& d) { return d / "gone.jpg"; },
                                 [](const TempDir& d) { return "open_folder " + d.path().string(); }},
                    LocationCase{"MissingParentStillOpened", [](const TempDir& d) { return d / "no/such/x.jpg"; },
                                 [](const TempDir& d) { return "open_folder " + (d / "no/such"); }},
                    LocationCase{"BareNameHasTheEmptyParent",
                                 [](const TempDir&) { return std::string("not-here-4711.jpg"); },
                                 [](const TempDir&) { return std::string("open_folder "); }},
                    LocationCase{"EmptyPath", [](const TempDir&) { return std::string(); },
                                 [](const TempDir&) { return std::string("open_folder "); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenFileLocationFailure, NothingStartedIsReportedWithTheSystemText) {
    HeadlessApp app;
    app.fake_desktop().next = fw::error("No such file or directory (os error 2)");
    Call call{app};
    call.run("open_file_location", {{"filePath", "/tmp"}});
    EXPECT_EQ(call.error(), "打开文件夹失败: No such file or directory (os error 2)");
    Call bad{app};
    bad.run("open_file_location", {{"filePath", 7}});
    EXPECT_EQ(bad.error(),
              "invalid args `filePath` for command `open_file_location`: invalid type: integer `7`, expected a string");
    // Still one call, the failed one: the argument of the wrong type was refused before the
    // desktop was asked.
    EXPECT_EQ(app.fake_desktop().calls.size(), 1u);
}

}  // namespace
}  // namespace velmora::test
