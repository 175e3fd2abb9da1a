#pragma once
// Verified update installers: the page may only have a package written into
// <app data>/updates/ and handed to the desktop's installer once its minisign
// signature matches the build's public key.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "../framework/result.h"

namespace velmora::host {

/// A minisign public key ("Ed", key id, Ed25519 key).
struct MinisignKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

/// A minisign signature; `prehashed` for "ED" (BLAKE2b-512 of the file).
struct MinisignSignature {
    bool prehashed = true;
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

/// Accepts the key file's text, its Base64 (the updater settings' form) or
/// the bare key line.
fw::Result<MinisignKey> parse_minisign_key(std::string_view text);

/// Accepts the signature file's text or its Base64 (the manifest's form).
fw::Result<MinisignSignature> parse_minisign_signature(std::string_view text);

/// A legacy ("Ed") signature signs the file itself, so checking it needs the
/// whole file in memory: only files up to this size are checked that way
/// (minisign signs prehashed, "ED", by default; that form streams).
inline constexpr std::uint64_t kMaxLegacySignedBytes = 128ull << 20;

/// No installer is downloaded past this size: several times what the app's
/// package needs, far from what a disk or the memory of a check would miss.
inline constexpr std::uint64_t kMaxUpdateBytes = 512ull << 20;

/// Checks the file against the signature and the key; the failure text names
/// what did not match. A legacy-signed file over `legacy_max` bytes is refused
/// unread.
fw::Status verify_minisign_file(const std::string& path, const MinisignKey& key, const MinisignSignature& sig,
                                std::uint64_t legacy_max = kMaxLegacySignedBytes);

/// The download bound (test builds: VELMORA_TEST_UPDATE_MAX_BYTES when set).
std::uint64_t update_max_bytes();

/// The rule for the installer's file name (the page applies the same): not
/// empty, no "/", "\" or NUL, no "..", no leading dot.
bool is_safe_installer_name(std::string_view name);

/// The build's public key (test builds: VELMORA_TEST_UPDATE_PUBKEY when set).
std::string update_public_key();

/// Whether the installer may be fetched from `url`: https, or (test builds
/// only) http on the loopback interface.
bool is_allowed_update_url(const std::string& url);

}  // namespace velmora::host
