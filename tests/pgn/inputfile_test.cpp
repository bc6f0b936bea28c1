#include "common/inputfile.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using InputFileTest = pgnfiles::PgnFolder;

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
        text += (line % 5 == 0) ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(InputFileTest, LinesComeInPiecesOf998) {
    const std::string text = bigText();
    writeGameFile(text);
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lineEnd = text.find('\n', at);
        const std::size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::size_t piece = std::min<std::size_t>(next - at, MAX_LINE);
        expected.push_back(text.substr(at, piece));
        at += piece;
    }

    InputFile in;
    ASSERT_TRUE(openInput(in, library.fileName.c_str()));
    char line[MAX_LINE + 1];
    std::size_t count = 0;
    for (; readLine(in, line, MAX_LINE); ++count) {
        ASSERT_LT(count, expected.size());
        ASSERT_EQ(line, expected[count]) << "line " << count;
    }
    EXPECT_EQ(count, expected.size());
    EXPECT_FALSE(readLine(in, line, MAX_LINE));
    closeInput(in);
}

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
