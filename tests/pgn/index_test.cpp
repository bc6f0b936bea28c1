// The start-up pass's index: where each game starts, whatever the line ends; a load that seeks
// there reads what reading every game before it would; a file changed since the pass is indexed
// again; offsets past 4 GiB.

#include "pgn/library.h"
#include "playback/restart.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Seven tag lines, a blank line and the moves, every line ended by `eol`.
std::string gameWith(const std::string& eol, int number, const std::string& moves) {
    std::string text;
    for (const char* tag : {"Event \"G", "Site \"s", "Date \"d", "Round \"r", "White \"w",
                            "Black \"b", "Result \"1-0"}) {
        text += "[" + std::string(tag);
        if (std::string(tag) == "Event \"G") text += std::to_string(number);
        text += "\"]" + eol;
    }
    return text + eol + moves + eol + eol;
}

// Byte offsets of every "[Event " in the file: where the games start.
std::vector<std::uint64_t> eventOffsets(const std::string& file) {
    std::vector<std::uint64_t> offsets;
    for (std::size_t at = file.find("[Event "); at != std::string::npos;
         at = file.find("[Event ", at + 1))
        offsets.push_back(at);
    return offsets;
}

struct LayoutCase {
    const char* name;
    std::string bom;
    std::string eol;
    std::string longLine; // put into the second game's moves
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Offsets : public pgnfiles::PgnFolder, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Offsets, EveryGameStartsAtItsTagSectionAndLoadsFromThere) {
    const LayoutCase& c = GetParam();
    std::string file = c.bom;
    file += gameWith(c.eol, 1, "1. e4 e5 1-0");
    file += gameWith(c.eol, 2, "1. d4" + c.longLine + " d5 2. c4 1-0");
    file += gameWith(c.eol, 3, "1. Nf3 1-0");
    file += gameWith(c.eol, 4, "1. c4 c5 1-0");
    writeGameFile(file);
    ASSERT_TRUE(openLibrary(library, record, board));
    EXPECT_EQ(library.gameOffsets, eventOffsets(file));
    EXPECT_EQ(library.moveCounts, (std::vector<int16>{3, 4, 2, 3}));

    // Last to first, so no load finds the file where the one before left it.
    const char* firstMoves[] = {"e4", "d4", "Nf3", "c4"};
    for (int index = 3; index >= 0; --index) {
        loadGame(library, record, board, index);
        EXPECT_EQ(record.tagTexts[0], "Event \"G" + std::to_string(index + 1) + "\"");
        EXPECT_STREQ(board.moveTexts[0].data(), firstMoves[index]);
        EXPECT_STREQ(board.moveTexts[board.loadedSlots - 1].data(), "1-0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Offsets,
    testing::Values(LayoutCase{"LineFeeds", "", "\n", ""},
                    LayoutCase{"CarriageReturnLineFeeds", "", "\r\n", ""},
                    LayoutCase{"CarriageReturnsAlone", "", "\r", ""},
                    LayoutCase{"ByteOrderMark", "\xEF\xBB\xBF", "\n", ""},
                    LayoutCase{"ByteOrderMarkAndCarriageReturns", "\xEF\xBB\xBF", "\r\n", ""},
                    // Longer than the read buffer: the next games start past a refill.
                    LayoutCase{"LongLine", "", "\n", std::string(1'500'000, ' ')},
                    LayoutCase{"LongLineCarriageReturns", "", "\r", std::string(2'100'000, '\t')}),
    [](const testing::TestParamInfo<LayoutCase>& layout) {
        return std::string(layout.param.name);
    });

class Changed : public pgnfiles::PgnFolder {
  protected:
    // Sets the file's modification time, so a rewrite can keep or change it at will.
    void setModified(std::int64_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, library.fileName.c_str(), times, 0), 0);
    }
    std::string firstFile = gameWith("\n", 1, "1. e4 1-0") + gameWith("\n", 2, "1. d4 1-0");
};

TEST_F(Changed, SameSizeNewTimeIsIndexedAgain) {
    writeGameFile(firstFile);
    setModified(1'000'000);
    ASSERT_TRUE(openLibrary(library, record, board));
    // As long, other games: the old offsets would land in the middle of a tag line.
    std::string second = gameWith("\n", 7, "1. c4 1-0") + gameWith("\n", 8, "1. a3 1-0");
    second += std::string(firstFile.size() - second.size(), '\n');
    writeGameFile(second);
    setModified(1'000'001);
    record.gameNumber = 1;
    selectNextGame(library, record, board);
    EXPECT_EQ(library.gameOffsets, eventOffsets(second));
    EXPECT_EQ(record.gameNumber, 2);
    EXPECT_STREQ(record.tagTexts[0], "Event \"G8\"");
    EXPECT_STREQ(board.moveTexts[0].data(), "a3");
}

TEST_F(Changed, ReplacedByAnotherFileOfTheSameSizeAndTimeIsIndexedAgain) {
    writeGameFile(firstFile);
    setModified(1'000'000);
    ASSERT_TRUE(openLibrary(library, record, board));
    const std::string other = library.fileName + ".new";
    std::string second = gameWith("\n", 5, "1. b3 1-0") + gameWith("\n", 6, "1. g3 1-0");
    ASSERT_EQ(second.size(), firstFile.size());
    writeFile(other, second);
    ASSERT_EQ(std::rename(other.c_str(), library.fileName.c_str()), 0);
    setModified(1'000'000);
    loadGame(library, record, board, 1);
    EXPECT_EQ(library.gameOffsets, (std::vector<std::uint64_t>{0, second.find("[Event", 1)}));
    EXPECT_STREQ(record.tagTexts[0], "Event \"G6\"");
    EXPECT_STREQ(board.moveTexts[0].data(), "g3");
}

TEST_F(Changed, GrownFileCountsItsNewGames) {
    writeGameFile(firstFile);
    ASSERT_TRUE(openLibrary(library, record, board));
    ASSERT_EQ(library.gameCount, 1);
    writeGameFile(firstFile + gameWith("\n", 3, "1. f4 e5 2. fxe5 1-0"));
    record.gameNumber = 2;
    selectNextGame(library, record, board);
    EXPECT_EQ(library.gameCount, 2);
    EXPECT_EQ(record.gameNumber, 3); // not back to the first: the file holds a third game now
    EXPECT_STREQ(board.moveTexts[2].data(), "fe5");
    EXPECT_NE(readFile(library.logFileName).find("Game 3 of 3 Event \"G3\""), std::string::npos);
}

TEST_F(Changed, UnchangedFileIsNotReadAgain) {
    writeGameFile(firstFile);
    ASSERT_TRUE(openLibrary(library, record, board));
    EXPECT_FALSE(refreshLibrary(library, board));
    loadGame(library, record, board, 1);
    EXPECT_FALSE(refreshLibrary(library, board));
    std::remove(library.fileName.c_str());
    EXPECT_TRUE(refreshLibrary(library, board));
    EXPECT_FALSE(library.readable);
    EXPECT_EQ(library.gameCount, 0);
}

// Cut while the pass reads it: the pass ends where the file now ends, and the next load finds
// another size and indexes the file as it is.
TEST_F(Changed, FileCutDuringThePass) {
    std::string file;
    for (int i = 1; file.size() < 3'000'000; ++i) file += gameWith("\n", i, "1. e4 e5 2. Nf3 1-0");
    writeGameFile(file);
    // Inside a move section: the last game keeps a move, and so stays playable.
    const std::size_t cut = file.find("1. e4", 1'500'000) + 5;
    const std::string kept = file.substr(0, cut);
    int reports = 0;
    ASSERT_TRUE(openLibrary(library, record, board, [&](double) {
        if (++reports == 2) {
            EXPECT_EQ(truncate(library.fileName.c_str(), cut), 0);
        }
        return true;
    }));
    EXPECT_LT(library.gameCount + 1, static_cast<int32>(eventOffsets(file).size()));

    record.gameNumber = 0;
    selectNextGame(library, record, board);
    EXPECT_EQ(library.gameOffsets, eventOffsets(kept));
    EXPECT_EQ(library.stamp.size, kept.size());
    const int32 games = library.gameCount + 1;
    record.gameNumber = games - 1;
    selectNextGame(library, record, board);
    EXPECT_EQ(record.gameNumber, games);
    EXPECT_STREQ(record.tagTexts[0], ("Event \"G" + std::to_string(games) + "\"").c_str());
}

// Offsets past 4 GiB without 4 GiB of disk: the games sit behind a hole of a sparse file, and
// the pass starts where they begin, as it starts past a byte-order mark.
TEST_F(Changed, OffsetsPastFourGibibytes) {
    constexpr std::uint64_t SHIFT = (std::uint64_t{1} << 32) + 12345;
    const std::string games = gameWith("\n", 1, "1. e4 e5 1-0") +
                              gameWith("\r\n", 2, "1. d4 d5 2. c4 1-0") +
                              gameWith("\n", 3, "1. Nf3 1-0");
    const int fd = ::open(library.fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool written = pwrite(fd, games.data(), games.size(), static_cast<off_t>(SHIFT)) ==
                         static_cast<ssize_t>(games.size());
    ::close(fd);
    ASSERT_TRUE(written) << "no sparse file of 4 GiB here";

    ASSERT_TRUE(openInput(library.file, library.fileName.c_str()));
    ASSERT_TRUE(stampInput(library.file, library.stamp));
    EXPECT_EQ(library.stamp.size, SHIFT + games.size());
    ASSERT_TRUE(seekInput(library.file, SHIFT));
    library.readable = true;
    ASSERT_TRUE(indexGames(library, board));
    board.moveTexts.assign(library.maxMoves, MoveSlot{});
    board.moveClocks.assign(library.maxMoves, -1);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t at : eventOffsets(games)) expected.push_back(SHIFT + at);
    EXPECT_EQ(library.gameOffsets, expected);

    for (int index = 2; index >= 0; --index) {
        loadGame(library, record, board, index);
        EXPECT_EQ(record.tagTexts[0], "Event \"G" + std::to_string(index + 1) + "\"");
    }
    EXPECT_STREQ(board.moveTexts[0].data(), "e4");
    loadGame(library, record, board, 1);
    EXPECT_STREQ(board.moveTexts[2].data(), "c4");
    EXPECT_EQ(inputOffset(library.file), expected[2]); // where the next game starts
}

// A comment or variation left open ends before a line that looks like a tag. Where that line
// meets a refill of the read buffer must not matter: the pass refills at every mebibyte, a load
// that seeks to the game reads from elsewhere. Each case puts the line at the pass's first
// refill; the load of the game before must end where the pass started the next.
struct RefillCase {
    const char* name;
    const char* opening;  // the comment or variation left open in the second game
    std::string atRefill; // the text that straddles the refill, from a line feed or a mid-line byte
    int refillAt;         // where in `atRefill` the refill falls
    const char* nextStart; // what the third game's text starts with
};

void PrintTo(const RefillCase& c, std::ostream* os) {
    *os << c.name;
}

class TagLineAtRefill : public pgnfiles::PgnFolder,
                        public testing::WithParamInterface<RefillCase> {};

TEST_P(TagLineAtRefill, EndsTheOpenTextAlikeInThePassAndInALoad) {
    const RefillCase& c = GetParam();
    constexpr std::size_t PASS_REFILL = std::size_t{1} << 20; // the reader's buffer size
    std::string file = gameWith("\n", 1, "1. e4 e5 1-0");
    file += gameWith("\n", 2, "1. d4 ") + c.opening;
    file.resize(PASS_REFILL - c.refillAt, ' ');
    file += c.atRefill;
    file += "\n[Site \"s\"]\n[Date \"d\"]\n\n1. Nf3 1-0\n\n";
    file += gameWith("\n", 4, "1. c4 c5 1-0");
    ASSERT_EQ(file.compare(PASS_REFILL - c.refillAt, c.atRefill.size(), c.atRefill), 0);
    writeGameFile(file);
    ASSERT_TRUE(openLibrary(library, record, board));
    ASSERT_EQ(library.gameCount, 3);
    EXPECT_EQ(library.gameOffsets[2], file.find(c.nextStart, PASS_REFILL - c.refillAt));

    // The pass's buffer now holds the file's end: each load seeks and reads from its game on.
    for (int index = 0; index < 3; ++index) {
        loadGame(library, record, board, index);
        EXPECT_EQ(inputOffset(library.file), library.gameOffsets[index + 1]) << "game " << index;
        EXPECT_EQ(board.loadedSlots, library.moveCounts[index]) << "game " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagLineAtRefill,
    testing::Values(
        // The line's tag name runs across the refill: it is still a tag line.
        RefillCase{"CommentTagNameCut", "{ left open", "\n[Event \"G3\"]", 3, "[Event"},
        RefillCase{"VariationTagNameCut", "( 1... d5", "\n[Event \"G3\"]", 3, "[Event"},
        RefillCase{"CommentQuoteAfterRefill", "{ left open", "\n[Event \"G3\"]", 7, "[Event"},
        // The '[' is the refill's first byte, but in the middle of a line: no tag line.
        RefillCase{"CommentBracketMidLine", "{ left open", "x[Event \"G3\"]", 1, "[Site"},
        RefillCase{"VariationBracketMidLine", "( 1... d5", "x[Event \"G3\"]", 1, "[Site"}),
    [](const testing::TestParamInfo<RefillCase>& refill) {
        return std::string(refill.param.name);
    });

} // namespace
