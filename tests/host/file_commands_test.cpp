/*
 * Runs the file commands through a headless app against real temporary folders and checks the
 * reply, the exact console text and the state left on disk. Most tests go through run(), which
 * captures stdout around one command and hands back the call and the printed text together; tests
 * that send or accept raw bytes build an InvokeRequest themselves. Expected console texts are
 * templates that fill() completes with the path. The commit hook and the working folder are
 * process-wide, so the tests that change them put them back before their first assertion.
 */
#include <sys/stat.h>
#include <sys/time.h>

#include "main/file_io.h"
#include "test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// Keeps the finished call beside its output, so that a test can look at the reply after the
// capture has ended.
struct Outcome {
    Call call;
    std::string printed;
};

// The capture starts before the command runs, so its first line is caught too. The braced return
// evaluates from left to right: the call is moved out first, then the text is taken.
Outcome run(HeadlessApp& app, const std::string& command, json args) {
    StdoutCapture out;
    Call call{app};
    call.run(command, std::move(args));
    return {std::move(call), out.text()};
}

TEST(GetFileStats, EmptyFile) {
    TempDir dir;
    write_text(dir.path() / "empty", "");
    HeadlessApp app;
    auto r = run(app, "get_file_stats", {{"filePath", dir / "empty"}});
    ASSERT_TRUE(r.call.ok());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Whole objects are compared, so an added or renamed key fails the test as well.
    EXPECT_EQ(r.call.value(), (json{{"size", 0}, {"is_file", true}, {"is_dir", false}}));
    EXPECT_EQ(r.printed, "Attempting to get stats for file: " + (dir / "empty") +
                             "\nSuccessfully got stats for file: " + (dir / "empty") + ", size: 0 bytes\n");
}

// One row per command. The key differs because listing takes "folderPath" and the others
// "filePath".
struct MissingCase {
    const char* command;
    const char* key;
    std::string error_prefix;
    std::string printed;  // {} = the path
};

class MissingAndFolder : public testing::TestWithParam<MissingCase> {};

// Replaces each "{}" and resumes the search behind the inserted path, so braces inside a path are
// not expanded again. With "a {} b {}" and "/t/x" the first hit is at 2, the search goes on from 6
// and finds the second at 9.
std::string fill(std::string text, const std::string& path) {
    for (auto pos = text.find("{}"); pos != std::string::npos; pos = text.find("{}", pos + path.size()))
        text.replace(pos, 2, path);
    return text;
}

TEST_P(MissingAndFolder, MissingPath) {
    TempDir dir;
    HeadlessApp app;
    const auto& c = GetParam();
    const auto path = dir / "nope.jpg";
    auto r = run(app, c.command, {{c.key, path}});
    // Copied into a std::string so that the comparison below looks at the text and not at two
    // pointers.
    const std::string dir_cmd = c.command;
    // Listing has its own wording for both the error and the console, so its texts are written
    // here instead of coming from the row.
    if (dir_cmd == "read_directory") {
        EXPECT_EQ(r.call.error(), "Directory not found: " + path);
        EXPECT_EQ(r.printed, fill("Reading directory: {}\nDirectory does not exist: {}\n", path));
    } else {
        EXPECT_EQ(r.call.error(), "File not found: " + path);
        // For read_file_binary the template is empty, which checks that this command prints
        // nothing when the file is missing.
        EXPECT_EQ(r.printed, fill(c.printed, path));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MissingAndFolder,
                         testing::Values(MissingCase{"get_file_stats", "filePath", "",
                                                     "Attempting to get stats for file: {}\nFile does not exist: {}\n"},
                                         MissingCase{"read_file_content", "filePath", "",
                                                     "Attempting to read file: {}\nFile does not exist: {}\n"},
                                         MissingCase{"read_file_binary", "filePath", "", ""},
                                         MissingCase{"read_directory", "folderPath", "", ""}));

// The error text is the same for the three read commands, but the console text is not:
// read_file_binary stays silent, the other two print two lines.
TEST(FolderRefusal, ReadCommandsRefuseAFolderAndListingRefusesAFile) {
    TempDir dir;
    write_text(dir.path() / "f.txt", "x");
    HeadlessApp app;
    const auto folder = dir.path().string();
    struct Row {
        const char* command;
        std::string printed;
    };
    // Row is spelled out for each element so that the loop can deduce an initializer list. The
    // list lives until the loop ends, so the reference is valid.
    for (const Row& row :
         {Row{"get_file_stats", "Attempting to get stats for file: {}\nPath is a directory, not a file: {}\n"},
          Row{"read_file_content", "Attempting to read file: {}\nPath is a directory, not a file: {}\n"},
          Row{"read_file_binary", ""}}) {
        auto r = run(app, row.command, {{"filePath", folder}});
        EXPECT_EQ(r.call.error(), "Path is a directory: " + folder) << row.command;
        EXPECT_EQ(r.printed, fill(row.printed, folder)) << row.command;
    }
    auto r = run(app, "read_directory", {{"folderPath", dir / "f.txt"}});
    EXPECT_EQ(r.call.error(), "Path is not a directory: " + (dir / "f.txt"));
    EXPECT_EQ(r.printed, fill("Reading directory: {}\nPath is not a directory: {}\n", dir / "f.txt"));
}

TEST(ReadFile, ContentAsNumbersOrRawBytesAndBinaryAsRaw) {
    TempDir dir;
    // The length is given because the first byte is a NUL: built from the bare literal, the string
    // would be empty.
    write_text(dir.path() / "three", std::string("\x00\x01\xff", 3));
    HeadlessApp app;
    auto numbers = run(app, "read_file_content", {{"filePath", dir / "three"}});
    ASSERT_TRUE(numbers.call.ok());
    // The last byte must come back as 255. A signed conversion on the way would turn 0xff into -1.
    EXPECT_EQ(numbers.call.value(), json::array({0, 1, 255}));
    EXPECT_EQ(numbers.printed,
              fill("Attempting to read file: {}\nSuccessfully read file: {}, size: 3 bytes\n", dir / "three"));

    fw::InvokeRequest req;
    req.command = "read_file_content";
    req.args = {{"filePath", dir / "three"}};
    // The same command now answers with a byte body instead of a JSON array; this flag is the only
    // difference in what is asked for.
    req.accepts_bytes = true;
    Call raw{app};
    raw.run(std::move(req));
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(raw.reply->body, fw::InvokeReply::Body::Bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(raw.reply->bytes.span().begin(), raw.reply->bytes.span().end()),
              (std::vector<std::uint8_t>{0, 1, 255}));

    auto binary = run(app, "read_file_binary", {{"filePath", dir / "three"}});
    ASSERT_TRUE(binary.call.ok());
    EXPECT_EQ(binary.call.reply->body, fw::InvokeReply::Body::Bytes);
    EXPECT_EQ(binary.call.reply->bytes.size(), 3u);
    // The binary command prints a single line, and only on success: the missing-file, folder and
    // read-error cases all expect empty output from it.
    EXPECT_EQ(binary.printed, "read_file_binary: 3 bytes <- " + (dir / "three") + "\n");
}

TEST(ReadFile, AReadErrorFailsWithTheSystemTextAndItsLine) {
    // Reading our own memory image from address 0 fails with EIO, even as
    // root (which ignores permission bits), so the read path's error is real.
    HeadlessApp app;
    // The kernel reports this path as a regular file, so it passes the checks that refuse folders
    // and devices and the failure comes from the read itself.
    const std::string path = "/proc/self/mem";
    auto r = run(app, "read_file_content", {{"filePath", path}});
    EXPECT_EQ(r.call.error(), "Input/output error (os error 5)");
    EXPECT_EQ(r.printed,
              "Attempting to read file: /proc/self/mem\nError reading file /proc/self/mem: Input/output error (os "
              "error 5)\n");
    auto binary = run(app, "read_file_binary", {{"filePath", path}});
    EXPECT_EQ(binary.call.error(), "Input/output error (os error 5)");
    EXPECT_EQ(binary.printed, "");
}

TEST(WriteFile, CreatesTheFolderChainAndReplacesOldContent) {
    TempDir dir;
    HeadlessApp app;
    // None of a, b and c exists yet, so the first write has to create all three.
    const auto path = dir / "a/b/c/out.png";
    auto first = run(app, "write_file_content", {{"filePath", path}, {"data", {1, 2, 3, 4, 5}}});
    ASSERT_TRUE(first.call.ok()) << first.call.error();
    EXPECT_EQ(first.call.value(), true);
    EXPECT_EQ(first.printed, "");
    auto second = run(app, "write_file_content", {{"filePath", path}, {"data", {9}}});
    ASSERT_TRUE(second.call.ok());
    // Five bytes are replaced by one. Had the old file merely been overwritten from its start,
    // bytes 2 to 5 would still follow the 9.
    EXPECT_EQ(read_text(path), "\x09");
    // An empty array is valid data: the write succeeds and leaves a file of zero bytes rather than
    // the earlier content.
    auto empty = run(app, "write_file_content", {{"filePath", path}, {"data", json::array()}});
    ASSERT_TRUE(empty.call.ok());
    EXPECT_EQ(fs::file_size(path), 0u);
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "a/b/c"), fs::directory_iterator()), 1);
}

TEST(WriteFile, RawBodyBytesAreWrittenAsTheyCame) {
    TempDir dir;
    HeadlessApp app;
    std::vector<std::uint8_t> bytes(300000);
    // The product is cut to its low eight bits, so index 9 gives 279 - 256 = 23. As 31 is odd, the
    // pattern takes 256 bytes to repeat, and a block that is lost or shifted by any other distance
    // shows up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    fw::InvokeRequest req;
    req.command = "write_file_content";
    req.args = {{"filePath", dir / "raw.bin"}};
    // The args hold no "data" entry; this names the argument that the raw bytes stand for.
    req.bytes_key = "data";
    req.bytes = fw::Bytes::from_vector(bytes);
    Call call{app};
    call.run(std::move(req));
    ASSERT_TRUE(call.ok()) << call.error();
    const auto text = read_text(dir.path() / "raw.bin");
    EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), bytes);
}

TEST(WriteFile, KeepsPermissionBitsAndWritesThroughLinks) {
    TempDir dir;
    write_text(dir.path() / "photo.jpg", "old");
    // These bits are 0640. The group read bit makes the mode differ from an owner-only file, so a
    // replacement created as 0600 would be noticed.
    fs::permissions(dir.path() / "photo.jpg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir.path() / "photo.jpg", dir.path() / "link.jpg");
    HeadlessApp app;
    auto r = run(app, "write_file_content", {{"filePath", dir / "link.jpg"}, {"data", {65, 66}}});
    ASSERT_TRUE(r.call.ok()) << r.call.error();
    // A rename onto the link's own path would have turned the link into a regular file and left
    // photo.jpg with its old content.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.jpg"));
    EXPECT_EQ(read_text(dir.path() / "photo.jpg"), "AB");
    EXPECT_EQ(fs::status(dir.path() / "photo.jpg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The regression this guards: "overwrite original" used to truncate the
// user's photo first, so a failure part-way lost it.
TEST(WriteFile, AFailureBeforeTheSwapLeavesTheOldFileIntact) {
    TempDir dir;
    write_text(dir.path() / "photo.jpg", "the original photo");
    // The hook makes the write fail after the new content has been prepared but before it takes
    // the old file's place.
    host::set_before_commit_hook(
        [](const std::string&) -> fw::Status { return fw::error("No space left on device (os error 28)"); });
    HeadlessApp app;
    auto r = run(app, "write_file_content", {{"filePath", dir / "photo.jpg"}, {"data", {1, 2, 3}}});
    // Cleared before any check, since the hook would otherwise make later writes in this process
    // fail too.
    host::set_before_commit_hook(nullptr);
    EXPECT_EQ(r.call.error(), "No space left on device (os error 28)");
    EXPECT_EQ(read_text(dir.path() / "photo.jpg"), "the original photo");
    // The only entry left is photo.jpg, so the prepared file was removed on the failure path.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(WriteFile, AFolderTargetAndAFileParentFailWithSystemTexts) {
    TempDir dir;
    fs::create_directories(dir.path() / "folder");
    write_text(dir.path() / "plain", "x");
    HeadlessApp app;
    // Two different failures: here the target itself is a folder, below a parent in the path is a
    // plain file, so no folder can be created there.
    EXPECT_EQ(run(app, "write_file_content", {{"filePath", dir / "folder"}, {"data", {1}}}).call.error(),
              "Is a directory (os error 21)");
    EXPECT_EQ(run(app, "write_file_content", {{"filePath", dir / "plain/x.png"}, {"data", {1}}}).call.error(),
              "Not a directory (os error 20)");
}

TEST(WriteFile, ABareNameGoesToTheWorkingFolder) {
    TempDir dir;
    // A bare name has an empty parent path, so this covers a write with no folder to create or
    // open by name.
    const auto cwd = fs::current_path();
    fs::current_path(dir.path());
    HeadlessApp app;
    auto r = run(app, "write_file_content", {{"filePath", "bare.txt"}, {"data", {104, 105}}});
    // Restored before the assertion, which may return early, and before the temporary folder that
    // is the current one goes away.
    fs::current_path(cwd);
    ASSERT_TRUE(r.call.ok()) << r.call.error();
    EXPECT_EQ(read_text(dir.path() / "bare.txt"), "hi");
}

TEST(ReadDirectory, ListsEntriesWithTheirKeysAndCounts) {
    TempDir dir;
    write_text(dir.path() / "a.jpg", "12345");
    fs::create_directories(dir.path() / "sub");
    write_text(dir.path() / "sub/deep.jpg", "x");  // never entered
    // The link's target does not exist, so reading its metadata fails. The entry is reported on
    // the console and left out of the result, which is why two entries are expected and not three.
    fs::create_symlink(dir.path() / "missing-target", dir.path() / "dangling");
    // A modification time before 1970 reads as 0.
    const struct timeval old[2] = {{-1000, 0}, {-1000, 0}};
    ::utimes((dir / "a.jpg").c_str(), old);
    HeadlessApp app;
    auto r = run(app, "read_directory", {{"folderPath", dir.path().string()}});
    ASSERT_TRUE(r.call.ok());
    auto entries = r.call.value();
    ASSERT_EQ(entries.size(), 2u);
    // Directory order is unspecified, so the entries are sorted by name before they are checked by
    // index.
    std::sort(entries.begin(), entries.end(), [](const json& a, const json& b) { return a["name"] < b["name"]; });
    EXPECT_EQ(entries[0], (json{{"name", "a.jpg"}, {"isDirectory", false}, {"size", 5}, {"lastModified", 0}}));
    EXPECT_EQ(entries[1]["name"], "sub");
    EXPECT_EQ(entries[1]["isDirectory"], true);
    // The bound proves the unit: a current time in milliseconds is above 1.6 trillion, while in
    // seconds it would be near 1.7 billion and fail.
    EXPECT_GT(entries[1]["lastModified"].get<std::uint64_t>(), 1'600'000'000'000u);
    const auto p = dir.path().string();
    EXPECT_NE(r.printed.find("Error getting metadata for " + p + "/dangling: No such file or directory (os error 2)\n"),
              std::string::npos);
    // The dangling link counts neither as a file nor as a directory, and deep.jpg is not counted
    // because the listing does not descend.
    EXPECT_NE(r.printed.find("Directory " + p + " contains 1 files and 1 directories\n"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(r.printed.rfind("Reading directory: " + p + "\n", 0), 0u);
}

TEST(ReadDirectory, EmptyFolderAndNonUnicodeNames) {
    TempDir dir;
    HeadlessApp app;
    auto empty = run(app, "read_directory", {{"folderPath", dir.path().string()}});
    // An empty folder gives an empty array, not null, so callers can iterate the result without a
    // special case.
    EXPECT_EQ(empty.call.value(), json::array());
    EXPECT_NE(empty.printed.find("contains 0 files and 0 directories"), std::string::npos);

    // The byte 0xff cannot occur in UTF-8, and JSON strings must be UTF-8. The entry is kept under
    // a replacement name instead of being dropped or failing the whole listing.
    write_text(dir.path() / std::string("bad\xff name"), "x");
    auto odd = run(app, "read_directory", {{"folderPath", dir.path().string()}});
    ASSERT_EQ(odd.call.value().size(), 1u);
    EXPECT_EQ(odd.call.value()[0]["name"], "unknown");
}

}  // namespace
}  // namespace velmora::test
