// The GTK desktop services against the real thing: run under a private X
// server and a private session bus (xvfb-run -a dbus-run-session).
#include <gtk/gtk.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>

#include "framework/gtk/gtk_app.h"
#include "framework/text.h"
#include "test_support.h"

namespace velmora::test {
namespace {

// Ends a wait on the main loop that would otherwise hang the test run; a
// passing test never reaches it.
class HangGuard {
public:
    // The timer keeps the address of expired_ and writes through it, so the object must stay where
    // it is; that is why copying is deleted. Its firing also wakes a blocked main loop, which lets
    // the waiting code look at expired().
    HangGuard()
        : source_(g_timeout_add_seconds(
              60,
              +[](gpointer flag) -> gboolean {
                  *static_cast<bool*>(flag) = true;
                  return G_SOURCE_REMOVE;
              },
              &expired_)) {}
    ~HangGuard() {
        // A timer that fired has already removed itself by returning G_SOURCE_REMOVE, and removing
        // its id again would make GLib complain.
        if (!expired_) g_source_remove(source_);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    bool expired() const { return expired_; }

private:
    bool expired_ = false;
    guint source_;
};

// Runs one command through the real dispatcher (or, for "plugin:NAME|CMD",
// the application's plug-in) on the application's own runtime, turning the
// main loop until it replies.
fw::InvokeReply call(fw::gtk::GtkApp& app, const std::string& command, json args = json::object()) {
    struct Slot {
        std::mutex mu;
        std::optional<fw::InvokeReply> reply;
    };
    // Shared with the resolver because a worker may still answer after this function has given up,
    // when a plain local would be gone.
    auto slot = std::make_shared<Slot>();
    fw::InvokeRequest req;
    req.command = command;
    req.args = std::move(args);
    fw::Resolver resolver([slot](fw::InvokeReply r) {
        {
            std::lock_guard lock(slot->mu);
            slot->reply = std::move(r);
        }
        // The reply may come from a worker: wake the loop below.
        g_main_context_wakeup(nullptr);
    });
    if (command.rfind("plugin:", 0) == 0) {
        // For "plugin:clipboard|read_text" the bar is at 16, so the name is the 9 characters from
        // 7, "clipboard", and the command is what follows the bar.
        const auto bar = command.find('|');
        fw::Plugin* plugin = app.plugin(command.substr(7, bar - 7));
        if (!plugin) return fw::InvokeReply::failure("no plug-in for " + command);
        plugin->handle(app, command.substr(bar + 1), std::move(req), resolver);
    } else {
        host::invoke_handler(app, std::move(req), resolver);
    }
    HangGuard guard;
    for (;;) {
        {
            std::lock_guard lock(slot->mu);
            // Checked before the loop blocks, since a command may have replied before its handler
            // returned.
            if (slot->reply) return *slot->reply;
        }
        if (guard.expired()) return fw::InvokeReply::failure("no reply: the test hung");
        // Blocks until there is something to do. A wakeup sent just before this point is not lost:
        // GLib then makes the next iteration return without blocking.
        g_main_context_iteration(nullptr, TRUE);
    }
}

fw::gtk::GtkApp& the_app() {
    // Built on first use and shared by the tests that follow, which puts its construction after
    // main has set up GTK.
    static fw::gtk::GtkApp app(fw::AppContext{}, {}, nullptr, nullptr);
    return app;
}

// A child process the test started, ended by its id.
class Child {
public:
    // Takes argv by value because the spawn call wants writable char pointers; the strings have to
    // live until it returns. The list must end in a null pointer.
    Child(std::vector<std::string> argv, bool read_stdout = false) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        GError* err = nullptr;
        gint out = -1;
        // DO_NOT_REAP_CHILD leaves the exit status for waitpid in the destructor. Were the child
        // reaped earlier, its id could pass to another process before the kill. Its stdout is
        // either piped here or thrown away.
        ok_ = g_spawn_async_with_pipes(
            nullptr, args.data(), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                     (read_stdout ? 0 : G_SPAWN_STDOUT_TO_DEV_NULL) | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &pid_, nullptr, read_stdout ? &out : nullptr, nullptr, &err);
        if (err) g_error_free(err);
        // The stream takes over the descriptor, so closing it in the destructor closes the pipe
        // too.
        if (read_stdout && ok_) out_ = fdopen(out, "r");
    }
    ~Child() {
        if (out_) std::fclose(out_);
        // A child that never started leaves pid_ at 0, and kill with 0 would signal the test's own
        // process group.
        if (!ok_) return;
        ::kill(pid_, SIGTERM);
        // Waiting after the signal leaves no zombie and makes sure the child is gone before the
        // next test starts its own.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool started() const { return ok_; }
    // Blocks until a line or the end of the output arrives and keeps the newline. Returns an empty
    // string if stdout was not piped or has ended.
    std::string read_line() {
        char buf[256] = {};
        return out_ && std::fgets(buf, sizeof buf, out_) ? std::string(buf) : std::string();
    }

private:
    GPid pid_ = 0;
    bool ok_ = false;
    FILE* out_ = nullptr;
};

// ---- file manager ---------------------------------------------------------------

class PathOverride {
public:
    // PATH is copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    explicit PathOverride(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", path.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// The stand-in appends one line per call: whole once it ends in a newline.
std::string wait_for_text(const fs::path& file) {
    return wait_for_file(file, [](const std::string& text) { return !text.empty() && text.back() == '\n'; })
        .value_or("(nothing came)");
}

class FileManagerService : public testing::Test {
protected:
    void SetUp() override {
        log = dir.path() / "calls.log";
        service = std::make_unique<Child>(std::vector<std::string>{VELMORA_FAKE_FILE_MANAGER, log.string()}, true);
        ASSERT_TRUE(service->started());
        // Waits for the fake service to report itself, so that no test calls it before it is up.
        ASSERT_EQ(service->read_line(), "ready\n");
        // The space in the name makes percent-encoding visible: the log must show photo%201.jpg.
        write_text(dir.path() / "photo 1.jpg", "x");
    }
    void TearDown() override { service.reset(); }
    TempDir dir;
    fs::path log;
    std::unique_ptr<Child> service;
};

TEST_F(FileManagerService, AnExistingItemIsShownSelectedAndAMissingOnesFolderOpened) {
    auto& app = the_app();
    const auto base = "file://" + dir.path().string();
    struct Row {
        std::string file_path;
        std::string logged;
    };
    // A file and a directory that exist are both passed to ShowItems. In the last row neither the
    // file nor its folder "gone" exists, yet the folder's URI still goes to ShowFolders.
    const std::vector<Row> rows = {
        {dir / "photo 1.jpg", "ShowItems " + base + "/photo%201.jpg"},
        {dir.path().string(), "ShowItems " + base},
        {dir / "gone/照片.jpg", "ShowFolders " + base + "/gone"},
    };
    for (const auto& row : rows) {
        // Starts each row with no log, so the comparison below sees only the line from its own
        // call.
        fs::remove(log);
        auto reply = call(app, "open_file_location", {{"filePath", row.file_path}});
        ASSERT_TRUE(reply.ok) << reply.value;
        EXPECT_EQ(reply.value, true);
        // Read without waiting, which relies on the service having written its line by the time
        // the reply arrives.
        EXPECT_EQ(read_text(log), row.logged + "\n") << row.file_path;
    }
}

TEST_F(FileManagerService, FoldersAndTheEmptyPathGoToShowFolders) {
    auto& desktop = the_app().desktop();
    ASSERT_TRUE(desktop.open_folder(dir.path().string()).ok());
    ASSERT_TRUE(desktop.open_folder("").ok());
    // An empty path stands for the home directory. GLib allocates the URI, so it is freed after
    // the comparison.
    gchar* home_uri = g_filename_to_uri(g_get_home_dir(), nullptr, nullptr);
    EXPECT_EQ(read_text(log), "ShowFolders file://" + dir.path().string() + "\nShowFolders " + home_uri + "\n");
    g_free(home_uri);
}

class NoFileManager : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin);
        // Installs a fake xdg-open that appends its arguments as one line to opened.log, so a test
        // can see what it was started with. No file manager service is started by this fixture,
        // which leads the desktop code to this program.
        write_text(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + (dir / "opened.log") + "'\n");
        // A PATH lookup passes over a file without the execute bit.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        write_text(dir.path() / "photo.jpg", "x");
    }
    TempDir dir;
    fs::path bin = dir.path() / "bin";
};

TEST_F(NoFileManager, XdgOpenGetsTheFolder) {
    // The fake's directory comes first, so it is found ahead of an installed xdg-open.
    PathOverride path(bin.string() + ":/usr/bin:/bin");
    auto& desktop = the_app().desktop();
    ASSERT_TRUE(desktop.reveal(dir / "photo.jpg").ok());
    // The folder is expected here, not the photo itself. The script runs as a separate process, so
    // its line may come after reveal has returned.
    EXPECT_EQ(wait_for_text(dir.path() / "opened.log"), dir.path().string() + "\n");
    // Without this, the next wait would be satisfied at once by the line already there.
    fs::remove(dir.path() / "opened.log");
    ASSERT_TRUE(desktop.open_folder(dir / "bin").ok());
    EXPECT_EQ(wait_for_text(dir.path() / "opened.log"), (dir / "bin") + "\n");
}

TEST_F(NoFileManager, NothingToStartFailsWithTheSystemText) {
    // This directory is never created, so no program can be found and starting one fails with the
    // system's "no such file" error, number 2.
    PathOverride path(dir / "empty");
    auto reply = call(the_app(), "open_file_location", {{"filePath", dir / "photo.jpg"}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "打开文件夹失败: No such file or directory (os error 2)");
}

// ---- clipboard --------------------------------------------------------------------

std::vector<std::uint8_t> encode_png(png_uint_32 w, png_uint_32 h, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only works out the size needed. The second call does the
    // writing and sets size to the length really used, to which the vector is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Returns an empty vector on failure and leaves w and h as they were; they are set only once the
// pixels have been read.
std::vector<std::uint8_t> decode_png(const std::vector<std::uint8_t>& bytes, png_uint_32& w, png_uint_32& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
    w = image.width;
    h = image.height;
    return out;
}

// A 2 x 1 BMP, 24 bits: left pixel (10, 20, 30), right (200, 150, 100).
std::string two_pixel_bmp() {
    // The headers take 14 + 40 = 54 bytes, which is the pixel offset stored in the file. The row
    // is 2 * 3 = 6 bytes plus 2 of padding, giving the total of 62.
    const unsigned char bytes[] = {'B',  'M',  62, 0,  0,    0,    0,   0,   0, 0, 54, 0, 0, 0,  // file header
                                   40,   0,    0,  0,  2,    0,    0,   0,   1, 0, 0,  0, 1, 0,
                                   24,   0,    0,  0,  0,    0,    8,   0,   0, 0,  // info header
                                   0x13, 0x0b, 0,  0,  0x13, 0x0b, 0,   0,   0, 0, 0,  0, 0, 0,
                                   0,    0,    30, 20, 10,   100,  150, 200, 0, 0};  // BGR, padded to 4
    // The length is passed explicitly because the data is full of zero bytes, at the first of
    // which a C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class ClipboardImage : public testing::Test {
protected:
    // Puts `file` on the clipboard as `type` with xclip, which keeps serving
    // it until the test ends.
    void offer(const std::string& type, const std::string& content) {
        write_text(dir.path() / "offer", content);
        GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        // GTK answers from its cache of the last owner's targets until it has
        // seen the owner-change event: look only after each one.
        int changes = 0;
        // Connected before xclip starts, so its taking over of the clipboard cannot be missed. The
        // handler only counts; the looking is done in the loop below.
        const gulong handler = g_signal_connect(
            cb, "owner-change", G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer n) { ++*static_cast<int*>(n); }),
            &changes);
        owner = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", dir / "offer"});
        ASSERT_TRUE(owner->started());
        HangGuard guard;
        bool offered = false;
        for (int seen = 0; !offered && !guard.expired();) {
            g_main_context_iteration(nullptr, TRUE);
            // The loop also wakes for unrelated events, and asking then could return the stale
            // list.
            if (changes == seen) continue;
            // Noted before the query, because gtk_clipboard_wait_for_targets runs the main loop
            // itself. A change that arrives during the query then still leads to another look.
            seen = changes;
            GdkAtom* targets = nullptr;
            gint n = 0;
            if (gtk_clipboard_wait_for_targets(cb, &targets, &n)) {
                for (gint t = 0; t < n; ++t) {
                    gchar* name = gdk_atom_name(targets[t]);
                    // An owner may list several targets, so one match anywhere is enough. The name
                    // is a fresh string to be freed, as is the array, but the atoms are not.
                    offered = offered || type == name;
                    g_free(name);
                }
                g_free(targets);
            }
        }
        g_signal_handler_disconnect(cb, handler);
        if (!offered) FAIL() << "xclip never offered " << type;
    }
    // Ends xclip, and with it its hold on the clipboard, so the next test does not begin with this
    // one's offer still served.
    void TearDown() override { owner.reset(); }

    // A failed reply is reported and gives no pixels, instead of throwing at the missing "bytes"
    // field, so the caller's comparison fails cleanly.
    std::vector<std::uint8_t> read_png(png_uint_32& w, png_uint_32& h) {
        auto reply = call(the_app(), "read_clipboard_image");
        EXPECT_TRUE(reply.ok) << reply.value;
        if (!reply.ok) return {};
        EXPECT_EQ(reply.value.at("mime"), "image/png");
        std::vector<std::uint8_t> png;
        for (const auto& b : reply.value.at("bytes")) png.push_back(b.get<std::uint8_t>());
        return decode_png(png, w, h);
    }

    TempDir dir;
    std::unique_ptr<Child> owner;
};

TEST_F(ClipboardImage, TextOnlyIsNoImage) {
    offer("UTF8_STRING", "just words");
    auto reply = call(the_app(), "read_clipboard_image");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "剪贴板里没有图片");
}

TEST_F(ClipboardImage, APngComesBackWithTheSamePixels) {
    std::vector<std::uint8_t> rgba;
    // The values fall from 255 to 255 - 23 * 7 = 94 without repeating. Each pixel's alpha is below
    // 255, so alpha lost on the way would show.
    for (int i = 0; i < 3 * 2 * 4; ++i) rgba.push_back(static_cast<std::uint8_t>(255 - i * 7));
    const auto png = encode_png(3, 2, rgba);
    offer("image/png", std::string(png.begin(), png.end()));
    png_uint_32 w = 0, h = 0;
    EXPECT_EQ(read_png(w, h), rgba);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
}

TEST_F(ClipboardImage, OnePixelRoundTrips) {
    // A low alpha reveals premultiplied colour: 12 * 78 / 255 rounds to 4, and turning that back
    // gives 13 instead of 12.
    const std::vector<std::uint8_t> rgba = {12, 34, 56, 78};
    const auto png = encode_png(1, 1, rgba);
    offer("image/png", std::string(png.begin(), png.end()));
    png_uint_32 w = 0, h = 0;
    EXPECT_EQ(read_png(w, h), rgba);
    EXPECT_EQ(w, 1u);
}

TEST_F(ClipboardImage, ABitmapOnlyOfferIsDecodedWithOpaqueAlpha) {
    offer("image/bmp", two_pixel_bmp());
    png_uint_32 w = 0, h = 0;
    // The file has no alpha channel, so 255 is filled in for both pixels. It also stores blue
    // first, so a missed swap would give 30, 20, 10.
    EXPECT_EQ(read_png(w, h), (std::vector<std::uint8_t>{10, 20, 30, 255, 200, 150, 100, 255}));
    EXPECT_EQ(w, 2u);
}

// Terminals and xclip offer only the X11 text targets; browsers only text/plain.
class ClipboardText : public ClipboardImage, public testing::WithParamInterface<const char*> {};

TEST_P(ClipboardText, TextInAnyTextTargetIsRead) {
    // Offers the text under one target at a time, so each has to work without the others. The
    // Chinese characters show that the bytes are read as UTF-8, also for plain text/plain, which
    // names no charset.
    offer(GetParam(), "120.153576,30.287459 经纬");
    auto reply = call(the_app(), "plugin:clipboard|read_text");
    ASSERT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(reply.value, "120.153576,30.287459 经纬");
}

INSTANTIATE_TEST_SUITE_P(Targets, ClipboardText,
                         testing::Values("UTF8_STRING", "text/plain;charset=utf-8", "text/plain"));

TEST_F(ClipboardImage, LatinOneStringIsReadAsUtf8) {
    // The byte e9 is é in Latin-1 but not valid UTF-8 by itself, so passing it through unchanged
    // would not do: the reply has to hold the two bytes c3 a9.
    offer("STRING", "caf\xe9");
    auto reply = call(the_app(), "plugin:clipboard|read_text");
    ASSERT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(reply.value, "caf\u00e9");
}

TEST_F(ClipboardImage, AnImageOnlyClipboardHasNoText) {
    const std::vector<std::uint8_t> rgba = {1, 2, 3, 4};
    const auto png = encode_png(1, 1, rgba);
    offer("image/png", std::string(png.begin(), png.end()));
    auto reply = call(the_app(), "plugin:clipboard|read_text");
    ASSERT_TRUE(reply.ok) << reply.value;
    // Missing text is a successful reply with null, whereas a missing image is a failure with a
    // message.
    EXPECT_TRUE(reply.value.is_null());
}

}  // namespace
}  // namespace velmora::test

// GTK has to be initialised before a test touches the clipboard, hence a main of its own.
// GoogleTest goes first and takes its own flags out of argv.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The check variant returns false when there is no display instead of ending the process,
    // which leaves room for the hint. Returning 1 makes the run count as failed, not as passed
    // with no tests.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run -a dbus-run-session\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
