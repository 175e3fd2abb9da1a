/*
 * Feeds hand-built IPC requests to a bridge over a headless app and checks the replies: the invoke
 * key gate, permission refusals, request decoding and reply headers. Harness ties this together,
 * as raw_json builds a request, send hands it to the bridge, and replies collect in a vector in
 * order of arrival. The tests read that vector right after send, so the commands used here have to
 * answer before handle returns. The parser and the encoder are also called directly, without a
 * bridge.
 */
#include <gtest/gtest.h>

#include "../../config/app_config.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "main/dispatcher.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

using fw::headless::HeadlessApp;

// The body is copied byte for byte and not checked, so a test can pass text that is not JSON. The
// command goes into the path as given, so reserved characters must come percent-encoded:
// "plugin:fs%7Csize" is answered as "plugin:fs|size".
fw::RawIpcRequest raw_json(const std::string& command, const std::string& body, const std::string& key = "k3y") {
    fw::RawIpcRequest r;
    r.uri_path = "/" + command;
    r.headers = {{"velmora-invoke-key", key}, {"content-type", "application/json"}};
    r.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(body.begin(), body.end()));
    return r;
}

struct Harness {
    HeadlessApp app;
    // Must stay below app: members are built in declaration order, and the bridge takes the app in
    // its constructor.
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};
    std::vector<fw::SchemeReply> replies;

    // True means the bridge took the request, not that the command worked: an unknown command
    // returns true and pushes an error reply. False comes with no reply at all.
    bool send(fw::RawIpcRequest r) {
        return bridge.handle(std::move(r), [this](fw::SchemeReply reply) { replies.push_back(std::move(reply)); });
    }
};

TEST(Bridge, AWrongOrMissingInvokeKeyReachesNoCommand) {
    Harness h;
    EXPECT_FALSE(h.send(raw_json("get_model_dir", "{}", "wrong")));
    // Starts from a request with the right key and removes only that header, so its absence is the
    // one reason for the refusal.
    auto no_key = raw_json("get_model_dir", "{}");
    no_key.headers.erase("velmora-invoke-key");
    EXPECT_FALSE(h.send(no_key));
    EXPECT_TRUE(h.replies.empty());
}

TEST(Bridge, UnknownCommandsAndRefusedPluginsGetTheirTexts) {
    Harness h;
    // With minimize granted to "main", the later minimize requests can fail only for their window
    // label or for not being local, and not for lack of a grant.
    h.app.mutable_context().permissions.grants.push_back({"plugin:window|minimize", {"main"}, true, {}, {}});
    ASSERT_TRUE(h.send(raw_json("foo", "{}")));
    ASSERT_TRUE(h.send(raw_json("plugin:fs%7Csize", "{}")));
    auto other_window = raw_json("plugin:window%7Cminimize", "{}");
    other_window.window_label = "other";
    ASSERT_TRUE(h.send(other_window));
    auto remote = raw_json("plugin:window%7Cminimize", "{}");
    remote.local = false;
    ASSERT_TRUE(h.send(remote));
    // Decodes to a quote, a space, a bar and a newline. The reply body is a JSON string, so the
    // quote has to come back as \" and the newline as \n.
    ASSERT_TRUE(h.send(raw_json("plugin:%22;rm%20-rf%7C%0A", "{}")));
    ASSERT_EQ(h.replies.size(), 5u);
    EXPECT_EQ(reply_body(h.replies[0]), "\"Command foo not found\"");
    EXPECT_EQ(reply_body(h.replies[1]), "\"Command plugin:fs|size not allowed by ACL\"");
    EXPECT_EQ(reply_body(h.replies[2]), "\"Command plugin:window|minimize not allowed by ACL\"");
    EXPECT_EQ(reply_body(h.replies[3]), "\"Command plugin:window|minimize not allowed by ACL\"");
    EXPECT_EQ(reply_body(h.replies[4]), "\"Command plugin:\\\";rm -rf|\\n not allowed by ACL\"");
    for (const auto& r : h.replies) {
        EXPECT_EQ(reply_header(r, "Velmora-Status"), "error");
        EXPECT_EQ(reply_header(r, "Access-Control-Allow-Origin"), "app://localhost");
    }
}

TEST(Bridge, BytesTravelAsTheBodyWithTheOtherArgumentsInAHeader) {
    fw::RawIpcRequest r;
    r.uri_path = "/write_file_content";
    // The arguments are percent-encoded because header values are not a dependable place for
    // non-ASCII text: %E5%9B%BE is the UTF-8 form of 图. No invoke key is given, and parsing
    // succeeds without it.
    r.headers = {{"content-type", "application/octet-stream"},
                 {"velmora-bytes-key", "data"},
                 {"velmora-args", "%7B%22filePath%22%3A%22%2Ftmp%2F%E5%9B%BE.png%22%7D"}};
    r.body = fw::Bytes::from_vector({7, 8, 9});
    auto req = fw::parse_invoke_request(r);
    ASSERT_TRUE(req.ok());
    EXPECT_EQ(req->command, "write_file_content");
    EXPECT_EQ(req->args, (json{{"filePath", "/tmp/图.png"}}));
    EXPECT_EQ(req->bytes_key, "data");
    EXPECT_EQ(req->bytes.size(), 3u);
}

TEST(Bridge, ReplyEncodings) {
    auto ok = fw::encode_invoke_reply(fw::InvokeReply::success({{"size", 1}}), "app://localhost");
    EXPECT_EQ(ok.content_type, "application/json");
    EXPECT_EQ(reply_header(ok, "Velmora-Status"), "ok");
    // A page on another origin can read a custom header only if it is listed here, so without this
    // entry it could not tell ok from error.
    EXPECT_NE(reply_header(ok, "Access-Control-Expose-Headers").find("Velmora-Status"), std::string::npos);

    auto raw = fw::encode_invoke_reply(fw::InvokeReply::raw(fw::Bytes::from_vector({1, 2})), "app://localhost");
    EXPECT_EQ(raw.content_type, "application/octet-stream");
    EXPECT_EQ(raw.body.size(), 2u);

    auto object = fw::encode_invoke_reply(
        fw::InvokeReply::object_with_bytes({{"mime", "image/png"}}, "bytes", fw::Bytes::from_vector({1})), "x");
    // The bytes take up the body, so the rest of the object moves to a percent-encoded header, and
    // this one names the field the bytes belong to.
    EXPECT_EQ(reply_header(object, "Velmora-Bytes-Key"), "bytes");
    EXPECT_EQ(reply_header(object, "Velmora-Meta"), "%7B%22mime%22%3A%22image%2Fpng%22%7D");

    // Invalid UTF-8 in a reply never throws out of the encoder.
    auto odd = fw::encode_invoke_reply(fw::InvokeReply::failure("bad \xff path"), "x");
    EXPECT_EQ(reply_header(odd, "Velmora-Status"), "error");
}

TEST(Bridge, MalformedJsonIsAnErrorReply) {
    Harness h;
    // A body that cannot be parsed still gets a reply rather than a false from send, so the caller
    // is not left waiting.
    ASSERT_TRUE(h.send(raw_json("get_file_stats", "{not json")));
    ASSERT_EQ(h.replies.size(), 1u);
    EXPECT_EQ(reply_header(h.replies[0], "Velmora-Status"), "error");
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Command replies and error replies used to lack the isolation headers that
// asset replies carried: every reply of either scheme now has them.
TEST(ReplyHeaders, EveryReplyCarriesTheConfiguredHeaders) {
    Harness h;
    // The isolation headers come from these settings, so they must be in place before the first
    // reply is encoded.
    h.app.mutable_context().settings = config::app_settings();
    ASSERT_TRUE(h.send(raw_json("get_model_dir", "{}")));
    ASSERT_TRUE(h.send(raw_json("no_such_command", "{}")));
    ASSERT_TRUE(h.send(raw_json("get_file_stats", "not json")));
    std::vector<fw::SchemeReply> all = h.replies;
    all.push_back(fw::serve_asset(h.app.context(), "/missing.js", "app://localhost"));  // no table: the error reply
    // Only headers are compared, so it does not matter here whether get_model_dir itself succeeds.
    for (const auto& r : all) {
        EXPECT_EQ(reply_header(r, "Cross-Origin-Embedder-Policy"), "require-corp");
        EXPECT_EQ(reply_header(r, "Cross-Origin-Opener-Policy"), "same-origin");
        EXPECT_EQ(reply_header(r, "Access-Control-Allow-Origin"), "app://localhost");
        EXPECT_EQ(reply_header(r, "Content-Type"), r.content_type);
    }
}

}  // namespace
}  // namespace velmora::test
