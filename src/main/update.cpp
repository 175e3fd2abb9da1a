/*
 * Decides whether an installer may be fetched and whether its file can be accepted. The parsers
 * turn key and signature text into fixed-size arrays, reading pasted and Base64 forms through
 * shared helpers; verify_minisign_file then streams the file and checks two signatures, one over
 * the content and one over the trusted comment. Parsing must come first, because the verifier
 * relies on the key ids and the algorithm flag that the parsers extract. The name, address and
 * limit checks keep no state; what is shared is libsodium's one-time initialisation.
 */
#include "update.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "build_settings.h"
#include "os_error.h"

namespace velmora::host {

namespace {

constexpr const char* kSignatureInvalid = "安装包签名格式无效";

// The static initialiser runs sodium_init once even when threads race, and a failure is remembered
// for later calls. An already initialised library returns 1, hence the test for >= 0.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    // Rounds up to hold every decoded byte: 56 characters give 56 / 4 * 3 + 3 = 45, enough for the
    // 42 bytes of a key.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t len = 0;
    const char* end = nullptr;
    // With an end pointer supplied, decoding can stop early and still return 0; comparing end with
    // the text's end refuses trailing characters. Whitespace is skipped, so wrapped Base64
    // decodes.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \r\n\t", &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

// The views point into text, so the caller must keep that string alive while using them. A newline
// at the very end adds no empty last line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

// The updater settings and manifests carry minisign files as Base64 of the
// whole file; people paste the file itself. Both read the same.
std::string file_text(std::string_view text) {
    text = trim(text);
    if (text.starts_with("untrusted comment:")) return std::string(text);
    // A bare key line is valid Base64 too, but decodes to binary without the comment prefix, so it
    // falls through and is returned unchanged.
    if (auto decoded = from_base64(text)) {
        std::string s(decoded->begin(), decoded->end());
        if (trim(s).starts_with("untrusted comment:")) return std::string(trim(s));
    }
    return std::string(text);
}

bool verify(const std::array<std::uint8_t, 64>& sig, const std::uint8_t* msg, std::size_t len, const MinisignKey& key) {
    return crypto_sign_verify_detached(sig.data(), msg, len, key.key.data()) == 0;
}

struct FdCloser {
    void operator()(int* fd) const {
        if (*fd >= 0) ::close(*fd);
        delete fd;
    }
};

}  // namespace

fw::Result<MinisignKey> parse_minisign_key(std::string_view text) {
    const std::string whole = file_text(text);
    const auto lines = lines_of(whole);
    std::string_view key_line = lines.empty() ? std::string_view{} : trim(lines.size() >= 2 ? lines[1] : lines[0]);
    const auto raw = from_base64(key_line);
    // 42 bytes are 2 of algorithm, 8 of key id and 32 of key. The size is tested first, so the two
    // index reads stay in range.
    if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return fw::error("更新签名公钥格式无效");
    MinisignKey key;
    std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw->begin() + 10, 32, key.key.begin());
    return key;
}

fw::Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
    if (trim(text).empty()) return fw::error("缺少安装包签名");
    const std::string whole = file_text(text);
    const auto lines = lines_of(whole);
    constexpr std::string_view kTrusted = "trusted comment: ";
    if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrusted))
        return fw::error(kSignatureInvalid);
    const auto sig = from_base64(trim(lines[1]));
    const auto global = from_base64(trim(lines[3]));
    // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature; the global signature is 64
    // bare bytes.
    if (!sig || sig->size() != 74 || !global || global->size() != 64) return fw::error(kSignatureInvalid);
    MinisignSignature out;
    const std::string_view alg(reinterpret_cast<const char*>(sig->data()), 2);
    if (alg == "ED")
        out.prehashed = true;
    else if (alg == "Ed")
        out.prehashed = false;
    else
        return fw::error(kSignatureInvalid);
    std::copy_n(sig->begin() + 2, 8, out.key_id.begin());
    std::copy_n(sig->begin() + 10, 64, out.signature.begin());
    // Kept untrimmed, since these exact bytes are part of what the global signature covers.
    out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    std::copy_n(global->begin(), 64, out.global_signature.begin());
    return out;
}

fw::Status verify_minisign_file(const std::string& path, const MinisignKey& key, const MinisignSignature& sig,
                                std::uint64_t legacy_max) {
    if (!sodium_ready()) return fw::error("无法初始化签名校验");
    // Matching ids only give a clearer message early; the proof is the signature check below.
    if (sig.key_id != key.key_id) return fw::error("安装包签名不是由本应用的更新密钥生成的");

    // The size check and the reads use one descriptor, so they concern the same file even if the
    // path is replaced meanwhile. The deleter closes it on every return.
    std::unique_ptr<int, FdCloser> fd(new int(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
    if (*fd < 0) return fw::error("读取安装包失败：" + os_error_text(errno));
    struct stat st {};
    if (::fstat(*fd, &st) != 0) return fw::error("读取安装包失败：" + os_error_text(errno));
    if (!S_ISREG(st.st_mode)) return fw::error("读取安装包失败：不是普通文件");
    if (!sig.prehashed && static_cast<std::uint64_t>(st.st_size) > legacy_max)
        return fw::error("安装包使用旧式签名（Ed），超过 " + std::to_string(legacy_max >> 20) +
                         " MiB 的文件无法用这种签名校验，请使用预哈希签名（ED）");
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<std::uint8_t> whole;  // legacy signatures sign the file itself
    std::vector<std::uint8_t> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(*fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fw::error("读取安装包失败：" + os_error_text(errno));
        }
        if (n == 0) break;
        if (sig.prehashed)
            crypto_generichash_update(&state, buf.data(), static_cast<std::size_t>(n));
        else {
            // The file may have grown since fstat: the bound holds for what is read.
            if (whole.size() + static_cast<std::size_t>(n) > legacy_max)
                return fw::error("安装包使用旧式签名（Ed），超过 " + std::to_string(legacy_max >> 20) +
                                 " MiB 的文件无法用这种签名校验，请使用预哈希签名（ED）");
            whole.insert(whole.end(), buf.begin(), buf.begin() + n);
        }
    }
    bool ok = false;
    if (sig.prehashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash_final(&state, digest.data(), digest.size());
        ok = verify(sig.signature, digest.data(), digest.size(), key);
    } else {
        ok = verify(sig.signature, whole.data(), whole.size(), key);
    }
    if (!ok) return fw::error("安装包签名校验失败：文件内容与签名不符");

    // The trusted comment is signed too; an altered one means a forged file.
    std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
    // Signature bytes come first, then the comment with no separator: a 20-byte comment gives an
    // 84-byte message.
    global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
    if (!verify(sig.global_signature, global.data(), global.size(), key))
        return fw::error("安装包签名校验失败：签名附带的可信注释已被改动");
    return fw::ok_status();
}

bool is_safe_installer_name(std::string_view name) {
    // The explicit length 3 puts NUL in the set; without it the literal would end there. front()
    // is reached only for a non-empty name.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.front() != '.';
}

std::string update_public_key() {
#ifdef VELMORA_TEST_HOOKS
    if (const char* key = std::getenv("VELMORA_TEST_UPDATE_PUBKEY")) return key;
#endif
    return config::build::kUpdatePubkey;
}

std::uint64_t update_max_bytes() {
#ifdef VELMORA_TEST_HOOKS
    if (const char* v = std::getenv("VELMORA_TEST_UPDATE_MAX_BYTES")) return std::strtoull(v, nullptr, 10);
#endif
    return kMaxUpdateBytes;
}

bool is_allowed_update_url(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    // With no flags set, libcurl refuses an address that lacks a scheme instead of guessing one.
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    const bool parts = curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                       curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    const std::string s = scheme ? scheme : "", h = host ? host : "";
    // Both are freed even when one lookup failed, since curl_free accepts null.
    curl_free(scheme);
    curl_free(host);
    if (!parts || h.empty()) return false;
    if (s == "https") return true;
#ifdef VELMORA_TEST_HOOKS
    // Test builds fetch from a loopback server; nothing else goes unencrypted.
    if (s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]")) return true;
#endif
    return false;
}

}  // namespace velmora::host
