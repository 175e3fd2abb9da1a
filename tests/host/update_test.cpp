// Verified update installers. Fixtures in fixtures/update were signed with
// minisign (a.pub's key; b.pub is another key): package.deb.minisig is the
// default prehashed form, package.deb.legacy.minisig the legacy form.
#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "main/update.h"
#include "test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;
using namespace std::chrono_literals;

// Checks the updater at two levels: first the parsing and rule functions called directly, then
// whole commands sent through the dispatcher. The command tests run a loopback HTTP server, a
// headless app whose data folder is temporary, and a test key supplied through the environment. A
// download goes from that server into the data folder's "updates" directory, and the tests then
// look at the reply, the events and what is left on disk. The command tests are built only with
// VELMORA_TEST_HOOKS, which also decides whether loopback http addresses are expected to pass.
const fs::path kFixtures = VELMORA_UPDATE_FIXTURES;

std::string fixture(const std::string& name) { return read_text(kFixtures / name); }

std::string base64(const std::string& s) {
    // The ENCODED_LEN macro counts the terminating NUL that sodium_bin2base64 writes, so the
    // buffer must have this full size before the call and loses one character after it.
    std::string out(sodium_base64_ENCODED_LEN(s.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

// ---- signature check ------------------------------------------------------------

struct VerifyCase {
    // Also becomes the generated test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* signature;  // fixture file
    // How the package on disk differs from the signed one.
    enum { Same, OneByteChanged, Truncated, Extended } file;
    const char* key;       // fixture file
    std::string expected;  // "" for success, else a part of the failure text
    // gtest finds this by argument-dependent lookup and prints the label instead of the raw bytes
    // of the struct.
    friend void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }
};

// Carries the parameter for TEST_P. The plain TEST(Verify, ...) cases below share the name but do
// not use this class; the instantiated ones are listed under "Fixtures/Verify".
class Verify : public testing::TestWithParam<VerifyCase> {};

TEST_P(Verify, AcceptsOnlyTheSignedFileUnderTheRightKey) {
    const auto& c = GetParam();
    TempDir dir;
    std::string bytes = fixture("package.deb");
    // Flipping the lowest bit of the middle byte changes the content but not the length. The next
    // two cases change the length by one byte down and one byte up, so a check that ignored either
    // end of the file would show.
    if (c.file == VerifyCase::OneByteChanged) bytes[bytes.size() / 2] ^= 0x01;
    if (c.file == VerifyCase::Truncated) bytes.resize(bytes.size() - 1);
    if (c.file == VerifyCase::Extended) bytes += "\n";
    write_text(dir.path() / "p.deb", bytes);

    auto key = host::parse_minisign_key(fixture(c.key));
    // Parsing must succeed in every case, including those with the wrong key: the mismatch is to
    // be found by the verification, and the dereferences below need a value.
    ASSERT_TRUE(key) << key.error_text();
    auto sig = host::parse_minisign_signature(fixture(c.signature));
    ASSERT_TRUE(sig) << sig.error_text();
    const auto st = host::verify_minisign_file(dir / "p.deb", *key, *sig);
    if (c.expected.empty()) {
        EXPECT_TRUE(st) << st.error_text();
    } else {
        ASSERT_FALSE(st);
        // Matching a part of the text ties the failure to its cause. A damaged file reported as a
        // wrong key would fail here even though the file was refused.
        EXPECT_NE(st.error_text().find(c.expected), std::string::npos) << st.error_text();
    }
}

// The two key cases come from opposite sides: "wrong_key" checks another key's signature against
// a.pub, and the last one checks a.pub's signature against b.pub. Both leave the package
// untouched, so the expected text speaks of the key and not of the content.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Verify,
    testing::Values(
        VerifyCase{"good", "package.deb.minisig", VerifyCase::Same, "a.pub", ""},
        VerifyCase{"good_legacy", "package.deb.legacy.minisig", VerifyCase::Same, "a.pub", ""},
        VerifyCase{"bad", "package.deb.minisig", VerifyCase::OneByteChanged, "a.pub", "文件内容与签名不符"},
        VerifyCase{"bad_legacy", "package.deb.legacy.minisig", VerifyCase::OneByteChanged, "a.pub",
                   "文件内容与签名不符"},
        VerifyCase{"truncated", "package.deb.minisig", VerifyCase::Truncated, "a.pub", "文件内容与签名不符"},
        VerifyCase{"extended", "package.deb.minisig", VerifyCase::Extended, "a.pub", "文件内容与签名不符"},
        VerifyCase{"wrong_key", "package.deb.other-key.minisig", VerifyCase::Same, "a.pub", "更新密钥"},
        VerifyCase{"signed_by_a_checked_with_b", "package.deb.minisig", VerifyCase::Same, "b.pub", "更新密钥"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verify, AnAlteredTrustedCommentFails) {
    std::string sig_text = fixture("package.deb.minisig");
    const auto at = sig_text.find("timestamp:");
    ASSERT_NE(at, std::string::npos);
    // Changing the case of one letter keeps the text parseable and the file signature intact. What
    // no longer matches is minisign's second signature, which covers the file signature together
    // with the trusted comment.
    sig_text[at] = 'T';
    auto key = host::parse_minisign_key(fixture("a.pub"));
    auto sig = host::parse_minisign_signature(sig_text);
    ASSERT_TRUE(key && sig);
    const auto st = host::verify_minisign_file((kFixtures / "package.deb").string(), *key, *sig);
    ASSERT_FALSE(st);
    EXPECT_NE(st.error_text().find("可信注释"), std::string::npos);
}

// A legacy signature signs the file itself: past the bound the file is
// refused unread instead of being taken into memory whole.
TEST(Verify, ALegacySignatureChecksOnlyFilesUpToItsBound) {
    auto key = host::parse_minisign_key(fixture("a.pub"));
    auto legacy = host::parse_minisign_signature(fixture("package.deb.legacy.minisig"));
    auto prehashed = host::parse_minisign_signature(fixture("package.deb.minisig"));
    ASSERT_TRUE(key && legacy && prehashed);
    const auto path = (kFixtures / "package.deb").string();
    const auto size = fs::file_size(path);
    // The bound is inclusive. A file of exactly `size` bytes passes, and lowering the bound by one
    // to `size - 1` makes the same file one byte too long.
    EXPECT_TRUE(host::verify_minisign_file(path, *key, *legacy, size));
    const auto st = host::verify_minisign_file(path, *key, *legacy, size - 1);
    ASSERT_FALSE(st);
    EXPECT_NE(st.error_text().find("旧式签名"), std::string::npos) << st.error_text();
    // Same file and same too-small bound as the refusal above, but this form signs a hash that can
    // be computed piece by piece, so the bound does not apply to it.
    EXPECT_TRUE(host::verify_minisign_file(path, *key, *prehashed, size - 1)) << "the prehashed form streams";
}

TEST(Verify, AMissingFileIsAFailureNotACrash) {
    auto key = host::parse_minisign_key(fixture("a.pub"));
    auto sig = host::parse_minisign_signature(fixture("package.deb.minisig"));
    // Key and signature are both good, which leaves the absent file as the reason for the failure.
    ASSERT_TRUE(key && sig);
    EXPECT_FALSE(host::verify_minisign_file("/nonexistent/p.deb", *key, *sig));
}

TEST(MinisignText, KeyFileItsBase64AndTheBareLineReadAlike) {
    const std::string file = fixture("a.pub");
    // Drops the comment line and keeps the key line with whatever follows it. The fixture has to
    // contain a newline: without one, npos + 1 wraps to 0 and this would be the whole file again.
    const std::string line = file.substr(file.find('\n') + 1);
    auto a = host::parse_minisign_key(file);
    auto b = host::parse_minisign_key(base64(file));
    auto c = host::parse_minisign_key(line);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->key, b->key);
    EXPECT_EQ(a->key, c->key);
    EXPECT_EQ(a->key_id, c->key_id);
    // The updater settings' form of a two-line key file is 152 characters.
    EXPECT_EQ(base64(file).size(), 152u);
}

// Takes the signature text itself as the parameter. The suite has no name generator, so gtest
// numbers its cases.
class BadSignatureText : public testing::TestWithParam<std::string> {};
TEST_P(BadSignatureText, IsRefused) { EXPECT_FALSE(host::parse_minisign_signature(GetParam())); }
// The texts fail at different stages: nothing to read, no recognisable layout, four well-placed
// lines whose encoded parts are too short, and finally a long signature line followed by a line
// without the trusted comment prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadSignatureText,
    testing::Values(
        "", "   ", "not a signature", "untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA",
        "dW50cnVzdGVkIGNvbW1lbnQ6IHg=",
        std::string("untrusted comment: x\n") +
            "RUR5e7ydAycOtaMH7ZWIU/IyUs4saYtiicVLAGEGvnR+9CpyKJAYbclVD1OOVUBh/qfYY9IZP5VpIqWcpuiDx72yEWg1XgauxQU=\n"
            "no trusted line\nAAAA"));

TEST(MinisignText, SignatureFileAndItsBase64ReadAlike) {
    const std::string file = fixture("package.deb.minisig");
    auto a = host::parse_minisign_signature(file);
    auto b = host::parse_minisign_signature(base64(file));
    ASSERT_TRUE(a && b);
    // Compares the decoded signature, so the two input forms must lead to the same bytes and not
    // merely both parse.
    EXPECT_EQ(a->signature, b->signature);
    // The parsed comment starts after the "trusted comment: " prefix and keeps its tabs. It has to
    // stay exact, since the signature over it is computed from these bytes.
    EXPECT_EQ(a->trusted_comment, "timestamp:1764576000\tfile:package.deb\thashed");
    EXPECT_TRUE(a->prehashed);
    EXPECT_FALSE(host::parse_minisign_signature(fixture("package.deb.legacy.minisig"))->prehashed);
}

// ---- names and addresses -------------------------------------------------------------

using NameCase = std::pair<std::string, bool>;
#ifdef VELMORA_TEST_HOOKS
// Expected result for the plain http loopback addresses in the URL table, so that one table serves
// builds with and without the test hooks.
constexpr bool kLoopbackHttp = true;
#else
constexpr bool kLoopbackHttp = false;
#endif

// The parameter pairs a name with whether it is accepted.
class InstallerName : public testing::TestWithParam<NameCase> {};
TEST_P(InstallerName, FollowsTheRule) { EXPECT_EQ(host::is_safe_installer_name(GetParam().first), GetParam().second); }
// The rule is stricter than looking for a parent folder: "a..b.deb" is refused although it names a
// plain file. The last name is built with an explicit length of 7 because a string made from the
// literal alone would end at the embedded NUL and test just "a".
INSTANTIATE_TEST_SUITE_P(Names, InstallerName,
                         testing::ValuesIn(std::vector<NameCase>{{"Velmora_1.6.0_amd64.deb", true},
                                                                 {"Velmora 1.6.deb", true},
                                                                 {"update.deb", true},
                                                                 {"", false},
                                                                 {".hidden.deb", false},
                                                                 {"..", false},
                                                                 {"a..b.deb", false},
                                                                 {"../x.deb", false},
                                                                 {"sub/x.deb", false},
                                                                 {"a\\b.deb", false},
                                                                 {std::string("a\0b.deb", 7), false}}));

class UpdateUrl : public testing::TestWithParam<NameCase> {};
TEST_P(UpdateUrl, OnlyHttpsOrTheTestLoopback) {
    EXPECT_EQ(host::is_allowed_update_url(GetParam().first), GetParam().second);
}
// The scheme is compared without regard to case. The host must match as a whole:
// "127.0.0.1.evil.example" begins like the loopback address but is a different host, so it is
// refused in both kinds of build.
INSTANTIATE_TEST_SUITE_P(Urls, UpdateUrl,
                         testing::ValuesIn(std::vector<NameCase>{{"https://dl.velmora.app/v/a.deb", true},
                                                                 {"HTTPS://dl.velmora.app/a.deb", true},
                                                                 {"http://dl.velmora.app/a.deb", false},
                                                                 {"ftp://dl.velmora.app/a.deb", false},
                                                                 {"file:///etc/passwd", false},
                                                                 {"not a url", false},
                                                                 {"http://127.0.0.1.evil.example/a.deb", false},
                                                                 {"http://127.0.0.1:8080/a.deb", kLoopbackHttp},
                                                                 {"http://localhost:1/a.deb", kLoopbackHttp}}));

// ---- the commands --------------------------------------------------------------------

#ifdef VELMORA_TEST_HOOKS
class UpdateCommands : public testing::Test {
protected:
    void SetUp() override {
        // Routes are registered before the server thread starts, and the package is read from the
        // fixtures again for each request.
        srv.Get("/pkg/Velmora.deb", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(fixture("package.deb"), "application/vnd.debian.binary-package");
        });
        srv.Get("/pkg/tampered.deb", [](const httplib::Request&, httplib::Response& res) {
            std::string b = fixture("package.deb");
            // One changed bit at the same length, so the transfer itself succeeds and the
            // signature check has to catch it.
            b[10] ^= 1;
            res.set_content(b, "application/vnd.debian.binary-package");
        });
        // Binding on this thread makes the system-chosen port known before any URL is built.
        // Accepting runs on the other thread, and the loop below waits until it is up, so a later
        // stop() meets a running server.
        port = srv.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv.listen_after_bind(); });
        while (!srv.is_running()) std::this_thread::sleep_for(1ms);
        // Commands resolve the updates folder under this path, so it must be set before the first
        // call.
        app.mutable_paths().app_data_dir = data.path().string();
    }
    void TearDown() override {
        // stop() makes listen_after_bind return, which lets join() finish. Destroying the thread
        // object while still joinable would terminate the test program.
        srv.stop();
        thread.join();
    }
    std::string url(const std::string& p) const { return "http://127.0.0.1:" + std::to_string(port) + p; }
    // Built by plain concatenation because the tests compare this exact string with the event id
    // and with the argument the opener receives.
    std::string dest(const std::string& name) const { return data.path().string() + "/updates/" + name; }

    TempDir data;
    HeadlessApp app;
    httplib::Server srv;
    int port = 0;
    std::thread thread;
    // Lives as long as the fixture. A test can lay its own ScopedEnv over it, as a local is
    // destroyed first and puts this value back.
    ScopedEnv key{"VELMORA_TEST_UPDATE_PUBKEY", base64(fixture("a.pub"))};
    const std::string good_sig = base64(fixture("package.deb.minisig"));
};

TEST_F(UpdateCommands, AGoodPackageIsKeptWithProgressEvents) {
    Call call{app};
    call.run("download_update",
             {{"url", url("/pkg/Velmora.deb")}, {"signature", good_sig}, {"destPath", dest("Velmora.deb")}});
    ASSERT_TRUE(call.ok()) << call.error();
    // The command's result is the number of bytes received. Reading it straight after run() relies
    // on the reply having arrived by then.
    EXPECT_EQ(call.value(), fixture("package.deb").size());
    EXPECT_EQ(read_text(dest("Velmora.deb")), fixture("package.deb"));
    const auto events = app.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "download-start");
    EXPECT_EQ(events.front().payload["id"], dest("Velmora.deb"));
    // The last event must report the full size, so progress does not stop short of the end.
    EXPECT_EQ(events.back().payload["received"], fixture("package.deb").size());
}

TEST_F(UpdateCommands, AMismatchDeletesTheFileAndSaysWhy) {
    Call call{app};
    call.run("download_update",
             {{"url", url("/pkg/tampered.deb")}, {"signature", good_sig}, {"destPath", dest("t.deb")}});
    // The signature belongs to the unaltered package, so it is well formed and fails only against
    // the received bytes.
    ASSERT_FALSE(call.ok());
    EXPECT_NE(call.error().find("安装包签名校验失败"), std::string::npos) << call.error();
    EXPECT_FALSE(fs::exists(dest("t.deb")));
}

TEST_F(UpdateCommands, AFailedDownloadLeavesNothing) {
    Call call{app};
    call.run("download_update",
             {{"url", url("/pkg/missing.deb")}, {"signature", good_sig}, {"destPath", dest("m.deb")}});
    // No route serves this path, so the server answers 404. The whole message is compared, which
    // also fails if the call succeeded, because error() is then empty.
    EXPECT_EQ(call.error(), "下载失败，HTTP 状态码 404");
    EXPECT_FALSE(fs::exists(dest("m.deb")));
}

// A new download never touches a verified installer already there until it
// is verified itself, and leaves nothing of its own behind when it fails.
TEST_F(UpdateCommands, AFailedDownloadKeepsTheVerifiedInstallerAlreadyThere) {
    Call first{app};
    first.run("download_update",
              {{"url", url("/pkg/Velmora.deb")}, {"signature", good_sig}, {"destPath", dest("Velmora.deb")}});
    ASSERT_TRUE(first.ok()) << first.error();
    for (const char* bad : {"/pkg/tampered.deb", "/pkg/missing.deb"}) {
        // A fresh Call for each attempt, so a reply from the earlier round cannot be taken for
        // this one.
        Call again{app};
        again.run("download_update", {{"url", url(bad)}, {"signature", good_sig}, {"destPath", dest("Velmora.deb")}});
        EXPECT_FALSE(again.ok()) << bad;
        EXPECT_EQ(read_text(dest("Velmora.deb")), fixture("package.deb")) << bad;
        // Counts the folder's entries: the kept installer is the one allowed, and a leftover
        // partial download would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(data.path() / "updates"), fs::directory_iterator()), 1) << bad;
    }
}

// Past the bound the transfer stops, whether the server announced the
// length or not, and nothing stays on disk.
TEST_F(UpdateCommands, ADownloadPastTheSizeBoundStopsAndLeavesNothing) {
    ScopedEnv bound{"VELMORA_TEST_UPDATE_MAX_BYTES", "4096"};
    srv.Get("/pkg/big.deb", [](const httplib::Request&, httplib::Response& res) {
        // This response carries a Content-Length of 1048576, far above 4096, so the excess can be
        // known before the body is read.
        res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
    });
    srv.Get("/pkg/endless.deb", [](const httplib::Request&, httplib::Response& res) {
        // Chunked encoding announces no length, and the provider never calls done(). The transfer
        // ends when the client drops the connection and write() returns false, so a client that
        // ignored the bound would hang here. The first chunk of 16384 bytes already exceeds it.
        res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(16384, 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    for (const char* path : {"/pkg/big.deb", "/pkg/endless.deb"}) {
        Call call{app};
        call.run("download_update", {{"url", url(path)}, {"signature", good_sig}, {"destPath", dest("big.deb")}});
        ASSERT_FALSE(call.ok()) << path;
        EXPECT_NE(call.error().find("4096 字节的上限"), std::string::npos) << path << ": " << call.error();
        // The folder may be absent or empty. The exists() test comes first because
        // directory_iterator throws on a missing folder.
        EXPECT_FALSE(fs::exists(data.path() / "updates") &&
                     fs::directory_iterator(data.path() / "updates") != fs::directory_iterator())
            << path;
    }
}

struct RefusedCase {
    const char* name;
    std::string url;  // "" means the good package
    // The word "good" stands for the fixture's valid signature, which is not available when the
    // table is built; other values are passed on as they are.
    std::string signature;
    // Joined without a separator, so it has to begin with a slash.
    std::string dest_tail;  // appended to the data folder
    std::string expected;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from UpdateCommands.
class RefusedBeforeDownload : public UpdateCommands, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBeforeDownload, WritesNothing) {
    const auto& c = GetParam();
    Call call{app};
    call.run("download_update", {{"url", c.url.empty() ? url("/pkg/Velmora.deb") : c.url},
                                 {"signature", c.signature == "good" ? good_sig : c.signature},
                                 {"destPath", data.path().string() + c.dest_tail}});
    ASSERT_FALSE(call.ok());
    EXPECT_NE(call.error().find(c.expected), std::string::npos) << call.error();
    // No event and no updates folder: the refusal comes before the transfer starts and before the
    // destination is prepared.
    EXPECT_TRUE(app.events().empty());
    EXPECT_FALSE(fs::exists(data.path() / "updates"));
    // This is where "/updates/../x.deb" would land once resolved, as well as the target of
    // "outside_updates".
    EXPECT_FALSE(fs::exists(data.path() / "x.deb"));
}

// In the path cases the address and signature are good, and in the other two the path is, so the
// expected text can come from one rule only.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedBeforeDownload,
                         testing::Values(RefusedCase{"outside_updates", "", "good", "/x.deb", "非法的安装包路径"},
                                         RefusedCase{"climbs_out", "", "good", "/updates/../x.deb", "非法的安装包路径"},
                                         RefusedCase{"hidden", "", "good", "/updates/.x.deb", "非法的安装包路径"},
                                         RefusedCase{"subfolder", "", "good", "/updates/a/x.deb", "非法的安装包路径"},
                                         RefusedCase{"no_signature", "", "", "/updates/x.deb", "缺少安装包签名"},
                                         RefusedCase{"plain_http", "http://dl.velmora.app/x.deb", "good",
                                                     "/updates/x.deb", "https"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCommands, WithoutABuiltInKeyNothingIsDownloaded) {
    ScopedEnv no_key{"VELMORA_TEST_UPDATE_PUBKEY", ""};
    Call settings{app}, call{app};
    settings.run("get_remote_settings", json::object());
    ASSERT_TRUE(settings.ok());
    // The settings must agree with the command: what is reported as not installable here is
    // refused by the download below.
    EXPECT_EQ(settings.value()["canInstallUpdates"], false);
    call.run("download_update",
             {{"url", url("/pkg/Velmora.deb")}, {"signature", good_sig}, {"destPath", dest("x.deb")}});
    EXPECT_NE(call.error().find("未内置更新签名公钥"), std::string::npos) << call.error();
    EXPECT_FALSE(fs::exists(dest("x.deb")));
}

TEST_F(UpdateCommands, RemoteSettingsFollowTheTestOrigin) {
    ScopedEnv origin{"VELMORA_TEST_URL_ORIGIN", "http://127.0.0.1:9"};
    Call call{app};
    call.run("get_remote_settings", json::object());
    ASSERT_TRUE(call.ok());
    // The origin replaces scheme, host and port while the path stays. Nothing is contacted; the
    // test compares the addresses alone.
    EXPECT_EQ(call.value()["manifestUrl"], "http://127.0.0.1:9/velmora/velmora-update/raw/master/update.json");
    EXPECT_EQ(call.value()["launchReportUrl"], "http://127.0.0.1:9/api/public/track-launch");
    EXPECT_EQ(call.value()["canInstallUpdates"], true);
}

// The opener is whatever "xdg-open" is first on PATH; a stand-in records
// what it was given.
class Opener : public UpdateCommands {
protected:
    void SetUp() override {
        // The base runs first because it sets the data folder and starts the server that TearDown
        // later stops.
        UpdateCommands::SetUp();
        const auto script = bin.path() / "xdg-open";
        // Writes its first argument without a trailing newline, so the record can be compared
        // exactly, and renames it only if the write succeeded.
        write_text(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (bin / "opened.tmp") + "\" && mv \"" +
                               (bin / "opened.tmp") + "\" \"" + (bin / "opened") + "\"\n");
        // A file created through a stream has no execute permission, and the lookup on PATH would
        // pass over it.
        fs::permissions(script, fs::perms::owner_all);
        path_env.emplace("PATH", bin.path().string() + ":" + std::getenv("PATH"));
        write_text(dest("Velmora.deb"), fixture("package.deb"));
    }
    // The stand-in renames its record into place, so it is whole once it exists.
    std::optional<std::string> opened() { return wait_for_file(bin.path() / "opened"); }
    TempDir bin;
    // Optional because its value depends on `bin`. Being declared after it, it is destroyed first,
    // so PATH is restored before the folder is removed.
    std::optional<ScopedEnv> path_env;
};

TEST_F(Opener, AVerifiedPackageIsHandedToTheDesktop) {
    Call call{app};
    call.run("run_update_installer", {{"destPath", dest("Velmora.deb")}, {"signature", good_sig}});
    ASSERT_TRUE(call.ok()) << call.error();
    // Waits because the opener is a separate process that may still be running when the reply
    // arrives. A timeout gives nullopt, which does not equal the path.
    EXPECT_EQ(opened(), dest("Velmora.deb"));
}

TEST_F(Opener, APackageChangedAfterTheDownloadIsRemovedNotOpened) {
    std::string bytes = fixture("package.deb");
    bytes[0] ^= 1;
    // Overwrites the good package from SetUp, as if the file had changed between download and
    // installation. The command must therefore verify it again rather than rely on the earlier
    // check.
    write_text(dest("Velmora.deb"), bytes);
    Call call{app};
    call.run("run_update_installer", {{"destPath", dest("Velmora.deb")}, {"signature", good_sig}});
    EXPECT_NE(call.error().find("安装包签名校验失败"), std::string::npos) << call.error();
    EXPECT_FALSE(fs::exists(dest("Velmora.deb")));
    // The reply came after the decision: no opener was started at all.
    EXPECT_FALSE(fs::exists(bin.path() / "opened"));
}

TEST_F(Opener, NoLocalPathOutsideTheUpdatesFolder) {
    Call call{app};
    // The path lies outside the updates folder, and the expected text shows it is refused for that
    // and not for a signature mismatch.
    call.run("run_update_installer", {{"destPath", "/etc/passwd"}, {"signature", good_sig}});
    EXPECT_NE(call.error().find("非法的安装包路径"), std::string::npos);
}
#endif

}  // namespace
}  // namespace velmora::test
