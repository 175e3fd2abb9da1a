// plugin:inference behind the real bridge, with ONNX Runtime loaded from the
// library the build uses and a two-input stand-in model (y = a x 2 + sum(b)).
#include <cstring>
#include <future>

#include "framework/bridge.h"
#include "framework/plugins/plugins.h"
#include "framework/text.h"
#include "main/dispatcher.h"
#include "native_test_support.h"
#include "permissions.h"

namespace velmora::test {
namespace {

const std::string kModel = std::string(VELMORA_HOST_FIXTURES) + "/models/doubler.onnx";
// Opening compares the model file with this value, so replacing the fixture means replacing the
// digest too.
const std::string kDigest = "f2c02cdee74bf3a19bd4544b85ee050d6a8e8133ace5069c1d059f41378b9f87";

// Raw bytes of the floats in the machine's own byte order, the form in which tensors travel in a
// request body.
std::vector<std::uint8_t> floats(std::initializer_list<float> v) {
    std::vector<std::uint8_t> out(v.size() * 4);
    std::memcpy(out.data(), std::data(v), out.size());
    return out;
}

// Copies instead of casting the pointer, so the body need not be aligned for float. Trailing bytes
// that do not fill a float are dropped.
std::vector<float> as_floats(const fw::Bytes& b) {
    std::vector<float> out(b.size() / 4);
    std::memcpy(out.data(), b.data(), out.size() * 4);
    return out;
}

// An app with the inference plug-in and a model locator that knows the single id "doubler". The
// locator captures this object's address, so an instance must stay where it was built.
struct InferenceApp {
    fw::headless::HeadlessApp app;
    fw::Bridge bridge{app, "k3y", "app://localhost", &host::invoke_handler};
    std::string digest = kDigest;
    int locates = 0;

    explicit InferenceApp(std::string library = VELMORA_ORT_LIBRARY_PATH) {
        app.mutable_context().permissions = config::permission_set(config::url_scope_origins());
        app.add_plugin(fw::plugins::make_inference_plugin(
            std::move(library), [this](fw::AppHandle&, const std::string& id) -> fw::Result<fw::plugins::ModelFile> {
                ++locates;
                if (id != "doubler") return fw::error("模型未注册：" + id);
                // The digest is read at the time of the call, so a test can change the field after
                // construction and the next lookup sees it.
                return fw::plugins::ModelFile{kModel, digest};
            }));
    }

    // Replies come from the plug-in's own pool: wait for the one reply.
    fw::SchemeReply call(const std::string& command, const json& args,
                         std::optional<std::vector<std::uint8_t>> body = {}) {
        fw::RawIpcRequest r;
        r.uri_path = "/" + fw::percent_encode("plugin:inference|" + command);
        r.headers = {{"velmora-invoke-key", "k3y"}, {"velmora-accept-bytes", "1"}};
        // Two request forms. With a body, the bytes travel raw and the arguments move to a
        // percent-encoded header, with "data" naming the byte field. Without one, the JSON
        // arguments are the body.
        if (body) {
            r.headers["content-type"] = "application/octet-stream";
            r.headers["velmora-bytes-key"] = "data";
            r.headers["velmora-args"] = fw::percent_encode(args.dump());
            r.body = fw::Bytes::from_vector(std::move(*body));
        } else {
            r.headers["content-type"] = "application/json";
            const auto text = args.dump();
            r.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(text.begin(), text.end()));
        }
        // The future blocks until the pool thread has answered, which also keeps the promise alive
        // while the callback refers to it. Exactly one reply may come: a second set_value would
        // throw.
        std::promise<fw::SchemeReply> done;
        auto reply = done.get_future();
        EXPECT_TRUE(bridge.handle(std::move(r), [&](fw::SchemeReply s) { done.set_value(std::move(s)); }));
        return reply.get();
    }

    // A reply without the status header counts as failed. The header name is compared with exact
    // case.
    static bool ok(const fw::SchemeReply& r) {
        for (const auto& [k, v] : r.headers)
            if (k == "Velmora-Status") return v == "ok";
        return false;
    }
    static std::string text(const fw::SchemeReply& r) {
        return {reinterpret_cast<const char*>(r.body.data()), r.body.size()};
    }
    // When the body is taken up by bytes, the JSON part comes percent-encoded in a header;
    // otherwise the body itself is the JSON. Tests can therefore read both kinds of reply the same
    // way.
    static json meta(const fw::SchemeReply& r) {
        for (const auto& [k, v] : r.headers)
            if (k == "Velmora-Meta") return json::parse(fw::percent_decode(v));
        return json::parse(text(r));
    }

    // Opens the model for tests that need a session. A failure is recorded without stopping the
    // test, and -1 is returned as the id.
    std::int64_t open() {
        auto r = call("open", {{"modelId", "doubler"}, {"threads", 2}});
        EXPECT_TRUE(ok(r)) << text(r);
        return ok(r) ? meta(r).at("session").get<std::int64_t>() : -1;
    }
};

TEST(InferencePlugin, OpensAModelOnceAndRunsItWithTheInputsInAnyOrder) {
    InferenceApp a;
    auto r = a.call("open", {{"modelId", "doubler"}, {"threads", 2}});
    ASSERT_TRUE(InferenceApp::ok(r)) << InferenceApp::text(r);
    const auto opened = json::parse(InferenceApp::text(r));
    // A dimension of -1 is one the model leaves open; the others are fixed, and a run must match
    // them.
    EXPECT_EQ(opened.at("inputs"), json::parse(R"([{"name":"a","dims":[1,3,-1,-1]},{"name":"b","dims":[1,2]}])"));
    EXPECT_EQ(opened.at("outputs"), json::parse(R"([{"name":"y","dims":[1,3,-1,-1]}])"));
    EXPECT_EQ(opened.at("provider"), "cpu");
    const auto id = opened.at("session").get<std::int64_t>();
    EXPECT_EQ(a.open(), id);  // kept per model

    // The body holds b's elements, then a's: the list says so.
    auto body = floats({10, 20});
    const auto a_data = floats({1, 2, 3, 4, 5, 6});
    body.insert(body.end(), a_data.begin(), a_data.end());
    auto run = a.call(
        "run",
        {{"session", id}, {"inputs", {{{"name", "b"}, {"dims", {1, 2}}}, {{"name", "a"}, {"dims", {1, 3, 1, 2}}}}}},
        body);
    ASSERT_TRUE(InferenceApp::ok(run)) << InferenceApp::text(run);
    // The open dimensions are filled in from the input, so y has the shape a was given.
    EXPECT_EQ(InferenceApp::meta(run), json::parse(R"({"outputs":[{"name":"y","dims":[1,3,1,2]}]})"));
    // The elements of b sum to 30, so the first value is 1 × 2 + 30 = 32 and the last 6 × 2 + 30 =
    // 42. Reading the body in the model's order instead of the list's would give other numbers.
    EXPECT_EQ(as_floats(run.body), (std::vector<float>{32, 34, 36, 38, 40, 42}));
}

// The body length is given apart from the shapes, so a case can make the two disagree. The error
// must be the start of the reply text.
struct BadRun {
    const char* name;
    json inputs;
    std::size_t floats;
    const char* error_start;
};

class InferenceRunRefuses : public ::testing::TestWithParam<BadRun> {};

TEST_P(InferenceRunRefuses, BeforeTheRuntimeSeesIt) {
    InferenceApp a;
    const auto id = a.open();
    // The body is zero-filled; its length matters here, its contents do not.
    auto r = a.call("run", {{"session", id}, {"inputs", GetParam().inputs}},
                    std::vector<std::uint8_t>(GetParam().floats * 4));
    EXPECT_FALSE(InferenceApp::ok(r));
    const auto error = json::parse(InferenceApp::text(r)).get<std::string>();
    EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
}

// A correct entry for b, worth two floats, so that the fault in a case lies in the other entry or
// in the body length.
const json kB = {{"name", "b"}, {"dims", {1, 2}}};

// Most body lengths fit the declared shapes, leaving one fault per case: unknown_name needs 2 + 3
// = 5 floats and gets 5, while the short and long cases get 4 and 6. In overflowing_sizes the
// element count is 3 × 10^18, which fits in 64 signed bits, but times 4 bytes it does not, so the
// size must be checked before multiplying.
INSTANTIATE_TEST_SUITE_P(
    Table, InferenceRunRefuses,
    ::testing::Values(
        BadRun{"one_input_missing", json::array({kB}), 2, "张量数量不符"},
        BadRun{"unknown_name", json::array({kB, {{"name", "x"}, {"dims", {1, 3, 1, 1}}}}), 5, "模型没有名为 x 的输入"},
        BadRun{"repeated", json::array({kB, kB}), 4, "输入 b 重复"},
        BadRun{"wrong_rank", json::array({kB, {{"name", "a"}, {"dims", {3, 1, 1}}}}), 5, "张量形状不符"},
        BadRun{"fixed_dimension_differs",
               json::array({{{"name", "b"}, {"dims", {1, 3}}}, {{"name", "a"}, {"dims", {1, 3, 1, 1}}}}), 6,
               "张量形状不符"},
        BadRun{"zero_dimension", json::array({kB, {{"name", "a"}, {"dims", {1, 3, 0, 1}}}}), 2, "张量形状无效"},
        BadRun{"negative_dimension", json::array({kB, {{"name", "a"}, {"dims", {1, 3, -1, 1}}}}), 2, "张量形状无效"},
        BadRun{"fractional_dimension", json::array({kB, {{"name", "a"}, {"dims", {1, 3, 1.5, 1}}}}), 2, "张量形状无效"},
        BadRun{"body_one_float_short", json::array({kB, {{"name", "a"}, {"dims", {1, 3, 1, 1}}}}), 4,
               "张量数据长度不符"},
        BadRun{"body_one_float_long", json::array({kB, {{"name", "a"}, {"dims", {1, 3, 1, 1}}}}), 6,
               "张量数据长度不符"},
        BadRun{"overflowing_sizes", json::array({kB, {{"name", "a"}, {"dims", {1, 3, 1000000000, 1000000000}}}}), 2,
               "张量过大"},
        BadRun{"not_a_list", json::object(), 2, "张量参数无效"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusals run one after another on the same app, so a failed open must also leave the plug-in
// able to answer the next call properly.
TEST(InferencePlugin, OpenRefusesABadFileOrLibrary) {
    {
        InferenceApp a;
        a.digest = std::string(64, '0');
        auto r = a.call("open", {{"modelId", "doubler"}, {"threads", 2}});
        EXPECT_EQ(json::parse(InferenceApp::text(r)), "文件校验失败，请重新下载");
        a.digest = "";
        r = a.call("open", {{"modelId", "doubler"}, {"threads", 2}});
        EXPECT_EQ(json::parse(InferenceApp::text(r)), "模型校验值未配置，无法加载");
        r = a.call("open", {{"modelId", "doubler"}, {"threads", 0}});
        EXPECT_EQ(json::parse(InferenceApp::text(r)), "threads must be 1 to 64");
        r = a.call("open", {{"modelId", "other"}, {"threads", 2}});
        EXPECT_EQ(json::parse(InferenceApp::text(r)), "模型未注册：other");
        // No session 99 was opened. The input list is wrong for the model too, yet the answer
        // names the session, so the session is looked up first.
        r = a.call("run", {{"session", 99}, {"inputs", json::array()}}, std::vector<std::uint8_t>{});
        EXPECT_EQ(json::parse(InferenceApp::text(r)), "推理会话不存在：99");
    }
    // Building the app with a bad library path succeeds; the failure comes back as an error reply
    // to open.
    InferenceApp missing("/nonexistent/libonnxruntime.so.1");
    auto r = missing.call("open", {{"modelId", "doubler"}, {"threads", 2}});
    EXPECT_FALSE(InferenceApp::ok(r));
    EXPECT_NE(InferenceApp::text(r).find("推理运行库无法加载"), std::string::npos) << InferenceApp::text(r);
}

TEST(InferencePlugin, AReleasedSessionIsGoneAndTheModelOpensAgain) {
    InferenceApp a;
    const auto first = a.open();
    auto r = a.call("release", {{"session", first}});
    ASSERT_TRUE(InferenceApp::ok(r));
    r = a.call("run", {{"session", first}, {"inputs", json::array()}}, std::vector<std::uint8_t>{});
    EXPECT_FALSE(InferenceApp::ok(r));
    // A second open without a release returns the same id, so a different one here shows that the
    // released session was dropped and a new one made.
    EXPECT_NE(a.open(), first);
}

}  // namespace
}  // namespace velmora::test
