/*
 * Pins the built-in application settings to literal values, so a change to the configuration must
 * be repeated here. It also runs the policy and version parsers, since the settings are checked in
 * parsed form.
 */
#include <gtest/gtest.h>

#include "../../config/app_config.h"
#include "framework/csp.h"

namespace velmora::test {
namespace {

TEST(Config, WindowAndIdentity) {
    const auto s = config::app_settings();
    EXPECT_EQ(s.product_name, "Velmora");
    EXPECT_EQ(s.version, "1.5.2");
    EXPECT_EQ(s.identifier, "com.velmora.desk");
    ASSERT_EQ(s.windows.size(), 1u);
    const auto& w = s.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.url, "index.html");
    EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1255, 1073));
    EXPECT_EQ(std::make_pair(*w.min_width, *w.min_height), std::make_pair(900, 640));
    // The minimum size is set but the maximum is left empty, so the settings put no upper limit on
    // the window.
    EXPECT_FALSE(w.max_width.has_value());
    EXPECT_TRUE(w.center && w.resizable && w.shadow);
    EXPECT_FALSE(w.decorations || w.drag_drop_enabled || w.incognito || w.zoom_hotkeys_enabled);
}

TEST(Config, PolicyHasTheSevenDirectivesInOrder) {
    // Comparing vectors checks order and count as well as names. The policy ends in a semicolon,
    // so this also shows that the parser adds no empty eighth directive after it.
    const auto directives = fw::parse_csp(config::content_security_policy());
    std::vector<std::string> names;
    for (const auto& d : directives) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"default-src", "script-src", "style-src", "media-src", "img-src",
                                               "worker-src", "connect-src"}));
    EXPECT_EQ(config::content_security_policy().back(), ';');
}

TEST(Config, OnlyTheTwoIsolationHeadersAreSet) {
    // The whole list is compared, so a further configured header would fail the test just as a
    // missing one would.
    const auto headers = config::app_settings().security.headers.set_headers();
    EXPECT_EQ(headers,
              (std::vector<std::pair<std::string, std::string>>{{"Cross-Origin-Embedder-Policy", "require-corp"},
                                                                {"Cross-Origin-Opener-Policy", "same-origin"}}));
}

TEST(Config, PackageAndVersionParsing) {
    const auto p = config::package_description();
    EXPECT_EQ(std::tie(p.version.major, p.version.minor, p.version.patch), std::make_tuple(1u, 5u, 2u));
    EXPECT_EQ(p.description, "Velmora - 支持水印添加、图片修改、拼图拆分等功能");
    // These cover a missing part, a part that is not a number, a leading zero, an empty part, a
    // dash with no pre-release after it, and an empty string.
    for (const char* bad : {"1.5", "1.5.x", "01.5.2", "1..2", "1.5.2-", ""})
        EXPECT_FALSE(fw::SemVer::parse(bad).has_value()) << bad;
    EXPECT_EQ(fw::SemVer::parse("2.0.1-beta")->pre, "beta");
}

TEST(Config, ShellOpenPattern) {
    const auto settings = config::app_settings();
    EXPECT_EQ(settings.plugins.size(), 2u);
    EXPECT_EQ(settings.plugins["updater"]["windows"]["installerArgs"], json::array({"/S"}));
    EXPECT_EQ(settings.plugins["shell"]["open"], R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)|([a-zA-Z]:\\)|(\\)).+)");
}

}  // namespace
}  // namespace velmora::test
