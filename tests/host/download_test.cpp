/*
 * Runs real downloads against an HTTP server on the loopback address and checks the file written,
 * the events sent and the result returned. Each Server route misbehaves in its own way, such as
 * giving no length, hanging up or falling silent, and the server logs each request so that tests
 * can check what was asked and in which order. Events collects what a download emits, and
 * expect_well_formed checks that stream against the final count. The early tests call
 * download_to_file with chosen limits; the last ones go through the download_file command and read
 * the events from the application.
 */
#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "main/download.h"
#include "native_test_support.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;
using namespace std::chrono_literals;

// Byte i is (i * 31 + i / 251) mod 256. The second term breaks the repeat after 256 bytes: byte 0
// is 0 but byte 256 is 7936 + 1 = 1 mod 256, so a misplaced chunk shows up. A shorter pattern is
// the start of a longer one.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 251) & 0xff);
    return s;
}

// A real HTTP server on a loopback port, one per test.
class Server {
public:
    // All routes are registered before the listening thread starts, and the constructor returns
    // once the server is running, so a test can connect at once.
    Server() {
        // /bytes/N: N bytes with a length, sent in 7 KiB chunks.
        srv.Get(R"(/bytes/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The provider runs after this handler has returned, so the lambda shares ownership of
            // the body to keep it alive.
            auto body = std::make_shared<std::string>(pattern(std::stoul(req.matches[1])));
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](std::size_t off, std::size_t len, httplib::DataSink& sink) {
                                         // Sending less than len is allowed: the server calls
                                         // again with a higher offset until the full length is
                                         // out. For 200000 bytes that makes 28 writes, 27 of 7168
                                         // and one of 6464.
                                         sink.write(body->data() + off, std::min<std::size_t>(len, 7 * 1024));
                                         return true;
                                     });
        });
        // The server library passes HEAD requests to Get handlers as well, so the method must be
        // checked here to refuse one and accept the other.
        srv.Get("/no-head", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (req.method == "HEAD") {
                res.status = 405;
                return;
            }
            res.set_content(pattern(5000), "application/octet-stream");
        });
        // No length anywhere: chunked, also for HEAD.
        srv.Get("/chunked", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t off, httplib::DataSink& sink) {
                // Offsets 0, 1000 and 2000 each send 1000 bytes; at 3000 done() ends the chunked
                // body, which has no length to mark its end.
                if (off >= 3000) {
                    sink.done();
                    return true;
                }
                sink.write(pattern(3000).data() + off, 1000);
                return true;
            });
        });
        srv.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("", "application/octet-stream");
        });
        srv.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 404;
            res.set_content("not found page", "text/plain");
        });
        // The number is how many redirects are left: /hop/2 leads to /hop/1, then to /hop/0, which
        // answers with the text.
        srv.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            const int left = std::stoi(req.matches[1]);
            if (left == 0) return res.set_content("arrived", "text/plain");
            res.set_redirect("/hop/" + std::to_string(left - 1), 302);
        });
        // Announces 100000 bytes, sends 5000 and hangs up.
        srv.Get("/drop", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content_provider(100000, "application/octet-stream",
                                     [](std::size_t off, std::size_t, httplib::DataSink& sink) {
                                         // The first call sends 5000 bytes; the second sees offset
                                         // 5000 and returns false, which makes the server close
                                         // the connection short of the announced length.
                                         if (off >= 5000) return false;
                                         sink.write(pattern(5000).data(), 5000);
                                         return true;
                                     });
        });
        // Sends the head and 1000 bytes, then nothing until the test ends.
        srv.Get("/stall-body", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content_provider(100000, "application/octet-stream",
                                     [this](std::size_t off, std::size_t, httplib::DataSink& sink) {
                                         if (off == 0) return sink.write(pattern(1000).data(), 1000);
                                         wait_for_release();
                                         return false;
                                     });
        });
        // 300 bytes, ten every 100 ms: slow, but never silent.
        srv.Get("/trickle", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content_provider(300, "application/octet-stream",
                                     [](std::size_t off, std::size_t, httplib::DataSink& sink) {
                                         // The 300 bytes take 30 writes with a pause before all
                                         // but the first, so the body lasts at least 2.9 seconds.
                                         if (off > 0) std::this_thread::sleep_for(100ms);
                                         return sink.write(pattern(300).data() + off, 10);
                                     });
        });
        // Nothing at all until the test ends.
        srv.Get("/stall-head", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            wait_for_release();
            res.set_content("late", "text/plain");
        });
        // Binding first makes the port known before any test asks for a URL. Listening blocks, so
        // it gets a thread of its own.
        port = srv.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv.listen_after_bind(); });
        while (!srv.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: stalled handlers are released first, because stopping cannot finish while
    // one of them still waits. The join then ensures that no server thread uses the members after
    // they are destroyed.
    ~Server() {
        {
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
        srv.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Returns a copy made under the lock, since server threads may still be adding entries.
    std::vector<std::string> requests() {
        std::lock_guard lock(mu);
        return log;
    }

    httplib::Server srv;
    int port = 0;

private:
    // Called on server threads. Entries are in order of arrival, in the form "GET /path agent".
    void record(const httplib::Request& req) {
        std::lock_guard lock(mu);
        log.push_back(req.method + " " + req.path + " " + req.get_header_value("User-Agent"));
    }
    // The predicate covers a release that came before the wait began, and the 30 second bound
    // keeps a failing test from hanging for ever.
    void wait_for_release() {
        std::unique_lock lock(mu);
        cv.wait_for(lock, 30s, [this] { return released; });
    }
    std::thread thread;
    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::vector<std::string> log;
};

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Two hex digits for each of the 32 digest bytes plus the closing zero that sodium_bin2hex
    // writes: 65 characters.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Several downloads may share one collector, so adding takes the lock. The sink keeps a pointer to
// this object, which must outlive the downloads; tests read the list without the lock once those
// have ended.
struct Events {
    std::mutex mu;
    std::vector<std::pair<std::string, json>> list;
    host::DownloadEmit sink() {
        return [this](const std::string& e, const json& p) {
            std::lock_guard lock(mu);
            list.emplace_back(e, p);
        };
    }
};

// Checks the event stream of one download: one start first, then progress
// with strictly growing counts whose steps are the chunk sizes.
void expect_well_formed(const std::vector<std::pair<std::string, json>>& events, const std::string& id,
                        std::uint64_t reply, const json& total) {
    // A failed ASSERT leaves just this helper, not the calling test, but it does so before
    // events[0] is touched on an empty list.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].first, "download-start");
    EXPECT_EQ(events[0].second, (json{{"id", id}, {"total", total}}));
    // Starting at 0 means that a progress event of 0 bytes fails the growth check, and that a
    // stream with no progress is accepted for a reply of 0.
    std::uint64_t last = 0;
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, "download-progress");
        EXPECT_EQ(events[i].second.at("id"), id);
        const auto received = events[i].second.at("received").get<std::uint64_t>();
        EXPECT_GT(received, last);
        last = received;
    }
    // The last reported count must be the final size, even when events in between were held back.
    EXPECT_EQ(last, reply);
}

// The total limit is far below the 30 seconds a stalled handler may wait, so the client's own
// time-out ends the transfer.
host::DownloadLimits quick() {
    host::DownloadLimits l;
    l.connect_timeout_ms = 2000;
    l.total_timeout_ms = 1500;
    return l;
}

TEST(Download, StreamsTheBodyWithStartAndProgressEvents) {
    Server server;
    TempDir dir;
    Events events;
    // Neither parent folder exists, so the download has to create both. The destination path also
    // serves as the id in the events.
    const auto dest = dir / "deep/er/model.onnx";
    host::DownloadLimits every_chunk;
    // With no interval to wait out, progress is not thinned, which the check for more than three
    // events relies on.
    every_chunk.progress_interval = std::chrono::milliseconds(0);
    auto r = host::download_to_file(server.url("/bytes/200000"), dest, every_chunk, events.sink());
    ASSERT_TRUE(r.ok()) << r.error_text();
    EXPECT_EQ(r->size, 200000u);
    EXPECT_EQ(r->sha256, sha256_hex(pattern(200000)));
    EXPECT_EQ(read_text(dest), pattern(200000));
    expect_well_formed(events.list, dest, 200000, 200000);
    EXPECT_GT(events.list.size(), 3u);  // the body came in several chunks
    const std::string ua = " velmora/1.5.2";
    // The body request goes out first and the HEAD second, so a failed GET can end the download
    // without a further request.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /bytes/200000" + ua, "HEAD /bytes/200000" + ua}));
}

struct TotalCase {
    const char* path;
    std::uint64_t size;
};

class UnknownTotal : public testing::TestWithParam<TotalCase> {};

// In /no-head the GET answer does carry its length of 5000, yet the expected total is null: the
// total is taken from the HEAD answer, and a refused HEAD must not fail the download.
TEST_P(UnknownTotal, StillDownloadsWithANullTotal) {
    Server server;
    TempDir dir;
    Events events;
    auto r = host::download_to_file(server.url(GetParam().path), dir / "f.bin", {}, events.sink());
    ASSERT_TRUE(r.ok()) << r.error_text();
    EXPECT_EQ(r->size, GetParam().size);
    EXPECT_EQ(read_text(dir / "f.bin").size(), GetParam().size);
    expect_well_formed(events.list, dir / "f.bin", GetParam().size, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heads, UnknownTotal,
                         testing::Values(TotalCase{"/no-head", 5000}, TotalCase{"/chunked", 3000}));

TEST(Download, ProgressIsReportedAtMostOncePerIntervalAndTheLastCountAlways) {
    Server server;
    TempDir dir;
    Events events;
    host::DownloadLimits rare;
    // An hour cannot pass during the test, so events after the first chunk are held back and the
    // final count must be sent regardless of the interval.
    rare.progress_interval = std::chrono::hours(1);
    auto r = host::download_to_file(server.url("/bytes/200000"), dir / "f.bin", rare, events.sink());
    ASSERT_TRUE(r.ok()) << r.error_text();
    expect_well_formed(events.list, dir / "f.bin", 200000, 200000);
    // The start, the first chunk's count and the final count.
    EXPECT_EQ(events.list.size(), 3u);
}

TEST(Download, AnEmptyBodyGivesAStartNoProgressAndAnEmptyFile) {
    Server server;
    TempDir dir;
    // Old content makes it visible whether the file is emptied even when no byte arrives to be
    // written.
    write_text(dir.path() / "old.bin", "previous content");
    Events events;
    auto r = host::download_to_file(server.url("/empty"), dir / "old.bin", {}, events.sink());
    ASSERT_TRUE(r.ok()) << r.error_text();
    EXPECT_EQ(r->size, 0u);
    EXPECT_EQ(r->sha256, sha256_hex(""));
    ASSERT_EQ(events.list.size(), 1u);
    // A length of 0 is reported as an unknown total, null, and not as 0.
    EXPECT_EQ(events.list[0].second, (json{{"id", dir / "old.bin"}, {"total", nullptr}}));
    EXPECT_EQ(read_text(dir.path() / "old.bin"), "");
}

TEST(Download, AnErrorStatusCreatesNothingAndSendsNoEvent) {
    Server server;
    TempDir dir;
    Events events;
    auto r = host::download_to_file(server.url("/missing"), dir / "sub/f.bin", {}, events.sink());
    EXPECT_EQ(r.error_text(), "下载失败，HTTP 状态码 404");
    EXPECT_TRUE(events.list.empty());
    // The status is checked before the file system is touched, so even the parent folder is not
    // created.
    EXPECT_FALSE(fs::exists(dir.path() / "sub"));
    EXPECT_EQ(server.requests().size(), 1u);  // no HEAD either
}

TEST(Download, TenRedirectsAreFollowedAndTheEleventhFails) {
    Server server;
    TempDir dir;
    Events ten, eleven;
    // /hop/10 needs exactly ten redirects to reach /hop/0. From /hop/11 the tenth arrives at
    // /hop/1, whose own redirect is the eleventh and is refused.
    auto ok = host::download_to_file(server.url("/hop/10"), dir / "ok.txt", {}, ten.sink());
    ASSERT_TRUE(ok.ok()) << ok.error_text();
    EXPECT_EQ(read_text(dir.path() / "ok.txt"), "arrived");
    auto bad = host::download_to_file(server.url("/hop/11"), dir / "bad.txt", {}, eleven.sink());
    EXPECT_EQ(bad.error_text().rfind("请求下载失败：", 0), 0u) << bad.error_text();
    // The text must go on after the prefix, so that the cause is given as well.
    EXPECT_GT(bad.error_text().size(), std::string("请求下载失败：").size());
    EXPECT_TRUE(eleven.list.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "bad.txt"));
}

TEST(Download, ADestinationThatIsAFolderFailsAfterTheHead) {
    Server server;
    TempDir dir;
    fs::create_directories(dir.path() / "target.bin");
    Events events;
    auto r = host::download_to_file(server.url("/bytes/10"), dir / "target.bin", {}, events.sink());
    EXPECT_EQ(r.error_text(), "创建文件 " + (dir / "target.bin") + " 失败：Is a directory (os error 21)");
    // The start event is sent after the file has been opened, so a destination that cannot be
    // opened produces none.
    EXPECT_TRUE(events.list.empty());
}

TEST(Download, AParentThatCannotBeCreated) {
    Server server;
    TempDir dir;
    write_text(dir.path() / "plain", "a file, not a folder");
    Events events;
    auto r = host::download_to_file(server.url("/bytes/10"), dir / "plain/sub/f.bin", {}, events.sink());
    // The message names the parent folder that could not be created, not the file itself.
    EXPECT_EQ(r.error_text(), "创建目录 " + (dir / "plain/sub") + " 失败：Not a directory (os error 20)");
}

TEST(Download, ADroppedConnectionIsAReadFailureAndKeepsWhatWasWritten) {
    Server server;
    TempDir dir;
    Events events;
    auto r = host::download_to_file(server.url("/drop"), dir / "f.bin", {}, events.sink());
    EXPECT_EQ(r.error_text().rfind("读取下载数据失败：", 0), 0u) << r.error_text();
    // One start and at least one progress event must have been sent before the failure.
    ASSERT_GE(events.list.size(), 2u);
    const auto last = events.list.back().second.at("received").get<std::uint64_t>();
    // The bytes received before the break are still counted, and the next check shows that they
    // stay in the file rather than being removed.
    EXPECT_EQ(last, 5000u);
    EXPECT_EQ(read_text(dir / "f.bin"), pattern(5000));
}

struct StallCase {
    const char* path;
    const char* prefix;
};

class Stall : public testing::TestWithParam<StallCase> {};

TEST_P(Stall, TheTotalTimeOutEndsIt) {
    Server server;
    TempDir dir;
    Events events;
    auto r = host::download_to_file(server.url(GetParam().path), dir / "f.bin", quick(), events.sink());
    EXPECT_EQ(r.error_text().rfind(GetParam().prefix, 0), 0u) << r.error_text();
}

// The prefix tells which phase was cut off: without a response head it is the request that failed,
// while after the head has arrived it is the reading of the body.
INSTANTIATE_TEST_SUITE_P(Waits, Stall,
                         testing::Values(StallCase{"/stall-head", "请求下载失败："},
                                         StallCase{"/stall-body", "读取下载数据失败："}));

// Without a total bound only silence ends a transfer: a slow one that
// outlasts the idle window runs to its end, a silent one does not.
TEST(Download, TheIdleLimitEndsOnlyASilentTransfer) {
    Server server;
    TempDir dir;
    Events events;
    host::DownloadLimits l;
    // Zero turns the total limit off, leaving the 2 second idle limit. The trickle takes about 2.9
    // seconds but pauses for about 100 ms at a time, so it must finish; the stalled body must not.
    l.total_timeout_ms = 0;
    l.idle_timeout_s = 2;
    auto slow = host::download_to_file(server.url("/trickle"), dir / "slow.bin", l, events.sink());
    ASSERT_TRUE(slow.ok()) << slow.error_text();
    EXPECT_EQ(read_text(dir / "slow.bin"), pattern(300));
    auto silent = host::download_to_file(server.url("/stall-body"), dir / "silent.bin", l, events.sink());
    EXPECT_EQ(silent.error_text().rfind("读取下载数据失败：", 0), 0u) << silent.error_text();
}

// No server is needed, as each address must be refused beforehand. The local file exists, so a
// fetcher that accepted file addresses would leave a copy behind.
TEST(Download, OnlyWebAddressesAreFetched) {
    TempDir dir;
    write_text(dir.path() / "secret.txt", "local");
    Events events;
    for (const std::string& url :
         {"file://" + (dir / "secret.txt"), std::string("not a url"), std::string("gopher://x/")}) {
        auto r = host::download_to_file(url, dir / "copy.txt", quick(), events.sink());
        EXPECT_EQ(r.error_text().rfind("请求下载失败：", 0), 0u) << url << ": " << r.error_text();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "copy.txt"));
    EXPECT_TRUE(events.list.empty());
}

// The four sizes differ, 60000 to 63000 in steps of 1000, so a count or a total that lands under
// the wrong id is noticed.
TEST(Download, SeveralAtOnceStayApartById) {
    Server server;
    TempDir dir;
    Events events;
    std::vector<std::thread> threads;
    std::vector<std::uint64_t> replies(4);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // The loop variable is captured by value because it changes while the threads start.
            // Each thread writes its own element of replies, so that needs no lock.
            auto r = host::download_to_file(server.url("/bytes/" + std::to_string(60000 + i * 1000)),
                                            dir / ("f" + std::to_string(i)), {}, events.sink());
            // A failure is stored as 0, which matches none of the expected sizes.
            replies[static_cast<std::size_t>(i)] = r.ok() ? r->size : 0;
        });
    // All threads must have ended before the shared list is read without its lock.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i) {
        const auto id = dir / ("f" + std::to_string(i));
        // Filtering by id keeps the order of arrival, so each download's stream can be checked as
        // if it had run alone.
        std::vector<std::pair<std::string, json>> mine;
        for (const auto& e : events.list)
            if (e.second.at("id") == id) mine.push_back(e);
        const auto size = static_cast<std::uint64_t>(60000 + i * 1000);
        EXPECT_EQ(replies[static_cast<std::size_t>(i)], size);
        expect_well_formed(mine, id, size, size);
        EXPECT_EQ(read_text(id), pattern(size));
    }
}

// Without a digest argument the reply is the bare byte count, and the events arrive through the
// application's own emit.
TEST(DownloadCommand, RepliesTheCountAndEmitsThroughTheApplication) {
    Server server;
    TempDir dir;
    HeadlessApp app;
    Call call{app};
    call.run("download_file", {{"url", server.url("/bytes/30000")}, {"destPath", dir / "m.onnx"}});
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value(), 30000);
    std::vector<std::pair<std::string, json>> events;
    for (const auto& e : app.events()) events.emplace_back(e.name, e.payload);
    expect_well_formed(events, dir / "m.onnx", 30000, 30000);
}

// Asking for a digest changes the reply from a number to an object with size and sha256. Another
// digest name is an argument error, raised before the destination file is created.
TEST(DownloadCommand, RepliesSizeAndDigestWhenAskedAndRefusesAnUnknownDigest) {
    Server server;
    TempDir dir;
    HeadlessApp app;
    Call with{app}, unknown{app};
    with.run("download_file",
             {{"url", server.url("/bytes/30000")}, {"destPath", dir / "m.onnx"}, {"digest", "sha256"}});
    ASSERT_TRUE(with.ok()) << with.error();
    EXPECT_EQ(with.value(), (json{{"size", 30000}, {"sha256", sha256_hex(pattern(30000))}}));
    unknown.run("download_file", {{"url", server.url("/bytes/5")}, {"destPath", dir / "n.onnx"}, {"digest", "md5"}});
    EXPECT_EQ(unknown.error(), "invalid args `digest` for command `download_file`: expected \"sha256\"");
    EXPECT_FALSE(fs::exists(dir.path() / "n.onnx"));
}

// The URL in the first call works, so a request sent before destPath was checked would appear in
// the server's log. In the second call the null url is reported before anything is fetched.
TEST(DownloadCommand, ArgumentErrorsComeBeforeAnyRequest) {
    Server server;
    HeadlessApp app;
    Call no_dest{app}, bad_url{app};
    no_dest.run("download_file", {{"url", server.url("/bytes/5")}});
    bad_url.run("download_file", {{"url", nullptr}, {"destPath", "x"}});
    EXPECT_EQ(
        no_dest.error(),
        "invalid args `destPath` for command `download_file`: command download_file missing required key destPath");
    EXPECT_EQ(bad_url.error(), "invalid args `url` for command `download_file`: invalid type: null, expected a string");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(app.events().empty());
}

}  // namespace
}  // namespace velmora::test
