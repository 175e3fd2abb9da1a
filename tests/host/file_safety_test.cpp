// What the file commands must never do to a photographer's files: act on
// another path than the one asked for, read without bound, leave litter
// behind, or lose an original the host could have kept.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "main/file_io.h"
#include "test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;
using namespace std::string_literals;

// Names of the direct children only. Being a set, it compares equal whatever order the directory
// returns, so a test can state the exact content of a folder and catch any extra file.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// The name only labels the test instance; the rest selects the command, its path argument and the
// error text.
struct NulCase {
    const char* name;
    const char* command;
    const char* key;
    const char* expected_prefix;  // followed by the path as sent
};

class NulInPath : public testing::TestWithParam<NulCase> {};

// "/etc/passwd\0.jpg" used to read /etc/passwd: the system stops at the NUL.
TEST_P(NulInPath, FailsLikeAMissingFile) {
    const auto& c = GetParam();
    TempDir dir;
    write_text(dir.path() / "photo.jpg", "secret");
    const bool listing = std::string(c.key) == "folderPath";
    // The s suffix keeps all five bytes of "\0.png"; as a plain C string it would be empty. The
    // part before the NUL names something that exists, so a path cut there would succeed and fail
    // the test.
    const std::string path = (listing ? dir.path().string() : dir / "photo.jpg") + "\0.png"s;
    HeadlessApp app;
    StdoutCapture out;
    Call call{app};
    call.run(c.command, {{c.key, path}, {"data", {1, 2, 3}}});
    out.text();
    // The refusal must answer the caller exactly once.
    EXPECT_EQ(call.replies, 1);
    // The strings are compared by length, so the error has to contain the NUL and the bytes behind
    // it as they were sent.
    EXPECT_EQ(call.error(), c.expected_prefix + path);
    EXPECT_EQ(read_text(dir.path() / "photo.jpg"), "secret");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"photo.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Commands, NulInPath,
                         testing::Values(NulCase{"stats", "get_file_stats", "filePath", "File not found: "},
                                         NulCase{"content", "read_file_content", "filePath", "File not found: "},
                                         NulCase{"binary", "read_file_binary", "filePath", "File not found: "},
                                         NulCase{"listing", "read_directory", "folderPath", "Directory not found: "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NulInPath, AWriteFailsWithTheMissingFileText) {
    TempDir dir;
    write_text(dir.path() / "photo.jpg", "original");
    HeadlessApp app;
    Call call{app};
    // The slash operator binds tighter than plus, so the suffix is appended to the finished path
    // string.
    call.run("write_file_content", {{"filePath", dir / "photo.jpg" + "\0.png"s}, {"data", {1}}});
    EXPECT_EQ(call.error(), "No such file or directory (os error 2)");
    // Drops the first reply so that the same Call can be used for a second command.
    call.reply.reset();
    // Here the NUL sits in a folder part. Creating parents from the cut path would leave a folder
    // called "new", which the last check would find.
    call.run("write_file_content", {{"filePath", dir / "new\0/x/y.png"s}, {"data", {1}}});
    EXPECT_EQ(call.error(), "No such file or directory (os error 2)");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"photo.jpg"});
}

TEST(ReadBound, DevicesAndPipesAreRefusedBeforeAByteIsRead) {
    TempDir dir;
    // Nothing ever writes to this pipe, so an ordinary open for reading would block, and /dev/zero
    // has no end. That the test finishes at all is part of what it checks.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    HeadlessApp app;
    for (const std::string& path : {"/dev/zero"s, dir / "pipe"}) {
        for (const char* command : {"read_file_content", "read_file_binary"}) {
            StdoutCapture out;
            Call call{app};
            call.run(command, {{"filePath", path}});
            out.text();
            EXPECT_EQ(call.error(), "Not a regular file: " + path) << command;
        }
    }
}

TEST(WriteLitter, AFailedWriteTakesBackTheFoldersItCreated) {
    TempDir dir;
    fs::create_directories(dir.path() / "kept");
    host::set_before_commit_hook(
        [](const std::string&) -> fw::Status { return fw::error("No space left on device (os error 28)"); });
    HeadlessApp app;
    Call call{app};
    // The folder "kept" exists beforehand, while a and b are created for this write. Only those
    // two may be removed after the failure.
    call.run("write_file_content", {{"filePath", dir / "kept/a/b/out.png"}, {"data", {1, 2}}});
    host::set_before_commit_hook(nullptr);
    EXPECT_EQ(call.error(), "No space left on device (os error 28)");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"kept"});
    EXPECT_TRUE(names_in(dir.path() / "kept").empty());
}

TEST(WriteLitter, TheLongestValidNameCanBeWritten) {
    TempDir dir;
    // Linux file systems commonly allow 255 bytes per name, which leaves 5 here. A temporary name
    // made by adding a longer suffix to the target's name would be refused.
    const std::string name = std::string(246, 'n') + ".jpg";  // 250 bytes
    HeadlessApp app;
    Call call{app};
    call.run("write_file_content", {{"filePath", dir / name}, {"data", {7, 8}}});
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(read_text(dir.path() / name), "\x07\x08");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{name});
}

// A kill before the new file replaces the old one used to leave a hidden
// temporary file of up to the whole payload, which nothing ever removed.
TEST(WriteLitter, AKillAtAnyMomentLeavesNoTemporaryFile) {
    TempDir dir;
    const auto target = dir / "big.bin";
    // 48 MiB, or 50,331,648 bytes, makes each write long enough for the random kill to land inside
    // it.
    std::vector<std::uint8_t> payload(48u << 20, 0x5a);
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The writer needs a process of its own, because SIGKILL ends it without running any
        // cleanup code, which is the situation under test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "x", 1);
            // The child never leaves this loop, so it cannot fall through into the rest of the
            // test program.
            for (;;) (void)host::write_file_atomically(target, payload.data(), payload.size());
        }
        ::close(ready[1]);
        char c;
        // Blocks until the child has reached its write loop, so the random delay is measured from
        // there and not from the fork.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        // Anywhere from the first bytes to a few writes in.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150'000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end before looking matters: until then the folder could still
        // change.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto left = names_in(dir.path());
        // The folder is empty if no write has completed so far. Once one has, the target stays for
        // the later rounds, and nothing may ever appear beside it.
        EXPECT_TRUE(left.empty() || left == std::set<std::string>{"big.bin"})
            << "round " << round << ": " << *left.begin();
        if (fs::exists(target)) {
            // Whenever the target exists it has the full 50,331,648 bytes, so a partly written
            // file is never visible under its name.
            EXPECT_EQ(fs::file_size(target), payload.size());
        }
    }
}

// Reading the umask used to mean setting it to 0 and back: two writers at
// once could leave it at 0 for good, and new files world-writable.
TEST(WriteMode, NewFilesFollowTheUmaskAndNobodyChangesIt) {
    TempDir dir;
    // The umask belongs to the process and is shared by all threads. With 027, a file requested as
    // 0666 ends up as 0640, since 0666 & ~027 = 0640.
    const mode_t saved = ::umask(027);
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&dir, t] {
            // One byte is enough: the test is about how files are created at the same time, not
            // about their content. Each thread uses its own number in the names, so no two write
            // the same file.
            const std::uint8_t byte = 1;
            for (int i = 0; i < 40; ++i)
                (void)host::write_file_atomically(dir / ("f" + std::to_string(t) + "-" + std::to_string(i)), &byte, 1);
        });
    for (auto& w : writers) w.join();
    // umask can only be read by setting it. This one call restores the saved value and returns the
    // one that the writers left behind.
    const mode_t after = ::umask(saved);
    EXPECT_EQ(after, 027);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        struct stat st {};
        ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
        // The mask 07777 also covers the set-id and sticky bits, so none of these may appear
        // either.
        EXPECT_EQ(st.st_mode & 07777, 0640) << e.path();
        ++files;
    }
    // 8 threads with 40 files each. The threads ignore their results, so this count is what shows
    // that no write failed.
    EXPECT_EQ(files, 320u);
}

// Runs `body` in a child with a private 2 MiB tmpfs at `mount_at`, as an
// unprivileged user: the folder is read-only to it, the file writable. The
// child's exit code is the result; 77 means the machine can't set this up.
int in_small_tmpfs(const fs::path& mount_at, const std::function<int(const fs::path& file)>& body) {
    // The mount, the private namespace and the dropped user id all belong to the child and vanish
    // with it, so the test process keeps its own rights and view of the file system.
    const pid_t child = ::fork();
    if (child < 0) return 77;
    if (child == 0) {
        // A new mount namespace needs privilege, so an ordinary user usually ends here with 77 and
        // the test is skipped.
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(77);
        // Mounts are often shared between namespaces. Without making them private first, the tmpfs
        // below could also appear outside the child.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
        if (::mount("velmora-test", mount_at.c_str(), "tmpfs", 0, "size=2m,mode=0755") != 0) ::_exit(77);
        const auto folder = mount_at / "photos";
        const auto file = folder / "photo.jpg";
        std::error_code ec;
        fs::create_directories(folder, ec);
        // 1 MiB of original in a 2 MiB file system leaves somewhat less than 1 MiB free.
        std::string original(1u << 20, 'o');
        write_text(file, original);
        // This has to happen before the ids are dropped, as only root may give the file away. The
        // folder stays root's with mode 0555, so the later user can open the photo for writing but
        // cannot create or rename anything beside it.
        if (::chown(file.c_str(), 65534, 65534) != 0 || ::chmod(file.c_str(), 0644) != 0 ||
            ::chmod(folder.c_str(), 0555) != 0)
            ::_exit(77);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group ids.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(77);
        ::_exit(body(file));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 100, which is neither the skip code 77 nor a code that the
    // bodies return, so a crash is not taken for a skip.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(WriteInPlace, AFullDiskLeavesTheOriginalInAReadOnlyFolder) {
    TempDir dir;
    const int rc = in_small_tmpfs(dir.path(), [](const fs::path& file) {
        // 3,000,000 bytes exceed the whole file system of 2,097,152, so the write cannot fit even
        // if it reuses the original's space.
        std::vector<std::uint8_t> photo(3'000'000, 0x11);
        auto st = host::write_file_atomically(file, photo.data(), photo.size());
        if (st) return 1;
        if (st.error_text() != "No space left on device (os error 28)") return 2;
        // Bodies run in the child and report through distinct return codes, because an assertion
        // failing there would not reach the parent. This one compares all 1,048,576 bytes of the
        // original.
        if (read_text(file) != std::string(1u << 20, 'o')) return 3;
        if (names_in(file.parent_path()) != std::set<std::string>{"photo.jpg"}) return 4;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "needs root to mount a small tmpfs";
    EXPECT_EQ(rc, 0) << "1: reported success, 2: other error, 3: original changed, 4: litter";
}

TEST(WriteInPlace, AWriteThatFitsReplacesTheFileInPlace) {
    TempDir dir;
    const int rc = in_small_tmpfs(dir.path(), [](const fs::path& file) {
        // The new content is shorter than the old, so the file must also be cut. Otherwise
        // 1,048,576 - 300,000 = 748,576 old bytes would remain behind it.
        const std::string smaller(300'000, 's');
        auto st =
            host::write_file_atomically(file, reinterpret_cast<const std::uint8_t*>(smaller.data()), smaller.size());
        if (!st) return 1;
        if (read_text(file) != smaller) return 2;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "needs root to mount a small tmpfs";
    EXPECT_EQ(rc, 0) << "1: failed, 2: wrong content";
}

// A folder the test user (nobody) may write into, outside the small tmpfs.
bool give_to_nobody(const fs::path& folder) { return ::chown(folder.c_str(), 65534, 65534) == 0; }

TEST(WriteJournal, StartUpPutsBackWhatAnUnfinishedWriteLeftAndDropsWhatItCannot) {
    // The expected text is the photo after recovery, and log is a word that must appear on stderr
    // for that case.
    struct Case {
        const char* name;
        bool with_copy;
        std::string record_header;
        std::string expected;
        const char* log;
    };
    const std::string original = "the original photo";
    // The photo starts as "half new" each time. It is restored only if the record is understood
    // and its copy exists; in the other two cases it stays untouched and the log says why.
    const std::vector<Case> cases = {
        {"record and copy", true, "velmora in-place write 1\n", original, "put back"},
        {"copy missing", false, "velmora in-place write 1\n", "half new", "missing"},
        {"unknown record", true, "something else\n", "half new", "unreadable"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto journal = dir.path() / "journal";
        fs::create_directories(journal);
        const auto photo = dir / "photo.jpg";
        write_text(photo, "half new");
        // Copy and record belong together through the shared stem of their names.
        if (c.with_copy) write_text(journal / "velmora-0123456789ab.copy", original);
        // A record is one header line followed by the path of the file to restore, with no newline
        // at the end.
        write_text(journal / "velmora-0123456789ab.record", c.record_header + photo);
        // A copy without a record: its write never began.
        write_text(journal / "velmora-ba9876543210.copy", "stray");
        testing::internal::CaptureStderr();
        host::recover_in_place_writes(journal.string());
        const auto log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_text(photo), c.expected) << c.name;
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
        // The journal is emptied in every case, including those where nothing could be restored,
        // so the next start-up does not meet the same entry again.
        EXPECT_TRUE(names_in(journal).empty()) << c.name;
        // Restoring twice is harmless: nothing is left to do.
        EXPECT_EQ(host::recover_in_place_writes(journal.string()), 0) << c.name;
    }
}

TEST(WriteJournal, AFinishedInPlaceWriteLeavesNoCopyAndAFailedCopyRefusesTheWrite) {
    TempDir dir;
    // The journal needs a folder of its own, because the photo's folder is read-only to the writer
    // and its disk is too small to rely on.
    TempDir journal;
    ASSERT_TRUE(give_to_nobody(journal.path()));
    const auto journal_folder = journal.path().string();
    const int rc = in_small_tmpfs(dir.path(), [&](const fs::path& file) {
        // Set inside the child, so the journal setting ends with it and does not affect other
        // tests in this process.
        host::set_write_journal_folder(journal_folder);
        const std::string smaller(300'000, 's');
        auto st =
            host::write_file_atomically(file, reinterpret_cast<const std::uint8_t*>(smaller.data()), smaller.size());
        if (!st) return 1;
        if (read_text(file) != smaller) return 2;
        // Once the new content is in place the copy has served its purpose. A copy and record left
        // here would make the next recovery put the old photo back.
        if (!names_in(journal_folder).empty()) return 3;
        // No room for the copy (the journal folder is not writable): the
        // write is refused and the file stays as it was.
        if (::chmod(journal_folder.c_str(), 0555) != 0) return 77;
        // 1000 bytes would easily fit, so the refusal can only come from the copy that cannot be
        // made.
        const std::string other(1000, 'x');
        st = host::write_file_atomically(file, reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
        // Success is wrong here, and so is a failure with another cause, hence the check of the
        // text.
        if (st || st.error_text().find("copy of the original") == std::string::npos) return 4;
        if (read_text(file) != smaller) return 5;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "needs root to mount a small tmpfs";
    EXPECT_EQ(rc, 0) << "1: failed, 2: wrong content, 3: journal left, 4: unprotected write, 5: file changed";
}

// Kills at any moment of in-place writes that alternate between two
// contents, each followed by a start-up's recovery: the file is always one
// of the two whole, never the new bytes followed by the old.
TEST(WriteJournal, AKillDuringAnInPlaceWriteLeavesTheOriginalOrTheWholeNewFile) {
    TempDir dir;
    TempDir journal;
    ASSERT_TRUE(give_to_nobody(journal.path()));
    const auto journal_folder = journal.path().string();
    const int rc = in_small_tmpfs(dir.path(), [&](const fs::path& file) {
        // Both contents fit on the 2 MiB disk. They differ in letter and in length, so a mixture
        // of the two, or a file not cut to size, equals neither.
        const std::string a(600'000, 'a');
        const std::string b(700'000, 'b');
        write_text(file, a);
        std::mt19937 random(std::random_device{}());
        for (int round = 0; round < 40; ++round) {
            int ready[2];
            if (::pipe(ready) != 0) return 10;
            const pid_t writer = ::fork();
            if (writer < 0) return 10;
            if (writer == 0) {
                ::close(ready[0]);
                // Set before the ready byte is sent, so each write that the kill can hit is
                // covered by the journal.
                host::set_write_journal_folder(journal_folder);
                (void)!::write(ready[1], "x", 1);
                for (int i = 0;; ++i) {
                    // The first write puts b over the a that the file starts with, then they take
                    // turns. This way the content changes on each pass of a round.
                    const auto& next = i % 2 ? a : b;
                    (void)host::write_file_atomically(file, reinterpret_cast<const std::uint8_t*>(next.data()),
                                                      next.size());
                }
            }
            ::close(ready[1]);
            char c;
            if (::read(ready[0], &c, 1) != 1) return 10;
            ::close(ready[0]);
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(random)));
            ::kill(writer, SIGKILL);
            int status = 0;
            // The writer must be gone before recovery starts, or both would work on the photo and
            // the journal at the same time.
            if (::waitpid(writer, &status, 0) != writer) return 10;
            // Keeps recovery's messages out of the test output; their wording is checked
            // elsewhere.
            testing::internal::CaptureStderr();
            host::recover_in_place_writes(journal_folder);
            (void)testing::internal::GetCapturedStderr();
            const auto now = read_text(file);
            // Both contents are accepted because the kill may come before a write, in the middle
            // of it or after it. Later rounds start from whichever one recovery left.
            if (now != a && now != b) return 1;
            if (!names_in(journal_folder).empty()) return 2;
        }
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "needs root to mount a small tmpfs";
    EXPECT_EQ(rc, 0) << "1: torn file after recovery, 2: journal left after recovery, 10: test set-up failed";
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// A replaced photo is a new file under the old name: it keeps the old one's
// owner and group (where the process may give them), its user attributes and
// its ACL, not only its mode.
TEST(WriteKeeps, OwnerGroupUserAttributesAndAcl) {
    TempDir dir;
    const auto path = dir / "photo.jpg";
    write_text(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The attribute is 25 bytes long and stored without a terminating NUL. Its length is taken
    // from the value returned when it is read back.
    if (::setxattr(path.c_str(), "user.xdg.origin.url", "https://example.org/p.jpg", 25, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    // An ACL granting one more user read access (the access ACL's binary form:
    // header, then user::rw-, user:4321:r--, group::r--, mask::r--, other::---).
    const std::uint32_t acl[] = {2,           0x00060001u, 0xFFFFFFFFu, 0x00040002u, 4321u,      0x00040004u,
                                 0xFFFFFFFFu, 0x00040010u, 0xFFFFFFFFu, 0x00000020u, 0xFFFFFFFFu};
    // An ACL is optional here, as the file system may not support it. It leaves the mode at 0640,
    // because the group bits then show the mask, which is read-only.
    const bool has_acl = ::setxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
    // Only root may give a file to another user. The ids differ from root's own, so a replacement
    // that kept its creator's ids would be noticed.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    }

    const std::string fresh = "new bytes";
    ASSERT_TRUE(host::write_file_atomically(path, reinterpret_cast<const std::uint8_t*>(fresh.data()), fresh.size()));
    EXPECT_EQ(read_text(path), fresh);
    char value[64] = {};
    const auto n = ::getxattr(path.c_str(), "user.xdg.origin.url", value, sizeof value);
    // A missing attribute gives a negative size. It is turned into an empty string, so the
    // comparison fails cleanly instead of using a huge length.
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), "https://example.org/p.jpg");
    if (has_acl) {
        // The buffer holds 64 bytes and the ACL has 44, so one added entry of 8 bytes still fits
        // and shows up as a wrong size rather than as a failed call.
        std::uint32_t got[16] = {};
        const auto size = ::getxattr(path.c_str(), "system.posix_acl_access", got, sizeof got);
        ASSERT_EQ(size, static_cast<ssize_t>(sizeof acl));
        EXPECT_EQ(std::memcmp(got, acl, sizeof acl), 0);
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
}

}  // namespace
}  // namespace velmora::test
