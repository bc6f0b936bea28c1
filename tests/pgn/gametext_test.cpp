/*
 * Writes short game texts to a file, reads them back through the tag and move-section readers, and
 * compares the results with tables of expected values. Each table runs twice: once against those
 * values, and once to check that the start-up pass gives the same answers and stops at the same
 * offset as the full read. The tests share one input whose position advances with each call, so
 * tags are read before the moves behind them, and the file is opened again for a second reading.
 * The clock parser is tested on plain strings, without a file.
 */
#include "chess/san.h"
#include "pgn/gametext.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

class GameText : public pgnfiles::PgnFolder {
  protected:
    InputFile in;
    // Closes the input before the base class takes down its own part, the reverse of the order in
    // which they were set up.
    void TearDown() override {
        closeInput(in);
        PgnFolder::TearDown();
    }
    // Returns void because ASSERT_TRUE can be used just in functions that return nothing.
    void open(const std::string& text) {
        writeGameFile(text);
        ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    }
    // Every word of one move section, blank-separated, then "|end" or "|eof" when the section
    // stopped without a result word; each word followed by "@s" when a clock reading came with it.
    std::string sectionWords() {
        std::string words;
        char word[TEXT_SIZE];
        for (;;) {
            // Reset for each call, so a reading is noted once. It comes with the word read after
            // the comment: "e4 {[%clk 0:03:00]} e5" gives "e4 e5@180".
            int32 clock = -1;
            const SectionWord got = readSectionWord(in, word, clock);
            const std::string clockNote = clock >= 0 ? "@" + std::to_string(clock) : "";
            // A reading after the last move has no later word to go with and arrives with the stop
            // itself, hence "e4@120|eof".
            if (got != SectionWord::Word)
                return words + clockNote + (got == SectionWord::SectionEnd ? "|end" : "|eof");
            if (!words.empty()) words += ' ';
            words += word + clockNote;
            const std::string w = word;
            // Stops at the result without another read, so the input stays just behind it and text
            // of a later game is not taken in.
            if (w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*") return words;
        }
    }
};

struct WordCase {
    const char* name;
    std::string text;
    std::string words;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class Words : public GameText, public testing::WithParamInterface<WordCase> {};

TEST_P(Words, OnlyMovesAndResultsAreWords) {
    open(GetParam().text);
    EXPECT_EQ(sectionWords(), GetParam().words);
}

// The start-up pass keeps no words, so it reads most of them in place: it must still count the
// words the load takes and stop where the load stops.
TEST_P(Words, TheStartUpPassCountsTheWordsTheLoadTakes) {
    // Both readings start at the beginning of the same file. The pass's offset is saved before the
    // file is opened again, because that puts the position back to the start.
    open(GetParam().text);
    char scratch[TEXT_SIZE];
    const SectionCount count = countMoveSection(in, scratch);
    const std::uint64_t passEnd = inputOffset(in);
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    int words = 0;
    bool result = false;
    char word[TEXT_SIZE];
    // `result` is tested before the next read, so no word past the result is taken. The clock
    // value is not looked at here.
    for (int32 clock = -1; !result && readSectionWord(in, word, clock) == SectionWord::Word;) {
        ++words;
        result = isResultText(word);
    }
    // After a result the pass also goes over the white space that follows, so the word-by-word
    // reading must do the same before the offsets can agree. A section without a result is
    // compared where it stopped.
    if (result) skipWhiteSpace(in);
    EXPECT_EQ(count.words, words);
    // The result counts as a word but not as a ply: "e4 e5 Nf3 1-0" has 4 words and 3 plies.
    EXPECT_EQ(count.plies, result ? words - 1 : words);
    EXPECT_EQ(count.result, result);
    EXPECT_EQ(passEnd, inputOffset(in));
}

// In NestedVariations the ")" in braces and the one behind ";" do not count. The ")" after c5
// closes the inner variation and the one after d5 the outer, so the next word is e5. In
// UnclosedCommentStopsAtATag the "[%clk" line is still comment text and gives 60 seconds, while
// the "[Event" line ends the section. Near misses matter as well: "e.p." is dropped but "e.p"
// stays a word, and 150 letters come back cut to 99.
INSTANTIATE_TEST_SUITE_P(
    MoveSections, Words,
    testing::Values(
        WordCase{"Plain", "1. e4 e5 2. Nf3 1-0", "e4 e5 Nf3 1-0"},
        WordCase{"BraceCommentOverLines", "1. e4 {a\nb ; [c] (d) $1 1-0 *\n} e5 0-1", "e4 e5 0-1"},
        WordCase{"RestOfLineComment", "1. e4 ; e5 {x 0-1\r\n1... c5 1-0", "e4 c5 1-0"},
        WordCase{"EscapeLine", "1. e4\n% Nf3 1-0\ne5 2. d4%x 1-0", "e4 e5 d4%x 1-0"},
        WordCase{"NestedVariations", "1. e4 (1. d4 (1. c4 {)} c5) ; )\n d5) e5 *", "e4 e5 *"},
        WordCase{"Glyphs", "1. e4 $1 e5$2 2. Nf3 $14 *", "e4 e5 Nf3 *"},
        WordCase{"MoveNumberForms", "12. e4 12... e5 13.Nf3 13...Nc6 14. ... a6 15 b4 1/2-1/2",
                 "e4 e5 Nf3 Nc6 a6 b4 1/2-1/2"},
        WordCase{"StarEndsTheSection", "1. e4 * 2. d4 1-0", "e4 *"},
        WordCase{"NullMoves", "1. -- Z0 2. e4 *", "-- Z0 e4 *"},
        WordCase{"SignsApartFromTheMove", "1. e4 !? +- e5 = 2. exd6 e.p. ± *", "e4 e5 exd6 *"},
        WordCase{"NoBlanksAroundComments", "1.e4{x}e5(1...c5)2.Nf3$1*", "e4 e5 Nf3 *"},
        WordCase{"TagEndsAGameWithoutResult", "1. e4 e5\n\n[Event \"b\"]\n", "e4 e5|end"},
        WordCase{"EndOfFile", "1. e4 e5\n", "e4 e5|eof"},
        WordCase{"UnclosedCommentStopsAtATag", "1. e4 {open\n[%clk 0:01:00]\n[Event \"b\"]\n",
                 "e4@60|end"},
        WordCase{"UnclosedVariationStopsAtATag", "1. e4 (1. d4 ((\n[Event \"b\"]\n", "e4|end"},
        WordCase{"ClockReadings",
                 "1. e4 {[%clk 0:03:00]} e5 { [%eval 0.1] [%clk 1:02:03.4] } 2. d4 (2. c4 "
                 "{[%clk 0:00:01]}) *",
                 "e4 e5@180 d4@3723 *"},
        WordCase{"ClockAfterTheLastMove", "1. e4 {[%clk 0:02:00]}", "e4@120|eof"},
        WordCase{"LoneLettersAndEnPassantMarks",
                 "1. e4 a d5 2. exd5 ep e.p. e ep2 e.p Nf3 " + std::string(150, 'N') + " *",
                 "e4 d5 exd5 ep2 e.p Nf3 " + std::string(99, 'N') + " *"},
        WordCase{"LettersBeforeABracket", "1. e4{x}Nf3(1... c5)Bc4$1 Qh5[ *", "e4 Nf3 Bc4 Qh5|end"},
        WordCase{"WordAtTheEndOfTheFile", "1. e4 Nf3", "e4 Nf3|eof"}),
    [](const testing::TestParamInfo<WordCase>& param) { return std::string(param.param.name); });

struct TagCase {
    const char* name;
    std::string text;
    bool standard;
    // Empty when the tags give no starting position.
    std::string fen;
    // -1 when the tags give no base time that can be used.
    int32 baseSeconds;
    std::string firstText;
    std::string firstWord; // of the move section that follows
};

void PrintTo(const TagCase& c, std::ostream* os) {
    *os << c.name;
}

class Tags : public GameText, public testing::WithParamInterface<TagCase> {};

TEST_P(Tags, SayHowToPlayTheGame) {
    const TagCase& c = GetParam();
    open(c.text);
    GameTags tags;
    // Not initialised, so the empty first text expected in the None case has to be written by
    // readTagSection.
    char texts[TAG_TEXT_COUNT][TEXT_SIZE];
    EXPECT_FALSE(readTagSection(in, tags, texts));
    EXPECT_EQ(tags.standard, c.standard);
    EXPECT_EQ(tags.fen, c.fen);
    EXPECT_EQ(tags.baseSeconds, c.baseSeconds);
    EXPECT_EQ(texts[0], c.firstText);
    // Reads on from where the tag section stopped. Comparing the start alone is enough to show
    // that no move was swallowed and no tag text left over.
    EXPECT_EQ(sectionWords().substr(0, c.firstWord.size()), c.firstWord);
}

// The start-up pass keeps no tag texts and passes most tags over where they lie; it must still
// read what the load reads and stop where the load stops.
TEST_P(Tags, ThePassReadsWhatTheLoadReads) {
    open(GetParam().text);
    GameTags passed;
    // A null `texts` is how the pass asks for the playing details without keeping the tag texts.
    const bool passEnded = readTagSection(in, passed, nullptr);
    const std::uint64_t passEnd = inputOffset(in);
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    GameTags loaded;
    char texts[TAG_TEXT_COUNT][TEXT_SIZE];
    // Return value and offset are compared along with the tags: a pass that stopped elsewhere
    // would start the moves, and so the next game, in the wrong place.
    EXPECT_EQ(readTagSection(in, loaded, texts), passEnded);
    EXPECT_EQ(inputOffset(in), passEnd);
    EXPECT_EQ(passed.standard, loaded.standard);
    EXPECT_STREQ(passed.fen, loaded.fen);
    EXPECT_EQ(passed.baseSeconds, loaded.baseSeconds);
}

// Of a time control just the leading seconds count: "180+2" gives 180, while "-" and the by-moves
// form "40/7200:3600" give -1. In EscapedQuoteAndBracket the "]" inside the quotes does not close
// the tag, and the FEN tag after it on the same line is still read.
INSTANTIATE_TEST_SUITE_P(
    TagSections, Tags,
    testing::Values(
        TagCase{"None", "1. e4 1-0", true, "", -1, "", "e4"},
        TagCase{"SetUp",
                "[Event \"a\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/K6k b - - 0 40\"]\n\n1... Kg2",
                true, "8/8/8/8/8/8/8/K6k b - - 0 40", -1, "Event \"a\"", "Kg2"},
        TagCase{"Chess960", "[Variant \"Chess960\"]\n\n1. e4", false, "", -1,
                "Variant \"Chess960\"", "e4"},
        TagCase{"FromPosition", "[Variant \"From Position\"]\n\n1. e4", true, "", -1,
                "Variant \"From Position\"", "e4"},
        TagCase{"TimeControlWithIncrement", "[TimeControl \"180+2\"]\n\n1. e4", true, "", 180,
                "TimeControl \"180+2\"", "e4"},
        TagCase{"TimeControlNone", "[TimeControl \"-\"]\n\n1. e4", true, "", -1,
                "TimeControl \"-\"", "e4"},
        TagCase{"TimeControlByMoves", "[TimeControl \"40/7200:3600\"]\n\n1. e4", true, "", -1,
                "TimeControl \"40/7200:3600\"", "e4"},
        // The bracket contents stay as written; the value is read with its escapes undone.
        TagCase{"EscapedQuoteAndBracket",
                "[Event \"a \\\"b]\\\" \\\\\"][FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n1. Kb2", true,
                "8/8/8/8/8/8/8/K6k w - - 0 1", -1, "Event \"a \\\"b]\\\" \\\\\"", "Kb2"},
        TagCase{"CommentsAndEscapeLinesFirst",
                "{ A file comment\n[%cal Ge2e4]\n[no tag] }\n% x\n[Event \"a\"]\n\n1. d4", true, "",
                -1, "Event \"a\"", "d4"},
        TagCase{"NoBlankLineBeforeTheMoves", "[Event \"a\"]\n1. c4 1-0", true, "", -1,
                "Event \"a\"", "c4"},
        // Names only near those that say how to play, a FEN behind a quoted ']', a tag that runs
        // to the end of its line, a name as long as the bytes a tag is read from.
        TagCase{"NamesLikeTheOnesThatCount",
                "[FENx \"k7/8/8/8/8/8/8/7K w - - 0 1\"]\r\n[Variants \"Chess960\"]\r\n"
                "[TimeControl2 \"60\"]\r\n[Timecontrol \"60\"]\r\n[Event \"]\" [FEN \"x\"]\r\n"
                "[Site \"unclosed\r\n[" + std::string(300, 'N') + " \"v\"]\r\n"
                "[TimeControl\t\"300\"]\r\n[FEN]\r\n\r\n1. e4",
                true, "", 300, "FENx \"k7/8/8/8/8/8/8/7K w - - 0 1\"", "e4"}),
    [](const testing::TestParamInfo<TagCase>& param) { return std::string(param.param.name); });

// Up to three parts, the last one seconds: "1:02:03.4" is 3600 + 120 + 3 = 3723 with the fraction
// dropped, and "5:07" is 307. An empty part, a fourth part or a trailing letter makes the whole
// text invalid, which gives -1 rather than a partial sum.
TEST(ClockText, HoursMinutesSeconds) {
    const struct {
        const char* text;
        int32 seconds;
    } cases[] = {{"0:03:00", 180}, {"1:02:03.4", 3723}, {"5:07", 307},
                 {"42", 42},       {"10:00:00", 36000}, {"", -1},
                 {"a", -1},        {"1::2", -1},        {"1:2:3:4", -1},
                 {"0:03:00x", -1}, {":30", -1}};
    // The length is passed explicitly, and the text is added to the message because a bare number
    // would not tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(parseClockText(c.text, static_cast<int>(std::strlen(c.text))), c.seconds)
            << c.text;
}

} // namespace
