// Loading when memory runs out, and files that declare far more than they hold. Each loader
// must refuse what does not fit and return, never abort: the reader runs in a child process
// whose address space may grow by a fixed headroom only.

#include "render/model.h"
#include "render/texture.h"
#include "tests/render/bmp_builder.h"
#include "tests/render/ms3d_builder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SPACE_IS_RESERVED 1 // the sanitizer maps terabytes of shadow memory up front
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SPACE_IS_RESERVED 1
#endif
#endif

namespace {

constexpr int REFUSED = 10; // the child's exit code when the loader returned false
constexpr int LOADED = 11;  // ... and when it returned true

std::size_t addressSpaceNow() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// REFUSED or LOADED from a child that ran `load` with `headroom` bytes of address space to
// spare; 128 + the signal when it was killed (an abort on std::bad_alloc gives 134).
int underLimit(std::size_t headroom, const std::function<bool()>& load) {
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t most = addressSpaceNow() + headroom;
        const rlimit limit{most, most};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(1);
        _exit(load() ? LOADED : REFUSED);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class OutOfMemory : public testing::Test {
  protected:
    void SetUp() override {
#ifdef ADDRESS_SPACE_IS_RESERVED
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    }
};

// 400 groups of 65,535 triangle indices: 52 MB of file, twice that once widened to 32 bits.
TEST_F(OutOfMemory, ModelLargerThanTheMemoryLeftIsRefused) {
    Ms3dDesc desc;
    desc.vertices.resize(3);
    desc.triangles.resize(1);
    Ms3dGroupDesc group;
    group.triangles.assign(65535, 0);
    desc.groups.assign(400, group);
    const std::vector<unsigned char> bytes = buildMs3d(desc);
    const auto load = [&bytes] {
        Ms3dModel model;
        return model.loadFromMemory(bytes.data(), bytes.size());
    };
    EXPECT_EQ(underLimit(std::size_t{1} << 30, load), LOADED); // the file itself is sound
    EXPECT_EQ(underLimit(std::size_t{40} << 20, load), REFUSED);
}

// An 8-bit 4096 x 4096 picture: 16 MB of file and of SDL's surface, 48 MB of RGB pixels.
TEST_F(OutOfMemory, PictureLargerThanTheMemoryLeftIsRefused) {
    BmpDesc desc;
    desc.width = 4096;
    desc.height = 4096;
    desc.bits = 8;
    desc.palette.assign(256, Rgb{1, 2, 3});
    desc.pixels.assign(std::size_t{4096} * 4096, 7);
    const std::vector<unsigned char> bytes = buildBmp(desc);
    const auto decode = [&bytes] {
        Bitmap bitmap;
        return decodeBmp(bytes.data(), bytes.size(), bitmap);
    };
    EXPECT_EQ(underLimit(std::size_t{1} << 30, decode), LOADED);
    EXPECT_EQ(underLimit(std::size_t{40} << 20, decode), REFUSED);
}

} // namespace

// The 1,080-byte RLE8 file that declares 8192 x 8192 (192 MiB of RGB pixels): refused by the
// budget from its header alone, before anything is decoded; a picture within it decodes.
TEST(TextureBudget, TinyFileDeclaringTheLargestPictureIsRefusedUnread) {
    BmpDesc desc;
    desc.width = 8192;
    desc.height = 8192;
    desc.bits = 8;
    desc.compression = 1; // RLE8
    desc.palette.assign(256, Rgb{0, 0, 0});
    desc.pixels = {0, 1}; // end of bitmap
    const std::vector<unsigned char> bytes = buildBmp(desc);
    ASSERT_EQ(bytes.size(), 1080u);
    Bitmap bitmap;
    EXPECT_FALSE(decodeBmp(bytes.data(), bytes.size(), bitmap, TEXTURE_BUDGET_BYTES));
    EXPECT_TRUE(bitmap.pixels.empty());
    desc.width = desc.height = 1024;
    const std::vector<unsigned char> fits = buildBmp(desc);
    EXPECT_TRUE(decodeBmp(fits.data(), fits.size(), bitmap, TEXTURE_BUDGET_BYTES));
    EXPECT_EQ(bitmap.pixels.size(), std::size_t{1024} * 1024 * 3);
}
