// The permission set, the bridge's check in front of the plug-ins, and the
// plug-ins that need no window: file system, HTTP, path, dialog, shell,
// event, app and fonts. Everything goes through the real bridge where the
// check matters.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <thread>

#include "../../config/app_config.h"
#include "../../config/permissions.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "framework/plugins/fs_scope.h"
#include "framework/plugins/plugins.h"
#include "framework/plugins/posix_path.h"
#include "framework/plugins/url_scope.h"
#include "framework/text.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;
namespace pp = fw::plugins::posix_path;

/// A headless app with the real permission set and the real plug-ins, behind
/// the real bridge.
struct App {
    // The member order matters: bridge uses app, and app works on folders in tmp, so destruction
    // in reverse order takes down each user before what it uses.
    TempDir tmp;
    HeadlessApp app;
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};

    explicit App(const config::UrlScopeOrigins& origins = config::url_scope_origins()) {
        auto& ctx = app.mutable_context();
        ctx.settings = config::app_settings();
        // The permissions are built from the caller's origins, so an HTTP test can allow its own
        // loopback server while the default keeps the configured hosts.
        ctx.permissions = config::permission_set(origins);
        auto& p = app.mutable_paths();
        p.desktop_dir = tmp / "home/Desktop";
        p.app_data_dir = tmp / "home/.local/share/com.velmora.desk";
        p.home_dir = tmp / "home";
        p.temp_dir = tmp / "tmp";
        // "outside" is a sibling of home and lies in neither the desktop nor the application data
        // folder, which makes it the place for paths the scope must refuse.
        for (const auto& d : {*p.desktop_dir, *p.app_data_dir, tmp / "outside", *p.temp_dir}) fs::create_directories(d);
        // The factories share one signature, so their addresses can sit in one list and each
        // plug-in is made and handed to the application in turn.
        for (auto* make :
             {&fw::plugins::make_dialog_plugin, &fw::plugins::make_fs_plugin, &fw::plugins::make_http_plugin,
              &fw::plugins::make_shell_plugin, &fw::plugins::make_updater_plugin})
            app.add_plugin(make());
        for (auto& b : fw::plugins::make_builtin_plugins()) app.add_plugin(std::move(b));
        // Initialisation starts only after the paths, permissions and every plug-in are in place.
        // EXPECT is used because GoogleTest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        for (const char* name : {"dialog", "fs", "http", "shell", "updater", "path", "event", "window", "app", "fonts"})
            EXPECT_TRUE(app.plugin(name)->initialize(app).ok()) << name;
    }

    // The parts are joined as plain text, so "..", links and doubled slashes reach the plug-in
    // exactly as the test wrote them.
    std::string desktop(const std::string& rel) const { return *app.paths().desktop_dir + "/" + rel; }
    std::string outside(const std::string& rel) const { return tmp / ("outside/" + rel); }

    /// Sends one request; nullopt when the bridge dropped it.
    std::optional<fw::SchemeReply> send(const std::string& command, const json& args,
                                        const std::string& window = "main", bool local = true,
                                        const std::string& key = "k3y") {
        // Plug-in commands contain ":" and "|", so the name is percent-encoded before it becomes a
        // URI path.
        fw::RawIpcRequest r;
        r.uri_path = "/" + fw::percent_encode(command);
        // The last header tells the bridge that byte results may come back raw; call() recognises
        // them by their content type.
        r.headers = {{"velmora-invoke-key", key}, {"content-type", "application/json"}, {"velmora-accept-bytes", "1"}};
        const auto text = args.dump();
        r.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(text.begin(), text.end()));
        r.window_label = window;
        r.local = local;
        // The callback stores into this local variable, so the helper depends on the reply
        // arriving before handle() returns. A reply that came later would write to a variable that
        // no longer exists.
        std::optional<fw::SchemeReply> out;
        if (!bridge.handle(std::move(r), [&out](fw::SchemeReply reply) { out = std::move(reply); }))
            return std::nullopt;
        return out;
    }

    /// The reply's JSON value, or the error text as {"error": text}.
    json call(const std::string& command, const json& args = json::object()) {
        auto r = send(command, args);
        // A dropped request gets an object of its own, so it cannot be mistaken for a null result
        // or for an error text.
        if (!r) return {{"dropped", true}};
        if (r->content_type != "application/json") return {{"bytes", reply_body(*r)}};
        auto v = json::parse(reply_body(*r));
        // The status header, not the body, separates success from failure. A command without a
        // result gives JSON null, which tests compare with json().
        return reply_header(*r, "Velmora-Status") == "ok" ? v : json{{"error", v}};
    }

    // Opens the whole file system to the fs plug-in through the same interface the set-up step
    // uses. It returns void because the ASSERT macros need that; a failure here ends only this
    // helper, and the calling test goes on.
    void widen() {
        auto* scope = dynamic_cast<fw::plugins::FsScopeControl*>(app.plugin("fs"));
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(scope->allow_directory("/", true).ok());
    }
};

// Builds the same shape that App::call gives a failed command, so replies and expectations compare
// directly.
json err(const std::string& text) { return {{"error", text}}; }

// ---- the permission set -------------------------------------------------------

TEST(PermissionSet, HoldsTheResolvedTableForWindowMainOnly) {
    const auto set = config::permission_set(config::url_scope_origins());
    std::map<std::string, int> per_plugin;
    std::set<std::string> keys;
    for (const auto& g : set.grants) {
        EXPECT_EQ(g.windows, std::vector<std::string>{"main"}) << g.key;
        EXPECT_TRUE(g.local) << g.key;
        EXPECT_TRUE(g.deny_scope.empty()) << g.key;
        EXPECT_TRUE(keys.insert(g.key).second) << "duplicate " << g.key;
        // The plug-in name lies between the seven characters of "plugin:" and the bar. For
        // "plugin:fs|exists" the bar is at 9, so substr(7, 2) gives "fs".
        const auto bar = g.key.find('|');
        ASSERT_EQ(g.key.rfind("plugin:", 0), 0u);
        per_plugin[g.key.substr(7, bar - 7)]++;
    }
    // The product's table, plus the font list and the encoder, thumbnailer, decoder (with its slice reads and core
    // count), data check, photo facts, region means, compositing and its kept files' read, write and release, and
    // clipboard text standing in for the web
    // view's, and the native inference runtime standing in for its WebAssembly one.
    const std::map<std::string, int> expected = {
        {"app", 7},     {"dialog", 5},  {"event", 4},     {"fs", 24},      {"http", 5},      {"image", 5},
        {"menu", 22},   {"path", 8},    {"resources", 1}, {"shell", 1},    {"tray", 11},     {"updater", 4},
        {"webview", 4}, {"window", 32}, {"fonts", 1},     {"encoder", 13}, {"clipboard", 1}, {"inference", 5}};
    EXPECT_EQ(per_plugin, expected);
    // The per-plug-in counts above add up to this total, so a new grant needs both numbers
    // changed.
    EXPECT_EQ(keys.size(), 153u);
    // These are the fonts, encoder, clipboard and inference grants: 1 + 13 + 1 + 5 = 20. The other
    // 133 belong to the product's table. The first two positions are checked too, so the order of
    // this list is fixed.
    ASSERT_EQ(config::platform_grants().size(), 20u);
    EXPECT_EQ(config::platform_grants()[0].key, "plugin:fonts|list");
    EXPECT_EQ(config::platform_grants()[1].key, "plugin:encoder|encode");
    // Deliberately absent; the Acl cases use this command as one that must be refused although its
    // plug-in exists.
    EXPECT_FALSE(keys.count("plugin:fs|size"));
    for (const auto* k : {"plugin:window|start_dragging", "plugin:window|toggle_maximize", "plugin:window|set_size",
                          "plugin:fs|read_text_file_lines_next", "plugin:menu|set_as_windows_menu_for_nsapp"})
        EXPECT_TRUE(keys.count(k)) << k;
}

TEST(PermissionSet, UrlScopeRidesOnTheThreeFetchCommandsAndThePathScopeIsGlobal) {
    const config::UrlScopeOrigins o{"https://code.example", "https://raw.example", "https://site.example", "acct"};
    const auto set = config::permission_set(o);
    const std::vector<json> urls = {{{"url", "https://code.example/acct/velmora-update/**"}},
                                    {{"url", "https://raw.example/acct/velmora-update/**"}},
                                    {{"url", "https://site.example/**"}}};
    for (const auto& g : set.grants) {
        const bool scoped =
            g.key == "plugin:http|fetch" || g.key == "plugin:http|fetch_read_body" || g.key == "plugin:http|fetch_send";
        // For the other grants the expected list is empty, so a URL scope attached to the wrong
        // command fails here by name.
        EXPECT_EQ(g.allow_scope, scoped ? urls : std::vector<json>{}) << g.key;
    }
    ASSERT_EQ(set.global_allow.size(), 1u);
    EXPECT_EQ(set.global_allow[0].first, "fs");
    const auto& paths = set.global_allow[0].second;
    // There are 16 entries but only six distinct paths, so the list holds repeats. The set below
    // removes them before the comparison.
    EXPECT_EQ(paths.size(), 16u);
    std::set<std::string> distinct;
    for (const auto& e : paths) distinct.insert(e["path"].get<std::string>());
    EXPECT_EQ(distinct, (std::set<std::string>{"$DESKTOP", "$DESKTOP/*", "$DESKTOP/**", "$APPDATA", "$APPDATA/*",
                                               "$APPDATA/**"}));
}

#ifdef VELMORA_TEST_HOOKS
TEST(PermissionSet, TestBuildsTakeTheScopeOriginFromTheEnvironment) {
    ::setenv("VELMORA_TEST_URL_ORIGIN", "http://127.0.0.1:9", 1);
    // The result is kept before the variable is removed, so a failing check below cannot leave the
    // setting behind for later tests.
    const auto o = config::url_scope_origins();
    ::unsetenv("VELMORA_TEST_URL_ORIGIN");
    EXPECT_EQ(o.site, "http://127.0.0.1:9");
    EXPECT_EQ(o.code, "http://127.0.0.1:9");
    // Asking again after the removal shows that the environment is read on each call and not
    // remembered from the first.
    EXPECT_NE(config::url_scope_origins().site, "http://127.0.0.1:9");
}
#endif

// ---- the bridge's check --------------------------------------------------------

struct AclCase {
    // One request and its expected outcome; window and local describe the sender, which the check
    // judges together with the command.
    std::string name;
    std::string command;
    std::string window;
    bool local;
    /// The refusal text, or "" when the request must get past the check.
    std::string refusal;
};

// GoogleTest finds this function by its argument type and prints the short name, which keeps the
// odd characters of some commands out of the log.
void PrintTo(const AclCase& c, std::ostream* os) { *os << c.name; }

class Acl : public ::testing::TestWithParam<AclCase> {};

TEST_P(Acl, GrantedOrRefusedWithTheExactText) {
    App a;
    const auto& c = GetParam();
    // All cases send the same arguments: path serves the file commands and event the event
    // commands, so a granted request has what it needs to get past the check.
    auto reply = a.send(c.command, json{{"path", a.desktop("x.txt")}, {"event", "e"}}, c.window, c.local);
    ASSERT_TRUE(reply.has_value());
    const auto text = reply_body(*reply);
    if (c.refusal.empty()) {
        // Getting past the check is all that is required. start_dragging, for example, may still
        // fail afterwards because no window exists in this test.
        EXPECT_EQ(text.find("not allowed by ACL"), std::string::npos) << text;
    } else {
        EXPECT_EQ(reply_header(*reply, "Velmora-Status"), "error");
        // The body is parsed before it is compared, so a newline or a quote in the command name
        // counts as the character itself and not as its JSON escape.
        EXPECT_EQ(json::parse(text), json(c.refusal));
    }
}

// Each refusal changes one part of a request: the command, the sending window, the page's origin,
// the letter case or the form of the name. The last case has no "plugin:" prefix and passes even
// from an ungranted window on a remote page, since the check covers plug-in commands alone.
INSTANTIATE_TEST_SUITE_P(
    Bridge, Acl,
    ::testing::Values(
        AclCase{"FsExists", "plugin:fs|exists", "main", true, ""},
        AclCase{"FsSizeIsTheOneFsCommandRefused", "plugin:fs|size", "main", true,
                "Command plugin:fs|size not allowed by ACL"},
        AclCase{"DragFromMain", "plugin:window|start_dragging", "main", true, ""},
        AclCase{"DragFromAnotherWindow", "plugin:window|start_dragging", "other", true,
                "Command plugin:window|start_dragging not allowed by ACL"},
        AclCase{"RemotePage", "plugin:event|emit", "main", false, "Command plugin:event|emit not allowed by ACL"},
        AclCase{"UngrantedWrapperCommand", "plugin:window|maximize", "main", true,
                "Command plugin:window|maximize not allowed by ACL"},
        AclCase{"UnknownPlugin", "plugin:nope|run", "main", true, "Command plugin:nope|run not allowed by ACL"},
        AclCase{"NoBar", "plugin:fs", "main", true, "Command plugin:fs not allowed by ACL"},
        AclCase{"OddCharacters", "plugin:fs|exists\n;rm -rf /\"", "main", true,
                "Command plugin:fs|exists\n;rm -rf /\" not allowed by ACL"},
        AclCase{"CaseMatters", "plugin:FS|exists", "main", true, "Command plugin:FS|exists not allowed by ACL"},
        AclCase{"HostCommandsAreNeverChecked", "get_file_stats", "other", false, ""}),
    [](const auto& info) { return info.param.name; });

TEST(AclBridge, AWrongInvokeKeyReachesNoCommand) {
    App a;
    const auto target = a.desktop("written.txt");
    // The key differs only in the case of its last letter. send() then returns nullopt, so the
    // page gets no reply at all, not even an error.
    EXPECT_FALSE(a.send("plugin:fs|write_text_file", {{"path", target}, {"contents", "x"}}, "main", true, "k3Y"));
    EXPECT_FALSE(a.send("plugin:fs|write_text_file", {{"path", target}, {"contents", "x"}}, "main", true, ""));
    EXPECT_FALSE(fs::exists(target));
    // The same request with the right key succeeds, which proves that the key alone stopped the
    // two before it.
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", target}, {"contents", "x"}}), json());
    EXPECT_TRUE(fs::exists(target));
}

TEST(AclBridge, GrantedCommandsNoPlatformOffersSayNotSupported) {
    App a;
    // These commands are in the permission set, so they pass the check and the plug-in itself
    // answers. An "ACL" text here would mean that a grant was lost.
    for (const auto* cmd :
         {"plugin:tray|new", "plugin:menu|popup", "plugin:image|new", "plugin:resources|close", "plugin:updater|check",
          "plugin:webview|webview_size", "plugin:fs|watch", "plugin:app|bundle_type"})
        EXPECT_EQ(a.call(cmd), err(std::string(cmd) + " is not supported on this platform")) << cmd;
    // The window plug-in needs the GTK application.
    EXPECT_EQ(a.call("plugin:window|minimize"), err("plugin:window|minimize needs a window system"));
}

// ---- file system: the scope --------------------------------------------------------

TEST(FsScope, OutsideTheDesktopAndAppDataNothingIsTouchedUntilTheScopeIsWidened) {
    App a;
    const auto inside = a.desktop("in.txt");
    const auto outside = a.outside("out.txt");
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", inside}, {"contents", "ok"}}), json());
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", outside}, {"contents", "no"}}),
              err("forbidden path: " + outside));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(a.call("plugin:fs|mkdir", {{"path", a.outside("d")}}), err("forbidden path: " + a.outside("d")));
    EXPECT_FALSE(fs::exists(a.outside("d")));
    // A copy has two paths and both are checked. The source is allowed here, so the error has to
    // name the destination.
    EXPECT_EQ(a.call("plugin:fs|copy_file", {{"fromPath", inside}, {"toPath", outside}}),
              err("forbidden path: " + outside));
    EXPECT_FALSE(fs::exists(outside));
    // Even a question about existence is refused outside the scope; a plain false would look like
    // an answer about the disk.
    EXPECT_EQ(a.call("plugin:fs|exists", {{"path", outside}}), err("forbidden path: " + outside));

    // From here on the same outside path is accepted, so the refusals above came from the scope
    // and not from the file system.
    a.widen();
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", outside}, {"contents", "yes"}}), json());
    EXPECT_EQ(read_text(outside), "yes");
    EXPECT_EQ(a.call("plugin:fs|exists", {{"path", "/"}}), json(true));
}

// The path is a function because it depends on the temporary folder, which exists only once the
// test has built its App.
struct HostilePath {
    std::string name;
    std::function<std::string(const App&)> path;
    std::string error_prefix;
};

void PrintTo(const HostilePath& c, std::ostream* os) { *os << c.name; }

class FsHostile : public ::testing::TestWithParam<HostilePath> {};

TEST_P(FsHostile, IsRefusedBeforeAnyFileIsTouched) {
    App a;
    write_text(a.outside("secret.txt"), "secret");
    // The desktop is in scope but this link leads to outside, so a check on the text of the path
    // alone would let "link/secret.txt" through.
    fs::create_symlink(a.outside(""), a.desktop("link"));
    const auto path = GetParam().path(a);
    auto r = a.call("plugin:fs|read_text_file", {{"path", path}});
    ASSERT_TRUE(r.contains("error")) << r;
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix; the
    // rest of the message contains the changing temporary path.
    EXPECT_EQ(r["error"].get<std::string>().rfind(GetParam().error_prefix, 0), 0u) << r;
    // The same path is tried for writing as well. The two checks below cover the existing file and
    // the one that "link/new.txt" would have created.
    auto w = a.call("plugin:fs|write_text_file", {{"path", path}, {"contents", "pwned"}});
    EXPECT_TRUE(w.contains("error")) << w;
    EXPECT_EQ(read_text(a.outside("secret.txt")), "secret");
    EXPECT_FALSE(fs::exists(a.outside("new.txt")));
}

// Each path ends up outside the scope, or is relative, by a different route. For the sibling case,
// "home/Desktop2/../../outside" begins with the text of the desktop folder but resolves to
// "outside". In the NUL case a C function would stop at "outside/secret.txt", while the full text
// ends in a desktop path. The NUL is added as a counted string because a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Fs, FsHostile,
    ::testing::Values(
        HostilePath{"DotDotOutOfTheDesktop", [](const App& a) { return a.desktop("../../outside/secret.txt"); },
                    "forbidden path: "},
        HostilePath{"LinkInsideLeadingOut", [](const App& a) { return a.desktop("link/secret.txt"); },
                    "forbidden path: "},
        HostilePath{"LinkInsideToANewFile", [](const App& a) { return a.desktop("link/new.txt"); }, "forbidden path: "},
        HostilePath{
            "NulByteCutsThePathShort",
            [](const App& a) { return a.outside("secret.txt") + std::string(1, '\0') + "/../" + a.desktop("x"); },
            "forbidden path: "},
        HostilePath{"RelativePath", [](const App&) { return std::string("outside/secret.txt"); },
                    "path must be absolute: "},
        HostilePath{"SiblingWithTheDesktopAsPrefix",
                    [](const App& a) { return *a.app.paths().desktop_dir + "2/../../outside/secret.txt"; },
                    "forbidden path: "}),
    [](const auto& info) { return info.param.name; });

// ---- file system: the operations ------------------------------------------------

TEST(FsOps, TextAndBytesRoundTripWithAppend) {
    App a;
    // The name mixes Chinese characters and a space, so the test also covers UTF-8 in paths and
    // not only in file contents.
    const auto p = a.desktop("照片 notes.txt");
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", p}, {"contents", "水印"}}), json());
    // Without append the second write would replace the text; the read below expects both parts in
    // order.
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", p}, {"contents", "+1"}, {"append", true}}), json());
    EXPECT_EQ(a.call("plugin:fs|read_text_file", {{"path", p}}), json("水印+1"));

    // Bytes travel as the raw request body and come back raw.
    fw::RawIpcRequest r;
    // send() can only post JSON, so this request is built by hand. The ordinary arguments travel
    // percent-encoded in a header, and velmora-bytes-key names the argument that the raw body
    // stands for.
    r.uri_path = "/" + fw::percent_encode("plugin:fs|write_file");
    r.headers = {{"velmora-invoke-key", "k3y"},
                 {"content-type", "application/octet-stream"},
                 {"velmora-bytes-key", "data"},
                 {"velmora-args", fw::percent_encode(json{{"path", a.desktop("b.bin")}}.dump())}};
    // The bytes include 0 and 255, so treating them as a C string or as UTF-8 text would damage
    // them.
    r.body = fw::Bytes::from_vector({0, 255, 7, 0});
    std::optional<fw::SchemeReply> reply;
    ASSERT_TRUE(a.bridge.handle(std::move(r), [&](fw::SchemeReply s) { reply = std::move(s); }));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply_header(*reply, "Velmora-Status"), "ok");
    EXPECT_EQ(a.call("plugin:fs|read_file", {{"path", a.desktop("b.bin")}}),
              (json{{"bytes", std::string("\0\xff\x07\0", 4)}}));
    // Number arrays work too; a value above 255 is refused and writes nothing.
    EXPECT_EQ(a.call("plugin:fs|write_file", {{"path", a.desktop("c.bin")}, {"data", {1, 2}}}), json());
    EXPECT_EQ(read_text(a.desktop("c.bin")), "\x01\x02");
    auto bad = a.call("plugin:fs|write_file", {{"path", a.desktop("d.bin")}, {"data", {1, 256}}});
    EXPECT_EQ(bad["error"].get<std::string>().rfind("invalid args `data` for command `write_file`: ", 0), 0u) << bad;
    EXPECT_FALSE(fs::exists(a.desktop("d.bin")));
}

// Reading /dev/zero used to run out of memory on a worker; the exception was
// swallowed and the page's call never settled.
TEST(FsOps, DevicesAreRefusedWithAClearError) {
    App a;
    // Without this the scope would refuse /dev/zero first and the check for a regular file would
    // never be reached.
    a.widen();
    for (const char* cmd : {"plugin:fs|read_file", "plugin:fs|read_text_file"})
        EXPECT_EQ(a.call(cmd, {{"path", "/dev/zero"}}), err("failed to read /dev/zero: not a regular file")) << cmd;
}

// A plug-in whose handler or task throws still answers each call once.
class ThrowingPlugin final : public fw::Plugin {
public:
    // Using this name lets the granted dialog commands reach the class through the real permission
    // set.
    std::string name() const override { return "dialog"; }
    void handle(fw::AppHandle& app, const std::string& command, fw::InvokeRequest, fw::Resolver r) override {
        // This exception leaves handle() itself, so the bridge's own call into the plug-in has to
        // catch it and answer.
        if (command == "message") throw std::bad_alloc();
        // Here handle() returns normally and the exception comes later, inside the task.
        // reply_guarded is what turns it into an error reply there.
        app.runtime().spawn([r] {
            fw::reply_guarded(r, "plugin:dialog|ask",
                              []() -> fw::CommandResult { throw std::runtime_error("broken"); });
        });
    }
};

TEST(PluginGuard, AThrowingHandlerOrTaskAnswersOnce) {
    HeadlessApp app;
    // The application is put together by hand because App would register the real dialog plug-in
    // under the same name.
    app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
    app.add_plugin(std::make_unique<ThrowingPlugin>());
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};
    for (const auto& [command, expected] : std::vector<std::pair<std::string, std::string>>{
             {"plugin:dialog|message", "plugin:dialog|message failed: out of memory"},
             {"plugin:dialog|ask", "plugin:dialog|ask failed: broken"}}) {
        fw::RawIpcRequest r;
        r.uri_path = "/" + fw::percent_encode(command);
        r.headers = {{"velmora-invoke-key", "k3y"}, {"content-type", "application/json"}};
        r.body = fw::Bytes::from_vector({'{', '}'});
        // Counting the calls catches both a missing answer and a second one; checking only the
        // body would miss a repeated reply.
        int replies = 0;
        std::string body;
        ASSERT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) {
            ++replies;
            body = reply_body(s);
        }));
        EXPECT_EQ(replies, 1) << command;
        EXPECT_EQ(body, json(expected).dump()) << command;
    }
}

TEST(FsOps, FoldersStatRenameCopyRemove) {
    App a;
    EXPECT_EQ(a.call("plugin:fs|mkdir", {{"path", a.desktop("a/b/c")}, {"recursive", true}}), json());
    // Without recursive the missing parent x is not created, and the system's "no such file"
    // error, number 2, comes through.
    auto flat = a.call("plugin:fs|mkdir", {{"path", a.desktop("x/y")}});
    EXPECT_NE(flat["error"].get<std::string>().find("(os error 2)"), std::string::npos) << flat;
    write_text(a.desktop("a/f.txt"), "12345");

    auto st = a.call("plugin:fs|stat", {{"path", a.desktop("a/f.txt")}});
    EXPECT_EQ(st["isFile"], true);
    EXPECT_EQ(st["isDirectory"], false);
    EXPECT_EQ(st["size"], 5);
    // The bound fits milliseconds since 1970. The same moment in seconds would be near 1.7e9 and
    // fail.
    EXPECT_GT(st["mtime"].get<double>(), 1.6e12);
    EXPECT_EQ(a.call("plugin:fs|stat", {{"path", a.desktop("a")}})["isDirectory"], true);

    auto listing = a.call("plugin:fs|read_dir", {{"path", a.desktop("a")}});
    std::map<std::string, bool> dirs;
    // A folder listing has no promised order, so the entries go into a map before they are
    // compared.
    for (const auto& e : listing) dirs[e["name"].get<std::string>()] = e["isDirectory"].get<bool>();
    EXPECT_EQ(dirs, (std::map<std::string, bool>{{"b", true}, {"f.txt", false}}));

    EXPECT_EQ(a.call("plugin:fs|rename", {{"oldPath", a.desktop("a/f.txt")}, {"newPath", a.desktop("g.txt")}}), json());
    EXPECT_EQ(a.call("plugin:fs|copy_file", {{"fromPath", a.desktop("g.txt")}, {"toPath", a.desktop("h.txt")}}),
              json());
    EXPECT_EQ(read_text(a.desktop("h.txt")), "12345");
    EXPECT_EQ(a.call("plugin:fs|exists", {{"path", a.desktop("a/f.txt")}}), json(false));

    // After the rename the folder still holds b, so a plain remove fails with error 39, "directory
    // not empty" on Linux, and leaves it in place for the recursive call.
    auto not_empty = a.call("plugin:fs|remove", {{"path", a.desktop("a")}});
    EXPECT_NE(not_empty["error"].get<std::string>().find("(os error 39)"), std::string::npos) << not_empty;
    EXPECT_EQ(a.call("plugin:fs|remove", {{"path", a.desktop("a")}, {"recursive", true}}), json());
    EXPECT_FALSE(fs::exists(a.desktop("a")));
    auto missing = a.call("plugin:fs|remove", {{"path", a.desktop("a")}});
    EXPECT_NE(missing["error"].get<std::string>().find("(os error 2)"), std::string::npos) << missing;
    // A link inside the scope may be removed even though it leads out of it.
    fs::create_symlink(a.outside(""), a.desktop("out-link"));
    // lstat describes the link itself. Following it would report the folder it leads to.
    EXPECT_EQ(a.call("plugin:fs|lstat", {{"path", a.desktop("out-link")}})["isSymlink"], true);
    EXPECT_EQ(a.call("plugin:fs|remove", {{"path", a.desktop("out-link")}}), json());
    // Only the link was removed; the folder behind it is untouched.
    EXPECT_TRUE(fs::exists(a.outside("")));
}

TEST(FsOps, AppDataIsInScopeAndMissingArgumentsAreNamed) {
    App a;
    // The application data folder is the second place in scope, and it needs no widening.
    const auto p = *a.app.paths().app_data_dir + "/error-log.txt";
    EXPECT_EQ(a.call("plugin:fs|write_text_file", {{"path", p}, {"contents", "log"}}), json());
    EXPECT_EQ(a.call("plugin:fs|read_text_file", {{"path", p}}), json("log"));
    EXPECT_EQ(
        a.call("plugin:fs|read_text_file", json::object()),
        err("invalid args `path` for command `read_text_file`: command read_text_file missing required key path"));
}

// ---- HTTP ----------------------------------------------------------------------

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/velmora/velmora-update/raw/master/update.json",
                   [](const httplib::Request&, httplib::Response& res) {
                       res.set_content(R"({"version":"1.6.0"})", "application/json");
                   });
        // Echoes one request header and the body back, so a test can see what really arrived at
        // the server.
        server.Post("/report", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_header("X-Seen", req.get_header_value("X-Machine"));
            res.set_content("got " + req.body, "text/plain");
        });
        server.Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(origin() + "/velmora/velmora-update/raw/master/update.json");
        });
        server.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
            // This is the same server and port under another host name. The connection would work,
            // so only the scope can stop it.
            res.set_redirect("http://localhost:" + std::to_string(port) + "/velmora/velmora-update/x");
        });
        // The free port is chosen before the server thread starts, so origin() is correct as soon
        // as SetUp ends. The redirect handlers read port when a request arrives, not when they are
        // registered.
        port = server.bind_to_any_port("127.0.0.1");
        // Listening blocks, so it gets its own thread. The loop after it waits until the server
        // runs, otherwise a first request or an early stop() could come too soon.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // stop() makes the listening call return; joining first would wait forever.
        server.stop();
        thread.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    // All three hosts are mapped to the loopback server, and the account "velmora" matches the
    // first part of the update path served above.
    config::UrlScopeOrigins origins() const { return {origin(), origin(), origin(), "velmora"}; }

    /// fetch + fetch_send + fetch_read_body, as the page's http module does.
    json fetch(App& a, const std::string& url, const std::string& method = "GET", json headers = json::array(),
               std::optional<std::string> body = std::nullopt) {
        auto rid =
            a.call("plugin:http|fetch", {{"clientConfig", {{"method", method}, {"url", url}, {"headers", headers}}}});
        // Success gives a number. Anything else is already an error object, such as a scope
        // refusal, and goes back to the test unchanged.
        if (!rid.is_number()) return rid;
        json send = {{"rid", rid}};
        // The body is sent as an array of byte values, the form a JSON request can carry.
        if (body) send["body"] = std::vector<std::uint8_t>(body->begin(), body->end());
        auto head = a.call("plugin:http|fetch_send", send);
        if (head.contains("error")) return head;
        // The body is read with the id from the response head, which need not be the id the
        // request was sent under.
        head["body"] = a.call("plugin:http|fetch_read_body", {{"rid", head["rid"]}})["bytes"];
        return head;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(Http, InsideTheScopeTheRequestGoesOutAndOutsideItIsRefused) {
    App a(origins());
    auto ok = fetch(a, origin() + "/velmora/velmora-update/raw/master/update.json");
    EXPECT_EQ(ok["status"], 200);
    EXPECT_EQ(ok["statusText"], "OK");
    EXPECT_EQ(ok["body"], R"({"version":"1.6.0"})");

    // Both names reach the same server, so the refusal must come from comparing the host as
    // written and not the address behind it.
    const auto other = "http://localhost:" + std::to_string(port) + "/velmora/velmora-update/raw/master/update.json";
    EXPECT_EQ(fetch(a, other), err("url not allowed on the configured scope: " + other));
    // The shipped scope (HTTPS build hosts) does not reach the loopback server.
    App shipped;
    // The server answers only POST here, which does not matter: the URL is refused before any
    // connection is made.
    const auto url = origin() + "/report";
    EXPECT_EQ(fetch(shipped, url), err("url not allowed on the configured scope: " + url));
}

TEST_F(Http, PostsBodiesAndHeadersAndReadsTheResponseHeaders) {
    App a(origins());
    auto r = fetch(a, origin() + "/report", "POST", json::array({{"X-Machine", "m-1"}}), "hello");
    EXPECT_EQ(r["status"], 201);
    EXPECT_EQ(r["body"], "got hello");
    bool seen = false;
    // Headers arrive as pairs of name and value, and the server adds some of its own, so the test
    // searches for the pair instead of comparing the list.
    for (const auto& h : r["headers"]) seen = seen || (h[0] == "X-Seen" && h[1] == "m-1");
    EXPECT_TRUE(seen) << r["headers"];
}

TEST_F(Http, RedirectsAreFollowedOnlyWhileTheyStayInTheScope) {
    App a(origins());
    auto hop = fetch(a, origin() + "/hop");
    EXPECT_EQ(hop["status"], 200);
    // The reply reports the address the redirect ended at, not the one that was asked for.
    EXPECT_EQ(hop["url"], origin() + "/velmora/velmora-update/raw/master/update.json");
    auto away = fetch(a, origin() + "/away");
    // The first address is in scope, so the error has to name the redirect's target. Each hop is
    // therefore checked, not just the first request.
    EXPECT_EQ(away, err("url not allowed on the configured scope: http://localhost:" + std::to_string(port) +
                        "/velmora/velmora-update/x"));
}

TEST_F(Http, HostileRequestsAreRefused) {
    App a(origins());
    // The line break in the value would start a second header line in the request, so the whole
    // configuration is refused.
    EXPECT_EQ(a.call("plugin:http|fetch",
                     {{"clientConfig", {{"url", origin() + "/"}, {"headers", {{"X-A", "1\r\nHost: evil"}}}}}}),
              err("invalid args `clientConfig` for command `fetch`: invalid headers"));
    // The message shows the method in capitals, "/x" having become "/X", so it is upper-cased
    // before it is checked. Spaces in it would otherwise change the request line.
    EXPECT_EQ(a.call("plugin:http|fetch", {{"clientConfig", {{"url", origin() + "/"}, {"method", "GET /x HTTP/1.1"}}}}),
              err("invalid HTTP method: GET /X HTTP/1.1"));
    EXPECT_EQ(a.call("plugin:http|fetch_read_body", {{"rid", 999}}), err("invalid request id: 999"));
    // A request cancelled before it was sent is gone.
    auto rid = a.call("plugin:http|fetch", {{"clientConfig", {{"url", origin() + "/report"}}}});
    // Creating a request does not send it, so it can be cancelled in between. Sending it
    // afterwards gives the same answer as an id that never existed.
    EXPECT_EQ(a.call("plugin:http|fetch_cancel", {{"rid", rid}}), json());
    EXPECT_EQ(a.call("plugin:http|fetch_send", {{"rid", rid}}), err("invalid request id: " + rid.dump()));
}

struct UrlCase {
    std::string url;
    bool allowed;
};

// Dumping the URL as JSON quotes and escapes it, so the printed parameter stays readable on one
// line.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << json(c.url).dump(); }

class UrlScope : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlScope, MatchesByParsedHostPortAndPath) {
    // The account is "acct", so the code and raw hosts allow only paths below
    // /acct/velmora-update/, while the site host allows any path.
    const auto scope =
        config::url_access_scope({"https://code.example", "https://raw.example", "https://site.example", "acct"});
    EXPECT_EQ(fw::plugins::url_in_scope(GetParam().url, scope, {}), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Http, UrlScope,
    ::testing::Values(UrlCase{"https://site.example/api/report", true}, UrlCase{"https://site.example", true},
                      UrlCase{"https://SITE.example/x?q=1#f", true},
                      UrlCase{"https://code.example/acct/velmora-update/raw/master/update.json", true},
                      UrlCase{"https://raw.example/acct/velmora-update/x", true},
                      UrlCase{"https://code.example/acct/other-repo/x", false},
                      UrlCase{"https://code.example/acct/velmora-update/../other/x", false},
                      UrlCase{"https://code.example/acct/velmora-update/%2e%2e/%2e%2e/other/x", false},
                      UrlCase{"https://code.example/acct/velmora-update%2F..%2F..%2Fother", false},
                      UrlCase{"http://site.example/x", false}, UrlCase{"https://site.example:8443/x", false},
                      UrlCase{"https://site.example@evil.example/x", false},
                      UrlCase{"https://evil.example/site.example/x", false},
                      UrlCase{"https://site.example.evil.example/x", false}, UrlCase{"ftp://site.example/x", false},
                      UrlCase{"not a url", false}));

// ---- path --------------------------------------------------------------------------

TEST(PathPlugin, FoldersAndLinuxPathText) {
    App a;
    EXPECT_EQ(a.call("plugin:path|resolve_directory", {{"directory", "AppData"}}), json(*a.app.paths().app_data_dir));
    EXPECT_EQ(a.call("plugin:path|resolve_directory", {{"directory", "Desktop"}}), json(*a.app.paths().desktop_dir));
    // An unknown folder name gives an error that repeats the name, not an empty path a page might
    // go on to use.
    EXPECT_EQ(a.call("plugin:path|resolve_directory", {{"directory", "Nowhere"}}),
              err("unknown path: the Nowhere folder is not available"));
    // Joining also normalises: "/a/b/../c/d.png" becomes "/a/c/d.png".
    EXPECT_EQ(a.call("plugin:path|join", {{"paths", {"/a/b", "../c", "d.png"}}}), json("/a/c/d.png"));
    EXPECT_EQ(a.call("plugin:path|basename", {{"path", "/x/照片.JPG"}, {"ext", ".JPG"}}), json("照片"));
    // A drive letter means nothing on Linux, so this is a relative name that happens to contain a
    // backslash.
    EXPECT_EQ(a.call("plugin:path|is_absolute", {{"path", "C:\\x"}}), json(false));
}

// One input and the four results expected for it; extname gives the extension without its dot.
struct PathCase {
    std::string in;
    std::string normalize, dirname, basename, extname;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << json(c.in).dump(); }

class PosixPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PosixPath, BehavesLikePosix) {
    const auto& c = GetParam();
    EXPECT_EQ(pp::normalize(c.in), c.normalize);
    EXPECT_EQ(pp::dirname(c.in), c.dirname);
    EXPECT_EQ(pp::basename(c.in), c.basename);
    EXPECT_EQ(pp::extname(c.in), c.extname);
}

// Only normalize() tidies a path; dirname() cuts the text as it stands, so "/a//b/./../c/" gives
// "/a//b/./..". A leading dot, as in ".bashrc", does not start an extension, and "file." has an
// empty one. Going above the root stays at the root, so "/../x" becomes "/x".
INSTANTIATE_TEST_SUITE_P(Path, PosixPath,
                         ::testing::Values(PathCase{"/a/b/c.tar.gz", "/a/b/c.tar.gz", "/a/b", "c.tar.gz", "gz"},
                                           PathCase{"/a//b/./../c/", "/a/c/", "/a//b/./..", "c", ""},
                                           PathCase{"/", "/", "/", "", ""}, PathCase{"", ".", ".", "", ""},
                                           PathCase{"/../x", "/x", "/..", "x", ""},
                                           PathCase{"../x/.bashrc", "../x/.bashrc", "../x", ".bashrc", ""},
                                           PathCase{"a/b/..", "a", "a/b", "..", ""},
                                           PathCase{"/p/IMG_01.JPG", "/p/IMG_01.JPG", "/p", "IMG_01.JPG", "JPG"},
                                           PathCase{"file.", "file.", ".", "file.", ""}));

TEST(PosixPath, JoinAndResolve) {
    EXPECT_EQ(pp::join({}), ".");
    // Empty parts are skipped, and a trailing slash in the last part is kept.
    EXPECT_EQ(pp::join({"", "a", "", "b/"}), "a/b/");
    // join() only strings parts together, so a later absolute part does not start again. resolve()
    // does: "/x", "/y", "z/" gives "/y/z", with the trailing slash dropped.
    EXPECT_EQ(pp::join({"/a", "/b"}), "/a/b");
    // The second argument is the starting folder for relative parts: "/home/u/a/../b" becomes
    // "/home/u/b".
    EXPECT_EQ(pp::resolve({"a", "../b"}, "/home/u"), "/home/u/b");
    EXPECT_EQ(pp::resolve({"/x", "/y", "z/"}, "/home/u"), "/y/z");
    EXPECT_EQ(pp::resolve({"../../../.."}, "/home/u"), "/");
}

// ---- dialog, shell, event, app, fonts -----------------------------------------------

TEST(DialogPlugin, QuestionsAndChoosersGiveTheScriptedAnswers) {
    App a;
    // Answers are taken in the order they were pushed, so each push must come before the call that
    // uses it.
    auto& d = a.app.scripted_dialogs();
    d.push(true);
    EXPECT_EQ(a.call("plugin:dialog|confirm", {{"message", "删除吗？"}, {"kind", "warning"}}), json(true));
    d.push(false);
    EXPECT_EQ(a.call("plugin:dialog|ask", {{"message", "q"}}), json(false));
    // A plain message has no answer to give, so nothing is pushed for it.
    EXPECT_EQ(a.call("plugin:dialog|message", {{"message", "done"}, {"kind", "error"}}), json());
    EXPECT_EQ(a.call("plugin:dialog|message", {{"message", "m"}, {"kind", "fatal"}}),
              err("invalid args `kind` for command `message`: unknown variant `fatal`, expected one of `info`, "
                  "`warning`, `error`"));

    // The form of the result follows the request: with multiple set it is an array, without it the
    // single path as a string, and null when the list is empty.
    d.push(std::vector<std::string>{"/p/a.JPG", "/p/b.png"});
    EXPECT_EQ(
        a.call("plugin:dialog|open",
               {{"options", {{"multiple", true}, {"filters", {{{"name", "图片"}, {"extensions", {"jpg", "png"}}}}}}}}),
        json({"/p/a.JPG", "/p/b.png"}));
    d.push(std::vector<std::string>{"/p/a.JPG"});
    EXPECT_EQ(a.call("plugin:dialog|open", {{"options", json::object()}}), json("/p/a.JPG"));
    d.push(std::vector<std::string>{});
    EXPECT_EQ(a.call("plugin:dialog|open", {{"options", {{"directory", true}}}}), json());
    d.push(std::string("/p/out.png"));
    EXPECT_EQ(a.call("plugin:dialog|save", {{"options", {{"defaultPath", "/p/x.png"}}}}), json("/p/out.png"));
    // The options are checked before anything is shown, so this call uses no answer.
    EXPECT_EQ(a.call("plugin:dialog|save", {{"options", {{"filters", "png"}}}}),
              err("invalid args `options` for command `save`: filters must be an array"));
    // The two refused calls left no entry, so nothing was shown for them. confirm and ask are both
    // recorded as "ask".
    EXPECT_EQ(d.shown(),
              (std::vector<std::string>{"ask 删除吗？", "ask q", "message done", "open ", "open ", "open ", "save "}));
}

struct ShellCase {
    std::string target;
    bool opened;
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << json(c.target).dump(); }

class ShellOpen : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellOpen, FollowsTheOpenRule) {
    App a;
    auto r = a.call("plugin:shell|open", {{"path", GetParam().target}});
    // A reference to the recorded desktop calls; the refused cases need it empty, since an error
    // reply alone would not prove that nothing was opened.
    const auto& calls = a.app.fake_desktop().calls;
    if (GetParam().opened) {
        EXPECT_EQ(r, json());
        EXPECT_EQ(calls, std::vector<std::string>{"open_uri " + GetParam().target});
    } else {
        EXPECT_EQ(r, err("the target is not allowed to be opened: " + GetParam().target));
        EXPECT_TRUE(calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellOpen,
                         ::testing::Values(ShellCase{"https://ab", true}, ShellCase{"http://velmora.app/help", true},
                                           ShellCase{"mailto:ab", true}, ShellCase{"tel:10086", true},
                                           ShellCase{"/home/u/installer.deb", false}, ShellCase{"https://a", false},
                                           ShellCase{"ftp://host/file", false}, ShellCase{"file:///etc/passwd", false},
                                           ShellCase{"javascript:alert(1)", false}, ShellCase{"--help", false},
                                           ShellCase{"/", false}, ShellCase{"https://ab\n--x", false}));

TEST(EventPlugin, EmitsToThePagesAndChecksNames) {
    App a;
    // listen answers with a number that identifies the listener; its exact value is left open.
    EXPECT_TRUE(a.call("plugin:event|listen", {{"event", "window:resized"}}).is_number());
    EXPECT_EQ(a.call("plugin:event|emit", {{"event", "vq:reset-init"}, {"payload", {{"n", 1}}}}), json());
    EXPECT_EQ(a.call("plugin:event|emit_to", {{"target", "main"}, {"event", "to-main"}, {"payload", 2}}), json());
    // An unknown window is not an error, but nothing is delivered. That is why only two events are
    // counted below.
    EXPECT_EQ(a.call("plugin:event|emit_to", {{"target", "ghost"}, {"event", "to-ghost"}}), json());
    // The quote and bracket in this name could end a string in script text, so names are limited
    // to a small set of characters and the refusal repeats the name.
    EXPECT_EQ(
        a.call("plugin:event|emit", {{"event", "x\");alert(1);//"}}),
        err("invalid event name: x\");alert(1);// (only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed)"));
    const auto events = a.app.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "vq:reset-init");
    EXPECT_EQ(events[0].payload, (json{{"n", 1}}));
    EXPECT_EQ(events[1].name, "to-main");
}

TEST(AppPlugin, NameVersionIdentifier) {
    App a;
    EXPECT_EQ(a.call("plugin:app|name"), json("Velmora"));
    // The three values come from the application settings loaded in App, so a new release number
    // has to be changed here as well.
    EXPECT_EQ(a.call("plugin:app|version"), json("1.5.2"));
    EXPECT_EQ(a.call("plugin:app|identifier"), json("com.velmora.desk"));
}

// Reads the fonts of the machine the tests run on, so the Noto Sans CJK SC family must be
// installed there.
TEST(FontsPlugin, ListsTheInstalledCjkFamily) {
    App a;
    auto fonts = a.call("plugin:fonts|list");
    ASSERT_TRUE(fonts.is_array()) << fonts;
    bool cjk = false;
    for (const auto& f : fonts) {
        // Many families may be listed and their order is not fixed, so one matching entry anywhere
        // is enough. Each entry must still carry both names as text.
        cjk = cjk || (f["family"] == "Noto Sans CJK SC" && f["style"] == "Regular");
        ASSERT_TRUE(f["fullName"].is_string() && f["postscriptName"].is_string());
    }
    EXPECT_TRUE(cjk);
}

}  // namespace
}  // namespace velmora::test
