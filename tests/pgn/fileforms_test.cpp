// The same three games as other systems and editors save them: each form must scan, load, log
// and play exactly as the plain LF file does.
#include "chess/fen.h"
#include "pgn/library.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using pgnfiles::THREE_GAMES;

namespace {

// 1,048,576 bytes. This has to equal the reader's buffer size, or the two buffer-end forms no
// longer put a line end on the boundary.
constexpr std::size_t MIB = std::size_t{1} << 20;

// Expects text whose lines end in lone line feeds: a carriage return already there would be copied
// as well, so "\r\n" rewritten with "\r\n" would come out as "\r\r\n".
std::string withLineEnds(const std::string& text, const char* lineEnd) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}

// The carriage return of game 2's Site line as the last byte of the reader's first 1 MiB buffer,
// moved there by blanks in game 1's move section.
std::string carriageReturnAtBufferEnd(const char* lineEnd) {
    std::string text = withLineEnds(THREE_GAMES, lineEnd);
    // Read from the inside out: find "Game 2", then the next "[Site", then the carriage return
    // after it. Starting at "Game 2" steps over the Site line of game 1.
    const std::size_t carriageReturn = text.find('\r', text.find("[Site", text.find("Game 2")));
    // The blanks go in ahead of the carriage return, so it moves by exactly their number: from
    // byte 200, say, 1,048,375 blanks take it to byte 1,048,575. The blank in " 1-0" keeps the
    // search off the Result tag, where a quote stands before the 1. The return must start out
    // before byte MIB - 1, since the subtraction is unsigned and would wrap.
    text.insert(text.find(" 1-0"), MIB - 1 - carriageReturn, ' ');
    return text;
}

struct FormCase {
    const char* name;
    std::string file;
    bool returnAtBufferEnd = false; // the file's byte MIB - 1 is a carriage return
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormCase. Without it a failure would show the raw bytes of the struct instead of the case name.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// PgnFolder already is a test fixture, so just the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class FileForm : public pgnfiles::PgnFolder, public testing::WithParamInterface<FormCase> {};

struct ExpectedGame {
    const char* event;
    const char* result;
    // The moves followed by the result word, so a game of three moves has four slots.
    std::vector<std::string> slots;
    const char* placement; // after the last move
};

// In file order, since the test uses the game's index to look up its row here.
const ExpectedGame GAMES[] = {
    {"Game 1",
     "1-0",
     {"e4", "e5", "Nf3", "1-0"},
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R"},
    {"Game 2", "0-1", {"d4", "d5", "0-1"}, "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR"},
    {"Game 3", "1/2-1/2", {"c4", "1/2-1/2"}, "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR"},
};

TEST_P(FileForm, PlaysLikeTheLineFeedFile) {
    const FormCase& c = GetParam();
    // Checks the built file itself, so a change to THREE_GAMES cannot quietly move the carriage
    // return off the boundary. The size is asserted first because the next check indexes into the
    // text.
    if (c.returnAtBufferEnd) {
        ASSERT_GT(c.file.size(), MIB);
        ASSERT_EQ(c.file[MIB - 1], '\r');
    }
    writeGameFile(c.file);
    ASSERT_TRUE(openLibrary(library, record, board));
    // gameCount is the index of the last game, hence 2 for three games. The move counts include
    // the result word: e4, e5, Nf3 and 1-0 make 4.
    EXPECT_EQ(library.gameCount, 2);
    EXPECT_EQ(library.moveCounts, (std::vector<int16>{4, 3, 2}));

    std::string log;
    for (int index = 0; index < 3; ++index) {
        const ExpectedGame& want = GAMES[index];
        // gameNumber counts from 1, while loadGame takes an index from 0.
        record.gameNumber = index + 1;
        loadGame(library, record, board, index);
        const std::vector<std::string> tags = {std::string("Event \"") + want.event + "\"",
                                               "Site \"Here\"",
                                               "Date \"2001.02.03\"",
                                               "Round \"1\"",
                                               "White \"A\"",
                                               "Black \"B\"",
                                               std::string("Result \"") + want.result + "\""};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(record.tagTexts[i], tags[i]) << want.event << " tag " << i;
        // An assertion rather than an expectation, so the loop below does not compare slots that
        // were not loaded.
        ASSERT_EQ(board.loadedSlots, static_cast<int32>(want.slots.size())) << want.event;
        for (std::size_t i = 0; i < want.slots.size(); ++i)
            EXPECT_EQ(board.moveTexts[i].data(), want.slots[i]) << want.event << " slot " << i;

        resetBoard(board);
        // The limit of 100 steps turns a game that fails to end into a failed check of gameOver
        // instead of an endless loop.
        for (int step = 0; step < 100 && board.gameOver == 0; ++step) commitAndAdvance(board);
        EXPECT_EQ(board.gameOver, 2) << want.event;
        EXPECT_EQ(placementField(board), want.placement) << want.event;

        log += "GameFile:" + library.fileName + " Game " + std::to_string(index + 1) + " of 3";
        for (const std::string& tag : tags) log += " " + tag;
        // Log lines end in "\r\n" whatever line ends the game file has.
        log += "\r\n";
    }
    // Compared as a whole after the three loads, so a missing, repeated or additional log line
    // fails too.
    EXPECT_EQ(readFile(library.logFileName), log);
}

// The case names become part of the test names, where GoogleTest accepts no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Forms, FileForm,
    testing::Values(
        FormCase{"LineFeeds", THREE_GAMES},
        FormCase{"CarriageReturnsAlone", withLineEnds(THREE_GAMES, "\r")},
        FormCase{"CarriageReturnLineFeeds", withLineEnds(THREE_GAMES, "\r\n")},
        FormCase{"ByteOrderMark", "\xEF\xBB\xBF" + THREE_GAMES},
        FormCase{"ByteOrderMarkCarriageReturnLineFeeds",
                 "\xEF\xBB\xBF" + withLineEnds(THREE_GAMES, "\r\n")},
        FormCase{"CarriageReturnAloneAtBufferEnd", carriageReturnAtBufferEnd("\r"), true},
        FormCase{"CarriageReturnLineFeedAcrossBufferEnd", carriageReturnAtBufferEnd("\r\n"), true}),
    [](const testing::TestParamInfo<FormCase>& param) { return std::string(param.param.name); });

} // namespace
