/*
 * Builds small font trees in a temporary folder and checks which path the search returns, then
 * sets the desktop's environment variables and checks the resulting list of folders. The search
 * tests share a fixture whose folder is made before each test and deleted after it. The variables
 * test has no fixture: the environment belongs to the whole process, so it saves the three
 * variables and puts them back itself.
 */
#include "text/fontfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct FontFolders : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and dir can be
        // taken from that string once the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "fonts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // remove_all could not look inside "locked" without its permissions. Tests that make no
        // such folder get an error here, which is dropped.
        fs::permissions(dir / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(dir);
    }
    fs::path put(const fs::path& relative) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << "font";
        return dir / relative;
    }
};

TEST_F(FontFolders, FindsTheFileAnywhereInTheTreeAndPrefersTheUsualPlace) {
    const fs::path deep = put("a/opentype/other/dejavu-sans/DejaVuSans.ttf");
    EXPECT_EQ(findFontFile("DejaVuSans.ttf", {dir.string()}), deep.string());
    // The usual place, truetype/dejavu, wins although its root is listed second and the first root
    // already holds a match.
    const fs::path usual = put("b/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(findFontFile("DejaVuSans.ttf", {dir.string(), (dir / "b").string()}), usual.string());
}

TEST_F(FontFolders, MissingFilesFoldersAndFolderNamesGiveNothing) {
    put("truetype/dejavu/DejaVuSans-Bold.ttf");
    fs::create_directories(dir / "truetype" / "dejavu" / "DejaVuSans.ttf"); // a folder
    fs::create_directories(dir / "locked" / "inside");
    fs::permissions(dir / "locked", fs::perms::none);
    EXPECT_EQ(findFontFile("DejaVuSans.ttf", {dir.string(), (dir / "nowhere").string()}), "");
}

TEST(FontFolderList, FollowsTheDesktopVariables) {
    const char* keep[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(keep[i]);
        // Keeps an unset variable apart from an empty one, as both are saved as "".
        had[i] = v != nullptr;
        saved[i] = v != nullptr ? v : "";
    }
    setenv("HOME", "/home/u", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(fontFolders(),
              (std::vector<std::string>{"/home/u/.local/share/fonts", "/home/u/.fonts",
                                        "/usr/local/share/fonts", "/usr/share/fonts"}));
    setenv("XDG_DATA_HOME", "/data", 1);
    // The empty entry between the two colons must add no folder.
    setenv("XDG_DATA_DIRS", "/opt/share::/usr/share", 1);
    EXPECT_EQ(fontFolders(), (std::vector<std::string>{"/data/fonts", "/home/u/.fonts",
                                                       "/opt/share/fonts", "/usr/share/fonts"}));
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            setenv(keep[i], saved[i].c_str(), 1);
        } else {
            unsetenv(keep[i]);
        }
    }
}

} // namespace
