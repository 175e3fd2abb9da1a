#include "download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "../framework/text.h"
#include "commands.h"
#include "dispatcher.h"
#include "file_io.h"
#include "os_error.h"

namespace velmora::host {

namespace fs = std::filesystem;

namespace {
constexpr const char* kUserAgent = "velmora/1.5.2";

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using curl_ptr = std::unique_ptr<CURL, CurlDeleter>;

void init_curl_once() {
    static std::once_flag flag;
    std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One client's settings; the HEAD request of a call uses the same ones.
curl_ptr new_client(const DownloadLimits& limits, const std::string& url, char* errbuf) {
    curl_ptr c(curl_easy_init());
    if (!c) return c;
    CURL* h = c.get();
    bool ok = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.max_redirects) == CURLE_OK;
    // Only web addresses: a page must not turn this into a reader of
    // arbitrary local or other-protocol resources, not even through a redirect.
    ok = ok && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, limits.protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, limits.protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK;
    if (limits.idle_timeout_s > 0) {
        // Below one byte per second for the whole window counts as stalled.
        ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.idle_timeout_s) == CURLE_OK;
    }
    // A proxy tunnel's own "200 Connection established" is not the response.
    ok = ok && curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
    // At exit the application waits for running tasks: a transfer gives up
    // then instead of holding the process open until it ends.
    if (limits.stop.stop_possible()) {
        ok = ok && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
        ok = ok && curl_easy_setopt(h, CURLOPT_XFERINFODATA, &limits.stop) == CURLE_OK;
        ok = ok && curl_easy_setopt(
                       h, CURLOPT_XFERINFOFUNCTION,
                       +[](void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept -> int {
                           return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
                       }) == CURLE_OK;
    }
    if (!ok) c.reset();
    return c;
}

std::string curl_text(CURLcode code, const char* errbuf) {
    return errbuf && *errbuf ? std::string(errbuf) : std::string(curl_easy_strerror(code));
}

// The length the HEAD response announces, when the resource has one.
std::optional<std::uint64_t> head_length(const std::string& url, const DownloadLimits& limits) {
    char errbuf[CURL_ERROR_SIZE] = {};
    auto c = new_client(limits, url, errbuf);
    if (!c) return std::nullopt;
    if (curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L) != CURLE_OK) return std::nullopt;
    if (curl_easy_perform(c.get()) != CURLE_OK) return std::nullopt;
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (status < 200 || status > 299 || length <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

class Transfer {
public:
    Transfer(const std::string& url, const std::string& dest, const DownloadLimits& limits, const DownloadEmit& emit)
        : url_(url), dest_(dest), limits_(limits), emit_(emit) {
        crypto_hash_sha256_init(&hash_);
    }
    ~Transfer() {
        if (fd_ >= 0) ::close(fd_);
    }

    fw::Result<Downloaded> run() {
        init_curl_once();
        char errbuf[CURL_ERROR_SIZE] = {};
        auto c = new_client(limits_, url_, errbuf);
        if (!c) return fw::error(std::string("创建下载客户端失败：") + curl_easy_strerror(CURLE_FAILED_INIT));
        handle_ = c.get();
        if (limits_.max_bytes > 0 && curl_easy_setopt(handle_, CURLOPT_MAXFILESIZE_LARGE,
                                                      static_cast<curl_off_t>(limits_.max_bytes)) != CURLE_OK)
            return fw::error(std::string("创建下载客户端失败：") + curl_easy_strerror(CURLE_FAILED_INIT));
        if (curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &Transfer::on_header) != CURLE_OK ||
            curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this) != CURLE_OK ||
            curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &Transfer::on_body) != CURLE_OK ||
            curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this) != CURLE_OK)
            return fw::error(std::string("创建下载客户端失败：") + curl_easy_strerror(CURLE_FAILED_INIT));

        const CURLcode code = curl_easy_perform(handle_);
        if (failure_) return fw::error(*failure_);
        if (code == CURLE_FILESIZE_EXCEEDED) return fw::error(too_large());
        if (code != CURLE_OK) {
            const auto text = curl_text(code, errbuf);
            return fw::error((head_done_ ? "读取下载数据失败：" : "请求下载失败：") + text);
        }
        // Every final response passes its header end; this only covers a
        // transfer that somehow delivered neither headers nor body.
        if (!head_done_ && !on_head()) return fw::error(*failure_);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) return fw::error("写入文件失败：" + os_error_text(errno));
        if (received_ > reported_) emit("download-progress", {{"id", id()}, {"received", received_}});
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final(&hash_, digest);
        char hex[crypto_hash_sha256_BYTES * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
        return Downloaded{received_, hex};
    }

private:
    // Steps between the final response head and its body: status, folder,
    // file, total, start event. False (with failure_ set) aborts the body.
    bool on_head() {
        head_done_ = true;
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) return fail("下载失败，HTTP 状态码 " + std::to_string(status));

        const fs::path dest = dest_;
        const auto parent = dest.parent_path();
        if (!parent.empty() && !path_exists(parent.string())) {
            std::error_code ec;
            fs::create_directories(parent, ec);
            if (ec) return fail("创建目录 " + parent.string() + " 失败：" + os_error_text(ec));
        }
        fd_ = ::open(dest_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) return fail("创建文件 " + dest_ + " 失败：" + os_error_text(errno));

        const auto total = head_length(url_, limits_);
        emit("download-start", {{"id", id()}, {"total", total ? json(*total) : json(nullptr)}});
        return true;
    }

    // The reply is the only signal that counts: a lost event changes nothing.
    void emit(const char* event, const json& payload) noexcept {
        try {
            emit_(event, payload);
        } catch (...) {
        }
    }

    std::string too_large() const {
        return "下载内容超过 " + std::to_string(limits_.max_bytes) + " 字节的上限，已停止";
    }

    const std::string& id() const { return limits_.event_id.empty() ? dest_ : limits_.event_id; }

    bool fail(std::string text) {
        failure_ = std::move(text);
        return false;
    }

    // Exceptions must not unwind through libcurl: they end the transfer.
    static std::size_t on_header(char* data, std::size_t size, std::size_t n, void* self_ptr) noexcept {
        auto* self = static_cast<Transfer*>(self_ptr);
        try {
            return self->header_line(data, size * n);
        } catch (const std::exception& e) {
            self->fail("请求下载失败：" + std::string(e.what()));
            return 0;
        }
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t n, void* self_ptr) noexcept {
        auto* self = static_cast<Transfer*>(self_ptr);
        try {
            return self->body_chunk(data, size * n);
        } catch (const std::exception& e) {
            self->fail("读取下载数据失败：" + std::string(e.what()));
            return 0;
        }
    }

    std::size_t header_line(const char* data, std::size_t len) {
        if (head_done_) return len;  // trailers after the body
        const std::string_view line(data, len);
        if (line != "\r\n" && line != "\n") {
            if (line.size() >= 9 && fw::to_lower_ascii(line.substr(0, 9)) == "location:") block_has_location_ = true;
            return len;
        }
        const bool has_location = std::exchange(block_has_location_, false);
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status < 200) return len;  // interim response
        // libcurl follows every 3xx that names a Location (or fails as one
        // redirect too many): the head that counts comes later.
        if (status >= 300 && status < 400 && has_location) return len;
        return on_head() ? len : 0;
    }

    std::size_t body_chunk(const char* data, std::size_t len) {
        if (!head_done_ && !on_head()) return 0;
        // A body without a length (or longer than it said) is cut off here.
        if (limits_.max_bytes > 0 && len > limits_.max_bytes - std::min(received_, limits_.max_bytes)) {
            fail(too_large());
            return 0;
        }
        for (std::size_t off = 0; off < len;) {
            const ssize_t w = ::write(fd_, data + off, len - off);
            if (w < 0) {
                if (errno == EINTR) continue;
                fail("写入文件失败：" + os_error_text(errno));
                return 0;
            }
            off += static_cast<std::size_t>(w);
        }
        crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(data), len);
        received_ += len;
        const auto now = std::chrono::steady_clock::now();
        if (len > 0 && (reported_ == 0 || now - reported_at_ >= limits_.progress_interval)) {
            reported_ = received_;
            reported_at_ = now;
            emit("download-progress", {{"id", id()}, {"received", received_}});
        }
        return len;
    }

    const std::string& url_;
    const std::string& dest_;
    const DownloadLimits& limits_;
    const DownloadEmit& emit_;
    CURL* handle_ = nullptr;
    int fd_ = -1;
    bool head_done_ = false;
    bool block_has_location_ = false;
    std::optional<std::string> failure_;
    std::uint64_t received_ = 0;
    std::uint64_t reported_ = 0;
    std::chrono::steady_clock::time_point reported_at_{};
    crypto_hash_sha256_state hash_{};
};
}  // namespace

fw::Result<Downloaded> download_to_file(const std::string& url, const std::string& dest_path,
                                        const DownloadLimits& limits, const DownloadEmit& emit) {
    Transfer transfer(url, dest_path, limits, emit);
    return transfer.run();
}

namespace {
long download_idle_seconds() {
#ifdef VELMORA_TEST_HOOKS
    if (const char* v = std::getenv("VELMORA_TEST_DOWNLOAD_IDLE_SECONDS"); v && *v) {
        const long s = std::strtol(v, nullptr, 10);
        if (s > 0) return s;
    }
#endif
    return 60;
}
}  // namespace

// Runs on the blocking pool: a long transfer waits on the network for
// minutes and must not hold one of the few task workers.
fw::CommandResult cmd_download_file(fw::AppHandle& app, const fw::InvokeRequest& request) {
    const Args args(request);
    auto url = args.text("url");
    if (!url) return fw::error(url.error_text());
    auto dest = args.text("destPath");
    if (!dest) return fw::error(dest.error_text());
    if (has_nul(*dest)) return fw::error("创建文件 " + *dest + " 失败：" + os_error_text(ENOENT));
    const DownloadEmit emit = [&app](const std::string& event, const json& payload) { app.emit(event, payload); };
    DownloadLimits limits;
    limits.stop = app.runtime().stop_token();
    // A fixed bound on the whole transfer would fail a large model on any
    // connection below its size per bound; a stalled one is what must end.
    limits.total_timeout_ms = 0;
    limits.idle_timeout_s = download_idle_seconds();
    // Asked for the digest, the reply carries it: a caller that checks a
    // download then needs no second read of a file it just had written.
    bool with_digest = false;
    if (request.args.is_object()) {
        const auto it = request.args.find("digest");
        if (it != request.args.end() && !it->is_null()) {
            if (*it != "sha256") return fw::error(arg_error_text("digest", "download_file", "expected \"sha256\""));
            with_digest = true;
        }
    }
    auto written = download_to_file(*url, *dest, limits, emit);
    if (!written) return fw::error(written.error_text());
    if (with_digest) return fw::InvokeReply::success({{"size", written->size}, {"sha256", written->sha256}});
    return fw::InvokeReply::success(written->size);
}

}  // namespace velmora::host
