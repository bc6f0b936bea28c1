// Where the viewer looks for its data and for config: run in its own folder, copied elsewhere,
// and installed into a prefix.

#include "viewer/locations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives a test a fresh scratch folder and makes its "work" subfolder the working folder, so that
// relative results such as "./config" and "" refer to a known, empty place.
struct LocationsTest : ::testing::Test {
    fs::path root;     // a scratch folder
    fs::path previous; // the working folder before the test

    void SetUp() override {
        // mkdtemp replaces the six X's in the buffer it is given, so the pattern must be a
        // writable string and root is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "locations-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        previous = fs::current_path();
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
    }
    void TearDown() override {
        // The process has to leave the scratch folder before it is removed, or the next test would
        // start in a folder that no longer exists.
        fs::current_path(previous);
        fs::remove_all(root);
    }
    // Puts a small script at the path, with its parent folders, and gives it the execute
    // permission that a config needs to be chosen.
    void program(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, fs::perms::owner_all);
    }
};

TEST_F(LocationsTest, InItsOwnFolderEverythingIsTakenFromTheWorkingFolder) {
    fs::create_directories(root / "work" / "data");
    EXPECT_EQ(findDataRoot((root / "work").string(), "../share/chess3d"), "");
    EXPECT_EQ(findConfigurator((root / "work").string()), "./config");
    EXPECT_EQ(findDataRoot("", "../share/chess3d"), "") << "an unknown program folder";
    EXPECT_EQ(findConfigurator(""), "./config");
}

TEST_F(LocationsTest, ABuildFolderRunFromElsewhereUsesItsOwnDataAndConfig) {
    fs::create_directories(root / "build" / "data");
    fs::create_directories(root / "work" / "data"); // not the program's: left alone
    program(root / "build" / "config");
    const std::string dir = (root / "build").string();
    EXPECT_EQ(findDataRoot(dir, "../share/chess3d"), dir + "/");
    EXPECT_EQ(findConfigurator(dir), dir + "/config");
}

TEST_F(LocationsTest, AnInstalledProgramUsesThePrefixShareFolder) {
    fs::create_directories(root / "prefix" / "share" / "chess3d" / "data");
    program(root / "prefix" / "bin" / "config");
    const std::string bin = (root / "prefix" / "bin").string();
    const std::string found = findDataRoot(bin, "../share/chess3d");
    // The result is joined, not normalised: the ".." stays in it and resolves because program()
    // has created the bin folder. The closing slash lets "data" be appended directly.
    EXPECT_EQ(found, bin + "/../share/chess3d/");
    EXPECT_TRUE(fs::is_directory(found + "data"));
    EXPECT_EQ(findConfigurator(bin), bin + "/config");
}

TEST_F(LocationsTest, WithNothingBesideTheProgramTheWorkingFolderIsTheLastResort) {
    fs::create_directories(root / "lonely");
    // A file written by ofstream has no execute permission, so this config exists but is passed
    // over.
    std::ofstream(root / "lonely" / "config") << "not runnable\n";
    const std::string dir = (root / "lonely").string();
    EXPECT_EQ(findDataRoot(dir, "../share/chess3d"), "");
    EXPECT_EQ(findConfigurator(dir), "./config");
}

TEST(ProgramFolder, IsTheFolderOfThisTestProgram) {
    const std::string dir = programFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(fs::path(dir) / "viewer_tests"));
}

} // namespace
