/*
 * Builds small PGN files and checks what the library makes of them, from the first scan to the
 * log. Opening scans the whole file, counts the words of each game and sizes the board's move
 * slots to the longest one. Loading then fills the slots and the seven tag texts for one game,
 * adds a line to the log and rewrites the four-byte resume file. The fixture's library, record and
 * board carry this state between calls, so a test writes its file first, then opens, then sets the
 * record's game number, which the log and resume file take, and loads.
 */
#include "pgn/library.h"
#include "playback/restart.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using pgnfiles::game;
using pgnfiles::THREE_GAMES;

namespace {

// One file and what the scan must find in it.
struct ScanCase {
    // Becomes the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string file;
    // The index of the last game, not the number of games: three games give 2, and a file with no
    // games gives 0, the same as a file with one.
    int32 gameCount;
    // One entry per game. The result word counts but separate move numbers do not, so "1. e4 e5 2.
    // Nf3 1-0" gives 4. An empty file still has one entry, 0.
    std::vector<int16> moveCounts;
};

// GoogleTest finds this by its argument type and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class Scan : public pgnfiles::PgnFolder, public testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, CountsGamesAndMoveWords) {
    const ScanCase& c = GetParam();
    writeGameFile(c.file);
    ASSERT_TRUE(openLibrary(library, record, board));
    EXPECT_EQ(library.gameCount, c.gameCount);
    EXPECT_EQ(library.moveCounts, c.moveCounts);
    int16 largest = 0;
    for (int16 n : c.moveCounts) largest = std::max(largest, n);
    EXPECT_EQ(library.maxMoves, largest);
    // At least one slot exists even when no game has a word, so slot 0 can be addressed for an
    // empty file.
    EXPECT_EQ(board.moveTexts.size(), std::max<std::size_t>(largest, 1));
    // The scan has read to the end by now, yet the file stays open with this flag clear, ready for
    // a load.
    EXPECT_EQ(library.endOfFile, 0);
    EXPECT_EQ(record.gameNumber, 0);
    EXPECT_TRUE(isOpen(library.file));
}

// The counts show what makes a word. A number joined to its move, as in "1.e4", is one word, while
// "{good}" and "12..." add nothing. The result word, or an asterisk, closes a game, so any text
// after it opens another one. The 1500-character tag line is longer than one readLine piece and
// must still be taken as a tag, not as moves.
INSTANTIATE_TEST_SUITE_P(
    Files, Scan,
    testing::Values(
        ScanCase{"ThreeGames", THREE_GAMES, 2, {4, 3, 2}},
        ScanCase{"NoFinalLineBreak", THREE_GAMES.substr(0, THREE_GAMES.size() - 2), 2, {4, 3, 2}},
        ScanCase{"MoveNumbersJoined", game("a", "1.e4 e5 2.Nf3 Nc6 0-1"), 0, {5}},
        ScanCase{"CommentAndTwoDots", game("a", "12. Nf3 {good} 12... Nc6 1/2-1/2"), 0, {3}},
        ScanCase{"Empty", "", 0, {0}}, ScanCase{"OnlyWhiteSpace", " \r\n\t\n", 0, {0}},
        ScanCase{"FirstLineWithoutBracket", "\n[Event \"a\"]\n\n1. e4 1-0\n", 0, {2}},
        ScanCase{"LongTagLine",
                 "[Event \"" + std::string(1500, 'x') + "\"]\n[Site \"b\"]\n\n1. e4 1-0\n",
                 0,
                 {2}},
        // The stray line ends the extra game's tag section at once: a game of no words.
        ScanCase{"TextAfterLastResult", THREE_GAMES + "{end}\n", 3, {4, 3, 2, 0}},
        ScanCase{"TextAfterLastResultThenMoves", THREE_GAMES + "{end}\n\n1. e4\n", 3, {4, 3, 2, 1}},
        ScanCase{"AsteriskEndsAGame",
                 "[Event \"a\"]\n\n1. e4 e5 *\n\n[Event \"b\"]\n\n1. d4 1-0\n",
                 1,
                 {3, 2}},
        ScanCase{"LastGameWithoutResult",
                 game("a", "1. e4 e5 1-0") + game("b", "1. d4 d5 2. c4"),
                 1,
                 {3, 3}},
        ScanCase{"ResultNotLastOnItsLine",
                 "[Event \"a\"]\n\n1. e4 1/2-1/2 {x}\n[Event \"b\"]\n\n1. d4 1-0\n",
                 1,
                 {2, 2}},
        ScanCase{
            "LongWordIsOneWord", game("a", "1. e4 " + std::string(250, 'y') + " 1-0"), 0, {3}}),
    [](const testing::TestParamInfo<ScanCase>& param) { return std::string(param.param.name); });

using Library = pgnfiles::PgnFolder;

// A failed open must still leave a state that playback can run on: one game of no words and at
// least one slot. Index 0 is within range here, so loadGame has to notice by itself that there is
// no file to read.
TEST_F(Library, MissingFileGivesAnEmptyPlayableLibrary) {
    EXPECT_FALSE(openLibrary(library, record, board));
    EXPECT_FALSE(library.readable);
    EXPECT_EQ(library.gameCount, 0);
    EXPECT_EQ(library.moveCounts, std::vector<int16>{0});
    EXPECT_EQ(library.maxMoves, 0);
    EXPECT_GE(board.moveTexts.size(), 1u);

    record.gameNumber = 1;
    loadGame(library, record, board, 0);
    EXPECT_EQ(board.loadedSlots, 0);
    // Nothing was loaded, so nothing says a game was played.
    EXPECT_FALSE(std::filesystem::exists(library.logFileName));
    EXPECT_FALSE(std::filesystem::exists(library.resumeFileName));
    // With no slots loaded, the first advance finds no move to play and ends the game at once.
    // Squares 48 to 63, the last two ranks, still hold the starting pieces.
    resetBoard(board);
    commitAndAdvance(board);
    EXPECT_EQ(board.gameOver, 2);
    EXPECT_EQ(std::string(board.squares + 48, 16), "pppppppprnbqkbnr");
}

TEST_F(Library, CloseFreesTheBlocks) {
    writeGameFile(THREE_GAMES);
    ASSERT_TRUE(openLibrary(library, record, board));
    closeLibrary(library, board);
    EXPECT_FALSE(isOpen(library.file));
    EXPECT_TRUE(library.moveCounts.empty());
    EXPECT_TRUE(board.moveTexts.empty());
    // Emptying a vector keeps its memory, so only a capacity of 0 shows that the block was given
    // back.
    EXPECT_EQ(board.moveTexts.capacity(), 0u);
}

// More words than 16 bits count: the count stays at the largest, and the slots follow it.
TEST_F(Library, HugeGameCountSaturates) {
    // With the result this makes 40001 words, past the 32767 that an int16 can hold.
    std::string moves;
    for (int i = 0; i < 40000; ++i) moves += "e4 ";
    writeGameFile(game("a", moves + "1-0"));
    ASSERT_TRUE(openLibrary(library, record, board));
    EXPECT_EQ(library.moveCounts, std::vector<int16>{32767});
    EXPECT_EQ(board.moveTexts.size(), 32767u);
    loadGame(library, record, board, 0);
    EXPECT_EQ(board.loadedSlots, 32767);
    // The last slot holds a move, because the result word lies beyond the 32767 words that fit.
    EXPECT_STREQ(board.moveTexts[32766].data(), "e4");
}

// Collections hold far more games than 16 bits number: every game is reached, numbered and logged
// with its real number, and the wrap comes only after the last.
TEST_F(Library, MoreGamesThanSixteenBitsNumber) {
    // More than a signed 16-bit number can hold, so both the game numbers and the stored count
    // pass that limit within one file.
    constexpr int GAMES = 40000;
    std::string file;
    file.reserve(GAMES * 100);
    for (int i = 1; i <= GAMES; ++i)
        file += "[Event \"g" + std::to_string(i) +
                "\"]\n[Site \"s\"]\n[Date \"d\"]\n[Round \"r\"]\n[White \"w\"]\n[Black \"b\"]\n"
                "[Result \"1-0\"]\n\n1. e4 1-0\n";
    writeGameFile(file);
    ASSERT_TRUE(openLibrary(library, record, board));
    EXPECT_EQ(library.gameCount, GAMES - 1);
    ASSERT_EQ(library.moveCounts.size(), static_cast<std::size_t>(GAMES));
    EXPECT_EQ(library.moveCounts.back(), 2);

    // Where a 16-bit number wrapped: game 32768 follows game 32767.
    record.gameNumber = 32767;
    // Game numbers start at 1 and loads take an index from 0, so stepping from 32767 to 32768
    // loads index 32767, whose event is g32768.
    selectNextGame(library, record, board);
    EXPECT_EQ(record.gameNumber, 32768);
    EXPECT_STREQ(record.tagTexts[0], "Event \"g32768\"");

    record.gameNumber = GAMES - 1;
    selectNextGame(library, record, board);
    EXPECT_EQ(record.gameNumber, GAMES);
    EXPECT_STREQ(record.tagTexts[0], "Event \"g40000\"");
    EXPECT_STREQ(board.moveTexts[0].data(), "e4");
    EXPECT_STREQ(board.moveTexts[1].data(), "1-0");
    EXPECT_EQ(board.loadedSlots, 2);
    // The resume file's fields are 16-bit: both values saturate.
    EXPECT_EQ(readFile(library.resumeFileName), std::string("\xff\x7f\xff\x7f", 4));

    // The number was that of the last game, so the step wraps to game 1. In the resume file only
    // the second field drops back, to 01 00.
    selectNextGame(library, record, board);
    EXPECT_EQ(record.gameNumber, 1);
    EXPECT_STREQ(record.tagTexts[0], "Event \"g1\"");
    // The length is passed because the bytes include a zero, at which a plain literal would end.
    EXPECT_EQ(readFile(library.resumeFileName), std::string("\xff\x7f\x01\x00", 4));

    const std::string head = "GameFile:" + library.fileName + " Game ";
    const std::string tags = " Site \"s\" Date \"d\" Round \"r\" White \"w\" Black \"b\" "
                             "Result \"1-0\"\r\n";
    // Each of the three selections added its own line to the log, while the resume file held only
    // the latest one. The total shown is the last index plus one.
    EXPECT_EQ(readFile(library.logFileName), head + "32768 of 40000 Event \"g32768\"" + tags +
                                                 head + "40000 of 40000 Event \"g40000\"" + tags +
                                                 head + "1 of 40000 Event \"g1\"" + tags);
}

// The log shows the real numbers; the resume file's 16-bit fields stop at 32767.
struct NumberCase {
    const char* name;
    // Also the last index here: 2 is logged as "of 3". The largest case stops at INT32_MAX - 1 so
    // that adding one still fits in 32 bits.
    int32 gameCount;
    int32 gameNumber;
    const char* logNumbers; // "Game %s " of the log line
    std::string resume;     // the four bytes
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class Numbers : public pgnfiles::PgnFolder, public testing::WithParamInterface<NumberCase> {};

// Reading the tags is the step that writes both files, so no moves need to be loaded.
TEST_P(Numbers, LogLineAndResumeFile) {
    const NumberCase& c = GetParam();
    writeGameFile("1. e4 1-0\n");
    ASSERT_TRUE(openLibrary(library, record, board));
    // Setting the count after the scan tests numbers up to 2147483647 without a file of that many
    // games.
    library.gameCount = c.gameCount;
    record.gameNumber = c.gameNumber;
    readTags(library, record);
    // Each tag is written after one blank, so a game with no tags leaves seven blanks before the
    // line end.
    EXPECT_EQ(readFile(library.logFileName),
              "GameFile:" + library.fileName + " Game " + c.logNumbers + "       \r\n");
    EXPECT_EQ(readFile(library.resumeFileName), c.resume);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Numbers,
    testing::Values(
        NumberCase{"Small", 2, 3, "3 of 3", std::string("\x02\x00\x03\x00", 4)},
        NumberCase{"LargestIn16Bits", 32766, 32767, "32767 of 32767", "\xfe\x7f\xff\x7f"},
        NumberCase{"OnePast16Bits", 32767, 32768, "32768 of 32768", "\xff\x7f\xff\x7f"},
        // 65536 is 0 in 16 bits, 70001 is 4465: neither may show through.
        NumberCase{"PastTheUnsignedRange", 70000, 65536, "65536 of 70001", "\xff\x7f\xff\x7f"},
        NumberCase{"LargeCountSmallNumber", 120000, 5, "5 of 120001",
                   std::string("\xff\x7f\x05\x00", 4)},
        NumberCase{"LargestCount", INT32_MAX - 1, INT32_MAX, "2147483647 of 2147483647",
                   "\xff\x7f\xff\x7f"}),
    [](const testing::TestParamInfo<NumberCase>& param) { return std::string(param.param.name); });

// One game to load from a file, and the slots and tags it must leave.
struct LoadCase {
    const char* name;
    std::string file;
    // Counts from 0. An index outside the file's games, such as -3 or 7 with three games, loads
    // the first one.
    int32 index;
    std::vector<std::string> slots;    // the slots the load filled
    std::vector<std::string> tagTexts; // all seven
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class Load : public pgnfiles::PgnFolder, public testing::WithParamInterface<LoadCase> {};

// The tag lines that the game helper writes, without their brackets. The result comes from the
// tag, not from the move section, so a game built with the default "*" keeps it even when its
// moves end in 1-0.
const std::vector<std::string> tagsOf(const std::string& event, const std::string& result) {
    return {"Event \"" + event + "\"",
            "Site \"Here\"",
            "Date \"2001.02.03\"",
            "Round \"1\"",
            "White \"A\"",
            "Black \"B\"",
            "Result \"" + result + "\""};
}

TEST_P(Load, FillsSlotsAndTags) {
    const LoadCase& c = GetParam();
    writeGameFile(c.file);
    openLibrary(library, record, board);
    record.gameNumber = c.index + 1;
    loadGame(library, record, board, c.index);

    ASSERT_EQ(board.loadedSlots, static_cast<int32>(c.slots.size()));
    for (std::size_t i = 0; i < c.slots.size(); ++i)
        EXPECT_EQ(board.moveTexts[i].data(), c.slots[i]) << "slot " << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(record.tagTexts[i], c.tagTexts[i]) << "tag " << i;
    // Reaching a result word sets gameOver to 2 during the load. A game that stops at the end of
    // the file leaves it 0.
    const bool result = !c.slots.empty() && (c.slots.back() == "1-0" || c.slots.back() == "0-1" ||
                                             c.slots.back() == "1/2-1/2");
    EXPECT_EQ(board.gameOver, result ? 2 : 0);
}

// Captures, checks and mates lose their marks: "exd5+" is stored as "ed5" and "Nxe5#" as "Ne5".
// Tag lines after the seventh are read past but not kept. A tag with no closing bracket keeps its
// line feed, and tags that the file lacks are empty.
INSTANTIATE_TEST_SUITE_P(
    Games, Load,
    testing::Values(
        LoadCase{"First", THREE_GAMES, 0, {"e4", "e5", "Nf3", "1-0"}, tagsOf("Game 1", "1-0")},
        LoadCase{"Second", THREE_GAMES, 1, {"d4", "d5", "0-1"}, tagsOf("Game 2", "0-1")},
        LoadCase{"Last", THREE_GAMES, 2, {"c4", "1/2-1/2"}, tagsOf("Game 3", "1/2-1/2")},
        LoadCase{"BelowRangeLoadsFirst",
                 THREE_GAMES,
                 -3,
                 {"e4", "e5", "Nf3", "1-0"},
                 tagsOf("Game 1", "1-0")},
        LoadCase{"AboveRangeLoadsFirst",
                 THREE_GAMES,
                 7,
                 {"e4", "e5", "Nf3", "1-0"},
                 tagsOf("Game 1", "1-0")},
        LoadCase{"MarksStripped",
                 game("a", "1. exd5+ Qxd5 2. Nxe5# 1-0"),
                 0,
                 {"ed5", "Qd5", "Ne5", "1-0"},
                 tagsOf("a", "*")},
        LoadCase{"ResultInWhitesSlot",
                 game("a", "1. e4 e5 1-0"),
                 0,
                 {"e4", "e5", "1-0"},
                 tagsOf("a", "*")},
        LoadCase{"TenTagLines",
                 "[Event \"a\"]\n[Site \"Here\"]\n[Date \"2001.02.03\"]\n[Round \"1\"]\n"
                 "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n[ECO \"C20\"]\n[X \"1\"]\n"
                 "[Y \"2\"]\n\n1. e4 1-0\n",
                 0,
                 {"e4", "1-0"},
                 tagsOf("a", "*")},
        LoadCase{"LongTagValue",
                 game(std::string(150, 'v'), "1. e4 1-0"),
                 0,
                 {"e4", "1-0"},
                 [] {
                     // Declared with auto, this copy drops the const of the returned vector and
                     // can be changed.
                     auto tags = tagsOf("", "*");
                     // Tag texts are cut at 99 characters: the seven of Event, blank and quote,
                     // then 92 of the 150 letters. The closing quote is lost.
                     tags[0] = "Event \"" + std::string(92, 'v');
                     return tags;
                 }()},
        LoadCase{"LongWordCut",
                 game("a", "1. e4 " + std::string(150, 'y') + " 1-0"),
                 0,
                 {"e4", std::string(99, 'y'), "1-0"},
                 tagsOf("a", "*")},
        LoadCase{"TagWithoutClosingBracket",
                 "[Event \"a\"\n[Site \"Here\"]\n[Date \"2001.02.03\"]\n[Round \"1\"]\n"
                 "[White \"A\"]\n[]\n\n1. e4 1-0\n",
                 0,
                 {"e4", "1-0"},
                 {"Event \"a\"\n", "Site \"Here\"", "Date \"2001.02.03\"", "Round \"1\"",
                  "White \"A\"", "", ""}},
        LoadCase{"TextAfterAResultIsAGameOfItsOwn",
                 game("a", "1. e4 1/2-1/2 {x} more") + game("b", "1. d4 d5 1-0"),
                 2,
                 {"d4", "d5", "1-0"},
                 tagsOf("b", "*")},
        LoadCase{"WithoutResultEndsAtTheEnd",
                 game("a", "1. e4 e5 1-0") + game("b", "1. d4 d5"),
                 1,
                 {"d4", "d5"},
                 tagsOf("b", "*")}),
    [](const testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

// Loading overwrites only the slots it needs. Game 3 replaces slots 0 and 1, and slots 2 and 3
// keep the words of game 1, so readers must stop at loadedSlots and not at the size of the block.
TEST_F(Library, ShortGameKeepsTheLongGamesLaterSlots) {
    writeGameFile(THREE_GAMES);
    ASSERT_TRUE(openLibrary(library, record, board));
    loadGame(library, record, board, 0);
    loadGame(library, record, board, 2);
    EXPECT_EQ(board.loadedSlots, 2);
    EXPECT_STREQ(board.moveTexts[1].data(), "1/2-1/2");
    EXPECT_STREQ(board.moveTexts[2].data(), "Nf3");
    EXPECT_STREQ(board.moveTexts[3].data(), "1-0");
}

TEST_F(Library, LogLineAndResumeFileBytes) {
    writeGameFile(THREE_GAMES);
    ASSERT_TRUE(openLibrary(library, record, board));
    record.gameNumber = 2;
    loadGame(library, record, board, 1);
    record.gameNumber = 3;
    loadGame(library, record, board, 2);

    const std::string head = "GameFile:" + library.fileName + " Game ";
    const std::string tags =
        "Site \"Here\" Date \"2001.02.03\" Round \"1\" White \"A\" Black \"B\" ";
    EXPECT_EQ(readFile(library.logFileName),
              head + "2 of 3 Event \"Game 2\" " + tags + "Result \"0-1\"\r\n" + head +
                  "3 of 3 Event \"Game 3\" " + tags + "Result \"1/2-1/2\"\r\n");
    // Only the second load is left here: last index 2, game number 3.
    EXPECT_EQ(readFile(library.resumeFileName), std::string("\x02\x00\x03\x00", 4));
}

// 259 games give a last index of 258, or 0x0102, stored as 02 01. The game number 0x0103 is stored
// as 03 01. Every field has two different bytes, so a swapped order would show.
TEST_F(Library, ResumeFileIsLittleEndian) {
    std::string file;
    for (int i = 0; i < 259; ++i) file += "[Event \"g\"]\n\n1. e4 1-0\n\n";
    writeGameFile(file);
    ASSERT_TRUE(openLibrary(library, record, board));
    ASSERT_EQ(library.gameCount, 258);
    record.gameNumber = 0x0103;
    // Index 3 belongs to game 4, yet the file must say 259: the number written is the record's,
    // not one worked out from the index.
    loadGame(library, record, board, 3);
    EXPECT_EQ(readFile(library.resumeFileName), std::string("\x02\x01\x03\x01", 4));
}

TEST_F(Library, GameWithoutTagsLogsSevenBlanks) {
    writeGameFile("1. e4 1-0\n");
    ASSERT_TRUE(openLibrary(library, record, board));
    record.gameNumber = 1;
    loadGame(library, record, board, 0);
    EXPECT_EQ(readFile(library.logFileName),
              "GameFile:" + library.fileName + " Game 1 of 1       \r\n");
}

TEST_F(Library, UnwritableLogAndResumeAreSkipped) {
    writeGameFile(THREE_GAMES);
    // The folder is not there, so neither file can be created. The load must carry on and must not
    // create the folder.
    library.logFileName = (folder / "no-such-folder" / "log.txt").string();
    library.resumeFileName = (folder / "no-such-folder" / "resume.rsm").string();
    ASSERT_TRUE(openLibrary(library, record, board));
    loadGame(library, record, board, 1);
    EXPECT_EQ(board.loadedSlots, 3);
    EXPECT_STREQ(board.moveTexts[0].data(), "d4");
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

// Tag lines read past the scanned tag section can bring more words than slots: the extra words
// are dropped, never written past the block.
TEST_F(Library, WordsBeyondTheSlotsAreDropped) {
    writeGameFile(game("a", "1. d4 d5 2. c4 c6 3. Nc3 Nf6 1-0"));
    ASSERT_TRUE(openLibrary(library, record, board));
    // The scan made seven slots, one for each word. Cutting the block to three makes the load
    // respect its real size rather than the scanned count.
    board.moveTexts.resize(3);
    loadGame(library, record, board, 0);
    EXPECT_EQ(board.loadedSlots, 3);
    EXPECT_STREQ(board.moveTexts[2].data(), "c4");
    EXPECT_EQ(board.gameOver, 2); // the section was still read to its result word
}

// A game with fewer than seven tag lines keeps to its own tags and moves.
TEST_F(Library, FewTagLinesKeepToTheirGame) {
    // A reader that always took seven lines for tags would swallow the moves of this game and run
    // on into the tags of the next.
    writeGameFile("[Event \"a\"]\n\n1. e4 1-0\n\n" + game("b", "1. d4 d5 1-0"));
    ASSERT_TRUE(openLibrary(library, record, board));
    loadGame(library, record, board, 0);
    EXPECT_EQ(record.tagTexts[0], std::string("Event \"a\""));
    EXPECT_EQ(record.tagTexts[1], std::string());
    EXPECT_EQ(board.loadedSlots, 2);
    EXPECT_STREQ(board.moveTexts[0].data(), "e4");
}

} // namespace
