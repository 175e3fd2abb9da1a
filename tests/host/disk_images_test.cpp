// The @disk route: only regular files of image size whose first bytes are an
// image are served, whatever the name or a link behind it claims.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/disk_images.h"
#include "framework/image_encode.h"
#include "framework/text.h"
#include "test_support.h"
#include "scheme_reply_text.h"

namespace velmora::test {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the next
// step. Zero bytes inside the string are written too.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(DiskImages, ServesOnlyRegularImageFilesByTheirOwnBytes) {
    TempDir tmp;
    // Both literals hold zero bytes, so the length is given; without it the JPEG head would end
    // after 4 bytes.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    write(tmp / "photo.jpg", jpeg);
    write(tmp / "really-a.png.jpg", png);
    write(tmp / "secret.txt", "root:x:0:0:root:/root:/bin/bash\n");
    std::filesystem::create_symlink(tmp / "secret.txt", tmp / "passwd.png");
    std::filesystem::create_symlink("/dev/zero", tmp / "zero.jpg");
    std::filesystem::create_symlink(tmp / "photo.jpg", tmp / "link.jpg");
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((tmp / "pipe.jpg").c_str(), 0600), 0);
    {
        // A real JPEG whose frame header claims 65000 × 65000.
        std::vector<std::uint8_t> px(8 * 8 * 4, 200);
        auto small = fw::image::encode({px, 8, 8}, fw::image::Format::Jpeg, 90);
        ASSERT_TRUE(small);
        std::string f(reinterpret_cast<const char*>(small->data()), small->size());
        const auto sof = f.find("\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        // Two marker bytes, a two-byte length and one precision byte come first, so the height
        // starts at +5 and the width at +7, high byte first: 0xFDE8 is 253 * 256 + 232 = 65000.
        f[sof + 5] = f[sof + 7] = static_cast<char>(0xFD);
        f[sof + 6] = f[sof + 8] = static_cast<char>(0xE8);
        write(tmp / "bomb.jpg", f);
    }
    {
        const int fd = ::open((tmp / "huge.jpg").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, jpeg.data(), jpeg.size()), static_cast<ssize_t>(jpeg.size()));
        // Grows the file to 3 GiB without writing that much; the ll suffix keeps the shift from
        // overflowing int. The JPEG head stays in place, so size is the ground for refusal.
        ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);
        ::close(fd);
    }
    struct Case {
        std::string name;
        int status;
        std::string type_or_reason;
    };
    // The last name has a zero byte after photo.jpg. Its length of 14 (9 + 1 + 4) keeps the tail,
    // so a path cut at the zero would be noticed as a served photo.
    const std::vector<Case> cases = {
        {"photo.jpg", 200, "image/jpeg"},
        {"link.jpg", 200, "image/jpeg"},  // a link to a photo is still the photo
        {"really-a.png.jpg", 200, "image/png"},
        {"passwd.png", 404, "not an image file"},
        {"zero.jpg", 404, "not a regular file"},
        {"pipe.jpg", 404, "not a regular file"},
        {"huge.jpg", 404, "file too large"},
        {"bomb.jpg", 404, "image too large to decode"},
        {"missing.jpg", 404, "No such file"},
        {"secret.txt", 404, "not an image file"},
        {std::string("photo.jpg\0.txt", 14), 404, "not an image file"},
    };
    for (const auto& c : cases) {
        const auto uri = std::string(fw::kDiskPrefix) + fw::percent_encode(tmp / c.name);
        const auto path = fw::disk_image_path(uri);
        // Turning the address into a path succeeds even for missing.jpg; the refusal comes later,
        // from serve_disk_image.
        ASSERT_TRUE(path) << uri;
        EXPECT_EQ(*path, tmp / c.name);
        const auto r = fw::serve_disk_image(*path, nullptr, "app://localhost");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << reply_body(r);
        if (c.status == 200) {
            EXPECT_EQ(r.content_type, c.type_or_reason) << c.name;
        } else {
            // For a refusal the last field is a piece of the reply body, not the whole of it.
            EXPECT_NE(reply_body(r).find(c.type_or_reason), std::string::npos) << c.name << ": " << reply_body(r);
        }
    }
    EXPECT_FALSE(fw::disk_image_path("/index.html"));
    EXPECT_FALSE(fw::disk_image_name_allowed("relative/photo.jpg"));
}

}  // namespace
}  // namespace velmora::test
