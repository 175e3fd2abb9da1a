/*
 * Checks how a command request is looked up, has its arguments read, is placed on a runtime and is
 * answered exactly once. Most tests send a request through Call and then look at whether the name
 * was known, how many replies came and what they said. Where the place of execution matters,
 * RecordingRuntime replaces the application's runtime and holds the work back, so a test decides
 * whether it runs or is dropped. The failure tests go through invoke_handler with their own
 * Resolver, which lets them count replies directly.
 */
#include "test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// Proves that the names are present; the refusal of other spellings is covered by UnknownName
// below.
TEST(CommandTable, KnowsExactlyTheThirteenNames) {
    for (const char* name :
         {"select_folder", "download_file", "get_model_dir", "read_directory", "get_file_stats", "read_file_binary",
          "read_file_content", "open_model_folder", "delete_model_file", "write_file_content", "open_file_location",
          "select_output_folder", "read_clipboard_image"})
        EXPECT_NE(host::find_command(name), nullptr) << name;
}

class UnknownName : public testing::TestWithParam<std::string> {};

// An unknown name must leave the resolver unused: a reply from here as well as one from the bridge
// would answer the same call twice.
TEST_P(UnknownName, IsLeftToTheBridge) {
    HeadlessApp app;
    Call call{app};
    call.run(GetParam(), json::object());
    EXPECT_FALSE(call.known);
    EXPECT_EQ(call.replies, 0);
}

// The near misses differ by case, a space, a missing part or one extra character. The last one
// needs its length of 16 (14 + 1 + 1), or it would shrink to the valid name get_file_stats.
INSTANTIATE_TEST_SUITE_P(NearMisses, UnknownName,
                         testing::Values("Get_file_stats", "get_file_stats ", " get_file_stats", "GET_MODEL_DIR",
                                         "read_file", "", "select_output_folder_", "read_clipboard_imagex",
                                         std::string("get_file_stats\0x", 16)));

// A filePath of "@" in args stands for a file in the test's temporary folder, whose path is not
// known when the table is built.
struct ArgCase {
    const char* name;
    const char* command;
    json args;
    std::string expected;
};

class ArgumentErrors : public testing::TestWithParam<ArgCase> {};

TEST_P(ArgumentErrors, ReplyTheExactTextAndTouchNothing) {
    TempDir dir;
    HeadlessApp app;
    const auto& c = GetParam();
    // The parameter is const and shared, so the placeholder is replaced in a copy.
    auto args = c.args;
    // A path argument that would be created if the command went on.
    if (args.contains("filePath") && args["filePath"] == "@") args["filePath"] = dir / "created.bin";
    // Capturing starts before the call, so anything the command prints while refusing its
    // arguments is seen.
    StdoutCapture out;
    Call call{app};
    call.run(c.command, args);
    EXPECT_TRUE(call.known);
    EXPECT_EQ(call.replies, 1);
    EXPECT_EQ(call.error(), c.expected);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(fs::exists(dir.path() / "created.bin"));
}

// A u8 holds 0 to 255, so 256 and -1 are integers with an invalid value, while 1.5 and "abc" have
// an invalid type; the expected texts keep these apart. The lambda turns each row's name into the
// test name, so names must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    testing::Values(
        ArgCase{"missing", "get_file_stats", json::object(),
                "invalid args `filePath` for command `get_file_stats`: command get_file_stats missing required key "
                "filePath"},
        ArgCase{"number_for_text",
                "read_directory",
                {{"folderPath", 5}},
                "invalid args `folderPath` for command `read_directory`: invalid type: integer `5`, expected a "
                "string"},
        ArgCase{"null_for_text",
                "read_file_binary",
                {{"filePath", nullptr}},
                "invalid args `filePath` for command `read_file_binary`: invalid type: null, expected a string"},
        ArgCase{"byte_256",
                "write_file_content",
                {{"filePath", "@"}, {"data", {1, 2, 256}}},
                "invalid args `data` for command `write_file_content`: invalid value: integer `256`, expected u8"},
        ArgCase{"negative_byte",
                "write_file_content",
                {{"filePath", "@"}, {"data", {-1}}},
                "invalid args `data` for command `write_file_content`: invalid value: integer `-1`, expected u8"},
        ArgCase{"fraction",
                "write_file_content",
                {{"filePath", "@"}, {"data", {1.5}}},
                "invalid args `data` for command `write_file_content`: invalid type: floating point `1.5`, expected "
                "u8"},
        ArgCase{"data_not_array",
                "write_file_content",
                {{"filePath", "@"}, {"data", "abc"}},
                "invalid args `data` for command `write_file_content`: invalid type: string \"abc\", expected a "
                "sequence"},
        // The first failing argument wins: filePath is read before data.
        ArgCase{"first_failure_wins",
                "write_file_content",
                {{"data", {256}}},
                "invalid args `filePath` for command `write_file_content`: command write_file_content missing "
                "required key filePath"},
        ArgCase{"download_dest_missing",
                "download_file",
                {{"url", "http://127.0.0.1:9/x"}},
                "invalid args `destPath` for command `download_file`: command download_file missing required key "
                "destPath"}),
    [](const auto& info) { return std::string(info.param.name); });

// With null args and a filled bytes field, the error must say that the payload was of the wrong
// kind, not that the key was missing.
TEST(ArgumentErrors, ABytesOnlyPayloadNamesTheKey) {
    HeadlessApp app;
    fw::InvokeRequest req;
    req.command = "get_file_stats";
    req.args = json();  // the body was raw bytes, no JSON object
    req.bytes = fw::Bytes::from_vector({1, 2, 3});
    Call call{app};
    call.run(std::move(req));
    EXPECT_EQ(call.error(),
              "invalid args `filePath` for command `get_file_stats`: command get_file_stats expected a value for key "
              "filePath but the IPC call used a bytes payload");
}

// One of the extra keys, data, is an argument of another command and has the wrong type for it; it
// must not be looked at here.
TEST(ArgumentErrors, ExtraKeysAreIgnored) {
    TempDir dir;
    write_text(dir.path() / "a.txt", "abc");
    HeadlessApp app;
    Call call{app};
    call.run("get_file_stats", {{"filePath", dir / "a.txt"}, {"unused", 1}, {"data", "x"}});
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value()["size"], 3);
}

// Runs nothing on its own: records where the dispatcher put each piece of
// work, so a test can see what ran before dispatch returned.
struct RecordingRuntime final : fw::Runtime {
    // The closures stay here until a test runs or clears them. Clearing destroys them unrun, which
    // is how a closing application is imitated.
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> blocking;
    void spawn(std::function<void()> t) override { tasks.push_back(std::move(t)); }
    void spawn_blocking(std::function<void()> t) override { blocking.push_back(std::move(t)); }
    // Main-thread work runs at once, so it is in neither list and cannot be mistaken for pool
    // work.
    void run_on_main(std::function<void()> f) override { f(); }
    bool on_main_thread() const override { return true; }
};

TEST(Dispatch, ATaskCommandRepliesOnceWhenItsTaskRuns) {
    HeadlessApp app;
    auto rt = std::make_unique<RecordingRuntime>();
    // The application takes ownership of the runtime, so the plain pointer is taken before the
    // move and stays valid while app holds that runtime.
    auto* recorded = rt.get();
    app.set_runtime(std::move(rt));
    Call call{app};
    call.run("get_file_stats", {{"filePath", "/definitely/not/here"}});
    EXPECT_TRUE(call.known);
    // No reply yet shows that the command only queued its work; the file lookup and its error come
    // when the task is run by hand below.
    EXPECT_EQ(call.replies, 0);
    ASSERT_EQ(recorded->tasks.size(), 1u);
    recorded->tasks[0]();
    EXPECT_EQ(call.replies, 1);
    EXPECT_EQ(call.error(), "File not found: /definitely/not/here");
}

struct ModeCase {
    const char* command;
    host::RunMode mode;
};

class RunModes : public testing::TestWithParam<ModeCase> {};

// Inline commands answer before dispatch returns; the others answer only from
// the pool they were put on (pickers, downloads and the clipboard wait on the
// blocking pool so they never hold a task worker).
TEST_P(RunModes, EachCommandRunsWhereItBelongs) {
    const auto& c = GetParam();
    TempDir dir;
    HeadlessApp app;
    // Inline commands really run during this test, so the application paths are pointed into the
    // temporary folder.
    app.mutable_paths().app_data_dir = dir / "data";
    app.mutable_paths().executable_path = dir / "bin/velmora";
    auto rt = std::make_unique<RecordingRuntime>();
    auto* recorded = rt.get();
    app.set_runtime(std::move(rt));
    Call call{app};
    // One object carries the arguments of all the commands, so none stops at a missing key before
    // it is placed. Keys that a command does not use are ignored.
    call.run(c.command, {{"filePath", dir / "none"},
                         {"folderPath", dir / "none"},
                         {"fileName", "none.onnx"},
                         {"url", "http://127.0.0.1:9/x"},
                         {"destPath", dir / "d"},
                         {"data", json::array()}});
    ASSERT_TRUE(call.known);
    // Nothing has run the recorded closures at this point, so a reply can have come from dispatch
    // itself and from nowhere else.
    const std::size_t tasks = recorded->tasks.size(), blocking = recorded->blocking.size();
    switch (c.mode) {
        case host::RunMode::Inline:
            EXPECT_EQ(call.replies, 1);
            EXPECT_EQ(tasks + blocking, 0u);
            break;
        case host::RunMode::Task:
            EXPECT_EQ(call.replies, 0);
            EXPECT_EQ(tasks, 1u);
            EXPECT_EQ(blocking, 0u);
            break;
        case host::RunMode::Blocking:
            EXPECT_EQ(call.replies, 0);
            EXPECT_EQ(tasks, 0u);
            EXPECT_EQ(blocking, 1u);
            break;
    }
    // The switch checks what happened; this checks that the table entry says the same.
    EXPECT_EQ(host::find_command(c.command)->mode, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunModes,
    testing::Values(
        ModeCase{"get_model_dir", host::RunMode::Inline}, ModeCase{"open_model_folder", host::RunMode::Inline},
        ModeCase{"delete_model_file", host::RunMode::Inline}, ModeCase{"get_file_stats", host::RunMode::Task},
        ModeCase{"read_file_binary", host::RunMode::Task}, ModeCase{"read_file_content", host::RunMode::Task},
        ModeCase{"write_file_content", host::RunMode::Task}, ModeCase{"read_directory", host::RunMode::Task},
        ModeCase{"open_file_location", host::RunMode::Task}, ModeCase{"select_folder", host::RunMode::Blocking},
        ModeCase{"select_output_folder", host::RunMode::Blocking}, ModeCase{"download_file", host::RunMode::Blocking},
        ModeCase{"read_clipboard_image", host::RunMode::Blocking}),
    [](const auto& info) { return std::string(info.param.command); });

// A desktop whose calls throw, as an allocation failure or a broken service
// would: the command must still answer, once, with a failure.
class ThrowingDesktop final : public fw::Desktop {
public:
    // The two exception types lead to different texts: bad_alloc is reported as "out of memory",
    // while a runtime_error passes on its own message.
    fw::Status reveal(const std::string&) override { throw std::bad_alloc(); }
    fw::Status open_folder(const std::string&) override { throw std::runtime_error("file manager exploded"); }
    fw::Status open_uri(const std::string&) override { throw std::runtime_error("unused"); }
};

// Forwards everything to the wrapped application except the desktop, which is replaced by the
// throwing one. It holds a reference, so the wrapped application must outlive it.
class DesktopOverride final : public fw::AppHandle {
public:
    explicit DesktopOverride(HeadlessApp& inner) : inner_(inner) {}
    fw::Runtime& runtime() override { return inner_.runtime(); }
    const fw::AppContext& context() const override { return inner_.context(); }
    const fw::AppPaths& paths() const override { return inner_.paths(); }
    void emit(const std::string& e, const json& p) override { inner_.emit(e, p); }
    fw::Window* window(const std::string& l) override { return inner_.window(l); }
    fw::Plugin* plugin(const std::string& n) override { return inner_.plugin(n); }
    fw::Dialogs& dialogs() override { return inner_.dialogs(); }
    fw::Clipboard& clipboard() override { return inner_.clipboard(); }
    fw::Desktop& desktop() override { return desktop_; }

private:
    HeadlessApp& inner_;
    ThrowingDesktop desktop_;
};

TEST(Dispatch, ACommandThatThrowsRepliesOnceWithTheFailure) {
    TempDir dir;
    // The file exists, so the expected failure comes from the throwing desktop and not from a
    // missing path.
    write_text(dir.path() / "photo.jpg", "x");
    HeadlessApp inner;
    inner.mutable_paths().app_data_dir = dir / "data";
    DesktopOverride app(inner);
    struct Row {
        const char* command;
        json args;
        std::string expected;
    };
    // The rows cover two ways of running: open_file_location is a task command and
    // open_model_folder an inline one, so exceptions must be caught on both paths.
    for (const auto& row :
         {Row{"open_file_location",
              {{"filePath", dir / "photo.jpg"}},
              "command open_file_location failed: out of memory"},
          Row{"open_model_folder", json::object(), "command open_model_folder failed: file manager exploded"}}) {
        // Both are fresh for each row, so a reply left from the row before cannot hide a missing
        // one.
        int replies = 0;
        std::optional<fw::InvokeReply> reply;
        fw::InvokeRequest req;
        req.command = row.command;
        req.args = row.args;
        ASSERT_TRUE(host::invoke_handler(app, std::move(req), fw::Resolver([&](fw::InvokeReply r) {
                                             ++replies;
                                             reply = std::move(r);
                                         })));
        EXPECT_EQ(replies, 1) << row.command;
        ASSERT_TRUE(reply) << row.command;
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->value, row.expected);
    }
}

// A task the runtime drops (the application closing) must still settle the
// page's call instead of leaving it waiting for ever.
TEST(Dispatch, ADroppedTaskStillAnswersOnce) {
    HeadlessApp app;
    auto rt = std::make_unique<RecordingRuntime>();
    auto* recorded = rt.get();
    app.set_runtime(std::move(rt));
    int replies = 0;
    std::optional<fw::InvokeReply> reply;
    fw::InvokeRequest req;
    req.command = "read_file_binary";
    // The task is dropped before it runs, so this path is not read and its content does not
    // matter.
    req.args = {{"filePath", "/etc/hostname"}};
    ASSERT_TRUE(host::invoke_handler(app, std::move(req), fw::Resolver([&](fw::InvokeReply r) {
                                         ++replies;
                                         reply = std::move(r);
                                     })));
    ASSERT_EQ(recorded->tasks.size(), 1u);
    EXPECT_EQ(replies, 0);
    // Destroying the closure unrun must send the reply, taking the count from 0 to 1. It has to
    // happen here, while replies and reply still exist: they are destroyed before app, which owns
    // the runtime.
    recorded->tasks.clear();
    EXPECT_EQ(replies, 1);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value, "the command ended without a reply");
}

}  // namespace
}  // namespace velmora::test
