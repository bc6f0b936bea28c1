// The viewer's command line as a person types it: each case is an argv and what comes of it.

#include "viewer/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table. Rows are filled by position, so the member order matters; a row that
// expects failure can stop after errorPart and leave the rest at their defaults.
struct OptionsCase {
    const char* name;
    std::vector<const char*> args; // after the program name
    bool ok;
    const char* errorPart = ""; // in the error when !ok
    bool windowed = false;      // the rest when ok
    int32 firstGame = 1;
    // Milliseconds, though the option takes seconds; -1 is expected when --next-after is absent,
    // which keeps it apart from a given 0.
    int32 nextAfterMs = -1;
    const char* gameFile = "Korvana.pgn";
};

// GoogleTest finds this overload by the type of its argument and prints the row's name on failure
// instead of the raw bytes of the struct.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerCommandLine : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ViewerCommandLine, GivesTheOptionsOrSaysWhatIsWrong) {
    const OptionsCase& c = GetParam();
    // The parser gets argc and argv as main would, so the program name fills slot 0 and the row's
    // arguments start at slot 1.
    std::vector<const char*> argv = {"viewer"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ViewerOptions options;
    std::string error;
    const bool ok = parseViewerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    ASSERT_EQ(ok, c.ok) << error;
    // After a refusal only the error is checked, by a fragment, so the rest of its wording may
    // change. The options are not looked at.
    if (!ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(options.windowed, c.windowed);
    EXPECT_EQ(options.firstGame, c.firstGame);
    EXPECT_EQ(options.nextAfterMs, c.nextAfterMs);
    EXPECT_EQ(options.gameFile, c.gameFile);
}

// Several values sit at an edge: 2147483647 is the largest 32-bit game number and passes, while
// 2147483648 is refused rather than wrapped. Seconds become milliseconds, so "0.25" is expected as
// 250 and "1" as 1000. After "--", the next "--window" is a file name and windowed stays false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCommandLine,
    ::testing::Values(
        OptionsCase{"NoneIsTheDefault", {}, true, "", false, 1, -1, "Korvana.pgn"},
        OptionsCase{"All",
                    {"--window", "--game", "5", "--next-after", "1", "games/x.pgn"},
                    true,
                    "",
                    true,
                    5,
                    1000,
                    "games/x.pgn"},
        OptionsCase{"EqualsForm",
                    {"--game=12", "--next-after=0.25"},
                    true,
                    "",
                    false,
                    12,
                    250,
                    "Korvana.pgn"},
        OptionsCase{
            "FileFirst", {"/tmp/a b.pgn", "--window"}, true, "", true, 1, -1, "/tmp/a b.pgn"},
        OptionsCase{
            "DashDashThenADashedFile", {"--", "--window"}, true, "", false, 1, -1, "--window"},
        OptionsCase{"LoneDashIsAFile", {"-"}, true, "", false, 1, -1, "-"},
        OptionsCase{
            "ZeroSecondsIsAllowed", {"--next-after", "0"}, true, "", false, 1, 0, "Korvana.pgn"},
        OptionsCase{"LargestGame",
                    {"--game", "2147483647"},
                    true,
                    "",
                    false,
                    2147483647,
                    -1,
                    "Korvana.pgn"},
        OptionsCase{"UnknownLong", {"--fullscreen"}, false, "unknown option '--fullscreen'"},
        OptionsCase{"UnknownShort", {"-w"}, false, "unknown option '-w'"},
        OptionsCase{"GameZero", {"--game", "0"}, false, "--game needs a game number"},
        OptionsCase{"GameNegative", {"--game", "-3"}, false, "--game needs a game number"},
        OptionsCase{"GameTooBig", {"--game", "2147483648"}, false, "--game needs"},
        OptionsCase{"GameWords", {"--game", "five"}, false, "not 'five'"},
        OptionsCase{"GamePlusSign", {"--game", "+5"}, false, "--game needs"},
        OptionsCase{"GameMissingValue", {"--game"}, false, "'--game' needs a value"},
        OptionsCase{"SecondsNegative", {"--next-after", "-1"}, false, "--next-after needs"},
        OptionsCase{"SecondsNotANumber", {"--next-after", "inf"}, false, "--next-after needs"},
        OptionsCase{"SecondsTooMany", {"--next-after", "86401"}, false, "--next-after needs"},
        OptionsCase{"ValueForAFlag", {"--window=yes"}, false, "takes no value"},
        OptionsCase{"TwoFiles", {"a.pgn", "b.pgn"}, false, "only one game file"},
        OptionsCase{"EmptyFile", {""}, false, "empty"}),
    [](const ::testing::TestParamInfo<OptionsCase>& param) {
        // This becomes part of the test's name, so it must be unique and made of letters and
        // digits.
        return std::string(param.param.name);
    });

TEST(ViewerCommandLine, HelpAndVersionAreAskedFor) {
    for (const char* arg : {"--help", "-h"}) {
        const char* argv[] = {"viewer", arg};
        // Fresh options for each spelling, so that help set by --help cannot make -h pass.
        ViewerOptions options;
        std::string error;
        ASSERT_TRUE(parseViewerOptions(2, argv, options, error));
        EXPECT_TRUE(options.help);
    }
    // --version is found behind another option too, and must not set help.
    const char* argv[] = {"viewer", "--window", "--version"};
    ViewerOptions options;
    std::string error;
    ASSERT_TRUE(parseViewerOptions(3, argv, options, error));
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(options.help);
}

} // namespace
