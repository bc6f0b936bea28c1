#include "common/inputfile.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using InputFileTest = pgnfiles::PgnFolder;

constexpr std::size_t MIB = std::size_t{1} << 20; // the reader's buffer

// Several megabytes of lines of every length up to 1300, with blanks and tabs inside, so that
// lines and words straddle the reader's buffer ends wherever those fall.
std::string bigText() {
    std::string text;
    // Control and high bytes are word characters too; the fast word scan must not stop there.
    const char alphabet[] = "abcdefgh \t12345678[]\x01\x1f\xc3\xa9!";
    for (int line = 0; text.size() < 3'500'000; ++line) {
        const int length = (line * 37) % 1301;
        for (int i = 0; i < length; ++i)
            text += alphabet[(line + i * 7 + i / 13) % (sizeof alphabet - 1)];
        text += (line % 5 == 0) ? "\r\n" : (line % 7 == 3 ? "\r" : "\n");
    }
    return text;
}

// The pieces readLine must deliver: a line ends after a line feed, after a carriage return and
// line feed, or after a carriage return alone; a piece holds at most MAX_LINE characters.
std::vector<std::string> expectedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lineEnd = text.find_first_of("\r\n", at);
        std::size_t next = text.size();
        if (lineEnd != std::string::npos)
            next = lineEnd + (text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
        const std::size_t piece = std::min<std::size_t>(next - at, MAX_LINE);
        lines.push_back(text.substr(at, piece));
        at += piece;
    }
    return lines;
}

// Every line of the file, as readLine delivers them.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    InputFile in;
    if (!openInput(in, path.c_str())) return lines;
    char line[MAX_LINE + 1];
    while (readLine(in, line, MAX_LINE)) lines.emplace_back(line);
    EXPECT_FALSE(readLine(in, line, MAX_LINE));
    closeInput(in);
    return lines;
}

TEST_F(InputFileTest, LinesComeInPiecesOf998) {
    const std::string text = bigText();
    writeGameFile(text);
    const std::vector<std::string> expected = expectedLines(text);
    const std::vector<std::string> got = readLines(library.fileName);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;
}

// A carriage return that is the last byte of the 1 MiB buffer: whether a line feed follows shows
// only after the refill.
struct BufferEndCase {
    const char* name;
    const char* after;   // the bytes after the carriage return; empty: the end of the file
    const char* lineEnd; // the last two characters of the line that holds the carriage return
};

void PrintTo(const BufferEndCase& c, std::ostream* os) {
    *os << c.name;
}

class CarriageReturnAtBufferEnd : public pgnfiles::PgnFolder,
                                  public testing::WithParamInterface<BufferEndCase> {};

TEST_P(CarriageReturnAtBufferEnd, EndsTheLineAsItWouldInside) {
    std::string text;
    while (text.size() < MIB - 200) text += std::string(90, 'x') + "\n";
    text += std::string(MIB - 1 - text.size(), 'y') + "\r" + GetParam().after;
    ASSERT_EQ(text.find('\r'), MIB - 1);
    writeGameFile(text);
    const std::vector<std::string> got = readLines(library.fileName);
    const std::vector<std::string> expected = expectedLines(text);
    ASSERT_EQ(got, expected);
    // The model itself: the line of y's ends at the carriage return or its line feed.
    const auto ys = std::find_if(got.begin(), got.end(),
                                 [](const std::string& line) { return line[0] == 'y'; });
    ASSERT_NE(ys, got.end());
    EXPECT_EQ(ys->substr(ys->size() - 2), GetParam().lineEnd);
    EXPECT_EQ(got.end() - ys, GetParam().after[0] == '\0' ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Next, CarriageReturnAtBufferEnd,
                         testing::Values(BufferEndCase{"LineFeed", "\n[Site \"b\"]\n", "\r\n"},
                                         BufferEndCase{"Text", "[Site \"b\"]\r", "y\r"},
                                         BufferEndCase{"EndOfFile", "", "y\r"}),
                         [](const testing::TestParamInfo<BufferEndCase>& param) {
                             return std::string(param.param.name);
                         });

// Only a byte-order mark that begins the file is skipped; the same bytes anywhere else are text.
struct MarkCase {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
    std::string firstWord; // empty: none
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class ByteOrderMark : public pgnfiles::PgnFolder, public testing::WithParamInterface<MarkCase> {};

TEST_P(ByteOrderMark, IsSkippedOnlyAtTheStart) {
    writeGameFile(GetParam().file);
    EXPECT_EQ(readLines(library.fileName), GetParam().lines);
    // Opening again, with the buffer kept, skips it again; words start at the same byte.
    InputFile in;
    char word[TEXT_SIZE];
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    readWord(in, word, MAX_WORD);
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    const bool any = readWord(in, word, MAX_WORD);
    EXPECT_EQ(any, !GetParam().firstWord.empty());
    if (any) {
        EXPECT_EQ(word, GetParam().firstWord);
    }
    closeInput(in);
}

const std::string MARK = "\xEF\xBB\xBF";

// A line of MIB - 1 blanks in its pieces, then the mark as the first byte of the second buffer.
std::vector<std::string> blanksThenMarkedLine() {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < MIB - 1; at += MAX_LINE)
        lines.emplace_back(std::min<std::size_t>(MAX_LINE, MIB - 1 - at), ' ');
    lines.back() += "\n";
    lines.push_back(MARK + "[b]\n");
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ByteOrderMark,
    testing::Values(
        MarkCase{"BeforeTheFirstTag", MARK + "[Event \"a\"]\n", {"[Event \"a\"]\n"}, "[Event"},
        MarkCase{"WholeFile", MARK, {}, ""},
        MarkCase{"CutShort", "\xEF\xBB", {"\xEF\xBB"}, "\xEF\xBB"},
        MarkCase{"TwiceOnlyTheFirstSkipped", MARK + MARK + "[a]\n", {MARK + "[a]\n"}, MARK + "[a]"},
        MarkCase{"OnALaterLine", "[a]\n" + MARK + "[b]\n", {"[a]\n", MARK + "[b]\n"}, "[a]"},
        MarkCase{"AtTheStartOfTheSecondBuffer", std::string(MIB - 1, ' ') + "\n" + MARK + "[b]\n",
                 blanksThenMarkedLine(), MARK + "[b]"}),
    [](const testing::TestParamInfo<MarkCase>& param) { return std::string(param.param.name); });

TEST_F(InputFileTest, WordsAreCutAt99) {
    const std::string text = bigText() + "   lastword";
    writeGameFile(text);
    std::vector<std::string> expected;
    std::string word;
    for (char c : text + " ") {
        if (isWhiteSpace(static_cast<unsigned char>(c))) {
            if (!word.empty()) expected.push_back(word.substr(0, MAX_WORD));
            word.clear();
        } else {
            word += c;
        }
    }

    InputFile in;
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    char got[TEXT_SIZE];
    std::size_t count = 0;
    for (; readWord(in, got, MAX_WORD); ++count) {
        ASSERT_LT(count, expected.size());
        ASSERT_EQ(got, expected[count]) << "word " << count;
    }
    EXPECT_EQ(count, expected.size());
    EXPECT_STREQ(got, "lastword"); // untouched by the read that found no word
    EXPECT_TRUE(skipWhiteSpace(in));
    closeInput(in);
}

TEST_F(InputFileTest, LineThenWordsThenLine) {
    writeGameFile("[Event \"a\"]\r\n  e4 \t e5\n\nrest of line\n");
    InputFile in;
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    char text[MAX_LINE + 1];
    ASSERT_TRUE(readLine(in, text, MAX_LINE));
    EXPECT_STREQ(text, "[Event \"a\"]\r\n");
    ASSERT_TRUE(readWord(in, text, MAX_WORD));
    EXPECT_STREQ(text, "e4");
    ASSERT_TRUE(readWord(in, text, MAX_WORD));
    EXPECT_STREQ(text, "e5");
    ASSERT_TRUE(readLine(in, text, MAX_LINE)); // the rest of e5's line
    EXPECT_STREQ(text, "\n");
    EXPECT_FALSE(skipWhiteSpace(in));
    ASSERT_TRUE(readLine(in, text, MAX_LINE));
    EXPECT_STREQ(text, "rest of line\n");
    EXPECT_TRUE(skipWhiteSpace(in));
    EXPECT_FALSE(readWord(in, text, MAX_WORD));
    closeInput(in);
}

TEST_F(InputFileTest, ClosedOrMissingFileReadsNothing) {
    InputFile in;
    EXPECT_FALSE(openInput(in, (folder / "missing.pgn").c_str()));
    EXPECT_FALSE(isOpen(in));
    char text[MAX_LINE + 1] = "keep";
    EXPECT_FALSE(readLine(in, text, MAX_LINE));
    EXPECT_FALSE(readWord(in, text, MAX_WORD));
    EXPECT_TRUE(skipWhiteSpace(in));
    closeInput(in);
}

} // namespace
