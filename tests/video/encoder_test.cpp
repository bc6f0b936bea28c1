// The encoder's failures: formats by name, a codec the libraries lack, a full disk, a file that
// grows past what it may; and the GIF palette.

#include "video/encoder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// A temporary folder named after the process and the running test, so that parallel runs do not
// collide. The destructor deletes it, which lets a loop inside one test reuse the same name with
// an empty folder on each pass.
struct Folder {
    std::filesystem::path dir;
    Folder() {
        dir = std::filesystem::temp_directory_path() /
              ("video_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    // The order of a directory listing is unspecified; the callers expect at most one file, so it
    // does not matter to them.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// Random pixels compress badly, so a few frames already produce a lot of output and reach a size
// limit soon. The seed makes every run use the same pictures.
std::vector<unsigned char> noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (unsigned char& b : rgb) b = static_cast<unsigned char>(random());
    return rgb;
}

TEST(VideoFormat, ByTheNamesEnding) {
    struct Case {
        const char* name;
        const char* codec; // null: none
    };
    // The last ending decides, in either case. ".mp4" has nothing before the dot and "mp4" has no
    // dot, so neither names a format.
    for (const Case& c : {Case{"a.mp4", "h264"}, Case{"dir/B.MP4", "h264"}, Case{"x.webm", "vp9"},
                          Case{"y.GIF", "gif"}, Case{"a.avi", nullptr}, Case{".mp4", nullptr},
                          Case{"a.mp4.txt", nullptr}, Case{"mp4", nullptr}}) {
        const VideoFormat* f = videoFormatFor(c.name);
        if (c.codec == nullptr) {
            EXPECT_EQ(f, nullptr) << c.name;
        } else {
            // Has to stop the test on null, because the next line reads through the pointer.
            ASSERT_NE(f, nullptr) << c.name;
            EXPECT_STREQ(f->codecName, c.codec) << c.name;
        }
    }
}

TEST(VideoEncoder, ACodecTheLibrariesLackIsNamedAndNothingIsLeft) {
    Folder folder;
    // A copy of the real MP4 entry, so that only the encoder's name and its description differ.
    // The description is what the error must quote.
    VideoFormat lacking = *videoFormatFor("a.mp4");
    lacking.encoder = "no-such-encoder";
    lacking.what = "Frobnicated (no-such-encoder)";
    VideoEncoder video;
    std::string error;
    EXPECT_FALSE(
        openVideo(video, lacking, (folder.dir / "a.mp4").string(), 64, 48, 30, Palette{}, error));
    EXPECT_NE(error.find("Frobnicated (no-such-encoder)"), std::string::npos) << error;
    EXPECT_TRUE(folder.files().empty());
}

TEST(VideoEncoder, OddSizesAreRefusedWhereTheCodecNeedsEven) {
    Folder folder;
    VideoEncoder video;
    std::string error;
    // Only the width is odd here (65 by 48); one odd side is enough for a refusal, and it must
    // come before a file is left behind.
    EXPECT_FALSE(openVideo(video, *videoFormatFor("a.mp4"), (folder.dir / "a.mp4").string(), 65, 48,
                           30, Palette{}, error));
    EXPECT_NE(error.find("even"), std::string::npos) << error;
    EXPECT_TRUE(folder.files().empty());
}

// Writes to the Linux device /dev/full fail with "No space left on device". Because output may be
// buffered, the failure can appear on opening, on some frame or on finishing; the test accepts
// each of these but insists on the message.
TEST(VideoEncoder, AFullDiskIsReportedAndTheDeviceLeftAlone) {
    struct stat before {};
    ASSERT_EQ(stat("/dev/full", &before), 0);
    VideoEncoder video;
    std::string error;
    ASSERT_TRUE(
        openVideo(video, *videoFormatFor("a.webm"), "/dev/full", 64, 48, 30, Palette{}, error) ||
        error.find("No space left") != std::string::npos)
        << error;
    bool ok = video.muxer != nullptr;
    // Stops at the first failure, so that error keeps the message of the call that failed.
    for (int k = 0; ok && k < 300; ++k) ok = writeVideoFrame(video, noise(64, 48, k).data(), error);
    if (ok) ok = finishVideo(video, error);
    // An encoder that still holds its muxer after a failure has to be abandoned, and this is where
    // cleanup might delete the output path.
    if (!ok && video.muxer != nullptr) abandonVideo(video);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    struct stat after {};
    ASSERT_EQ(stat("/dev/full", &after), 0);
    // Still a character device: the cleanup neither deleted it nor put a regular file in its
    // place.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
}

// The file may not grow past 32 KiB: the write fails half-way, the partial file goes, and the
// file of that name from before is untouched.
TEST(VideoEncoder, AFailedWriteRemovesThePartialFileAndKeepsTheOldOne) {
    for (const char* name : {"a.mp4", "a.webm", "a.gif"}) {
        Folder folder;
        const std::string path = (folder.dir / name).string();
        std::ofstream(path) << "earlier";
        std::vector<unsigned char> rgb = noise(128, 96, 1);
        const VideoFormat& format = *videoFormatFor(name);
        const Palette palette = buildPalette({rgb.data()}, 128, 96, 256);
        // The limit set below applies to a whole process, and a lowered hard limit cannot be
        // raised again without privileges, so the encoding runs in a child.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default this signal would kill the child at the limit. With it ignored, the write
            // fails with "File too large", and the encoder can report that.
            signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both 32768 bytes.
            const rlimit limit{32 << 10, 32 << 10};
            setrlimit(RLIMIT_FSIZE, &limit);
            VideoEncoder video;
            std::string error;
            // The exit code carries the result to the parent: 0 finished, 1 the expected error, 3
            // could not open, 4 another error. _exit skips destructors, so the child does not
            // delete the folder the parent is about to check.
            if (!openVideo(video, format, path, 128, 96, 30, palette, error)) _exit(3);
            for (int k = 0; k < 120; ++k) {
                if (!writeVideoFrame(video, noise(128, 96, k).data(), error)) {
                    abandonVideo(video);
                    _exit(error.find("File too large") != std::string::npos ? 1 : 4);
                }
            }
            // Buffered output may first hit the limit here. No abandonVideo follows, so a failed
            // finishVideo must remove the partial file itself.
            _exit(finishVideo(video, error)                           ? 0
                  : error.find("File too large") != std::string::npos ? 1
                                                                      : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << name;
        // Exactly one name may remain; a partial file under another name would show up here, and
        // the text read below shows whether the old file was replaced.
        EXPECT_EQ(folder.files(), std::vector<std::string>{name}) << name;
        std::ifstream in(path);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "earlier") << name;
    }
}

TEST(Palette, KeepsFewColoursAndFollowsAGradient) {
    const int w = 64, h = 64;
    std::vector<unsigned char> few(static_cast<std::size_t>(w) * h * 3);
    const unsigned char colours[3][3] = {{0, 0, 0}, {200, 120, 40}, {250, 250, 240}};
    for (int i = 0; i < w * h; ++i) {
        // Three colours in runs of seven pixels: pixels 0 to 6 take the first, 7 to 13 the second,
        // and pixel 21 starts over.
        for (int c = 0; c < 3; ++c) few[i * 3 + c] = colours[(i / 7) % 3][c];
    }
    std::vector<unsigned char> ramp(few.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &ramp[(static_cast<std::size_t>(y) * w + x) * 3];
            // Red and green each step through 0, 4, up to 252, which makes 4096 different colours.
            // A palette of 256 can only approximate them.
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = static_cast<unsigned char>(128);
        }
    }
    for (const auto* frame : {&few, &ramp}) {
        const Palette palette = buildPalette({frame->data()}, w, h, 256);
        ASSERT_GE(palette.colours.size(), 1u);
        ASSERT_LE(palette.colours.size(), 256u);
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(w) * h);
        mapToPalette(palette, frame->data(), w, h, indices.data(), w);
        double error = 0;
        int worst = 0;
        for (int i = 0; i < w * h; ++i) {
            // at() throws on an index outside the palette, so a bad index fails the test instead
            // of reading stray memory.
            const std::uint32_t c = palette.colours.at(indices[i]);
            for (int k = 0; k < 3; ++k) {
                // A palette entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7,
                // so k = 0 shifts by 16 to match the first byte of the pixel.
                const int d =
                    std::abs(static_cast<int>((c >> (8 * (2 - k))) & 0xFF) - (*frame)[i * 3 + k]);
                error += d;
                worst = std::max(worst, d);
            }
        }
        // The mean difference per channel, out of 255. The gradient is allowed slightly more.
        EXPECT_LT(error / (w * h * 3), frame == &few ? 5.0 : 6.0);
        if (frame == &few) {
            // Three colours need no more than three entries, and no channel may be off by more
            // than 8.
            EXPECT_LE(palette.colours.size(), 3u);
            EXPECT_LE(worst, 8);
        }
    }
}

} // namespace
