#include "test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

TEST(CommandTable, KnowsExactlyTheThirteenNames) {
    for (const char* name : {"select_folder", "download_file", "get_model_dir", "read_directory", "get_file_stats",
                             "read_file_binary", "read_file_content", "open_model_folder", "delete_model_file",
                             "write_file_content", "open_file_location", "select_output_folder",
                             "read_clipboard_image"})
        EXPECT_NE(host::find_command(name), nullptr) << name;
}

class UnknownName : public testing::TestWithParam<std::string> {};

TEST_P(UnknownName, IsLeftToTheBridge) {
    HeadlessApp app;
    Call call{app};
    call.run(GetParam(), json::object());
    EXPECT_FALSE(call.known);
    EXPECT_EQ(call.replies, 0);
}

INSTANTIATE_TEST_SUITE_P(NearMisses, UnknownName,
                         testing::Values("Get_file_stats", "get_file_stats ", " get_file_stats", "GET_MODEL_DIR",
                                         "read_file", "", "select_output_folder_", "read_clipboard_imagex",
                                         std::string("get_file_stats\0x", 16)));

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
    auto args = c.args;
    // A path argument that would be created if the command went on.
    if (args.contains("filePath") && args["filePath"] == "@") args["filePath"] = dir / "created.bin";
    StdoutCapture out;
    Call call{app};
    call.run(c.command, args);
    EXPECT_TRUE(call.known);
    EXPECT_EQ(call.replies, 1);
    EXPECT_EQ(call.error(), c.expected);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(fs::exists(dir.path() / "created.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    testing::Values(
        ArgCase{"missing", "get_file_stats", json::object(),
                "invalid args `filePath` for command `get_file_stats`: command get_file_stats missing required key "
                "filePath"},
        ArgCase{"number_for_text", "read_directory", {{"folderPath", 5}},
                "invalid args `folderPath` for command `read_directory`: invalid type: integer `5`, expected a "
                "string"},
        ArgCase{"null_for_text", "read_file_binary", {{"filePath", nullptr}},
                "invalid args `filePath` for command `read_file_binary`: invalid type: null, expected a string"},
        ArgCase{"byte_256", "write_file_content", {{"filePath", "@"}, {"data", {1, 2, 256}}},
                "invalid args `data` for command `write_file_content`: invalid value: integer `256`, expected u8"},
        ArgCase{"negative_byte", "write_file_content", {{"filePath", "@"}, {"data", {-1}}},
                "invalid args `data` for command `write_file_content`: invalid value: integer `-1`, expected u8"},
        ArgCase{"fraction", "write_file_content", {{"filePath", "@"}, {"data", {1.5}}},
                "invalid args `data` for command `write_file_content`: invalid type: floating point `1.5`, expected "
                "u8"},
        ArgCase{"data_not_array", "write_file_content", {{"filePath", "@"}, {"data", "abc"}},
                "invalid args `data` for command `write_file_content`: invalid type: string \"abc\", expected a "
                "sequence"},
        // The first failing argument wins: filePath is read before data.
        ArgCase{"first_failure_wins", "write_file_content", {{"data", {256}}},
                "invalid args `filePath` for command `write_file_content`: command write_file_content missing "
                "required key filePath"},
        ArgCase{"download_dest_missing", "download_file", {{"url", "http://127.0.0.1:9/x"}},
                "invalid args `destPath` for command `download_file`: command download_file missing required key "
                "destPath"}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(ArgumentErrors, ExtraKeysAreIgnored) {
    TempDir dir;
    write_text(dir.path() / "a.txt", "abc");
    HeadlessApp app;
    Call call{app};
    call.run("get_file_stats", {{"filePath", dir / "a.txt"}, {"unused", 1}, {"data", "x"}});
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value()["size"], 3);
}

TEST(Dispatch, ATaskCommandThatThrowsStillRepliesOnce) {
    // A runtime that runs tasks later lets the test see that dispatch returns
    // before the task runs, and that the task's reply is the only one.
    struct Deferred final : fw::Runtime {
        std::vector<std::function<void()>> tasks;
        void spawn(std::function<void()> t) override { tasks.push_back(std::move(t)); }
        void spawn_blocking(std::function<void()> t) override { tasks.push_back(std::move(t)); }
        void run_on_main(std::function<void()> f) override { f(); }
        bool on_main_thread() const override { return true; }
    };
    HeadlessApp app;
    auto rt = std::make_unique<Deferred>();
    auto* deferred = rt.get();
    app.set_runtime(std::move(rt));
    Call call{app};
    call.run("get_file_stats", {{"filePath", "/definitely/not/here"}});
    EXPECT_TRUE(call.known);
    EXPECT_EQ(call.replies, 0);
    ASSERT_EQ(deferred->tasks.size(), 1u);
    deferred->tasks[0]();
    EXPECT_EQ(call.replies, 1);
    EXPECT_EQ(call.error(), "File not found: /definitely/not/here");
}

}  // namespace
}  // namespace velmora::test
