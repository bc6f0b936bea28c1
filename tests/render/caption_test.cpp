/*
 * Checks the wording made from a game record, a board and a playback pace, comparing finished
 * strings. Records come from tag strings, while boards come from a word list plus the index of the
 * half-move under way, so each expected move number can be worked out from that index. The cases
 * cover ordinary games, missing tags, a finished game and a start from a set-up position.
 */
#include "render/caption.h"

#include "tests/pgn/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

GameRecord paulsenMorphy() {
    return recordOf({"Event \"New York\"", "Site \"New York USA\"", "Date \"1857.11.08\"",
                     "Round \"4\"", "White \"Paulsen, Louis\"", "Black \"Morphy, Paul\"",
                     "Result \"0-1\""});
}

// A board whose game holds `words`, with the half-moves before `taken` landed and the one at
// `taken` under way, as the move takers leave it.
BoardState boardAt(std::initializer_list<const char*> words, int taken) {
    BoardState board;
    board.moveTexts.assign(words.size(), MoveSlot{});
    int slot = 0;
    for (const char* word : words) std::strncpy(board.moveTexts[slot++].data(), word, MAX_WORD);
    board.loadedSlots = static_cast<int32>(words.size());
    // Half-moves count from 0, two to a move: taken 2 gives move 2 with white (1) to move, taken 3
    // gives move 2 with black (0).
    board.moveNumber = static_cast<int16>(taken / 2 + 1);
    board.sideToMove = static_cast<int16>(taken % 2 == 0 ? 1 : 0);
    return board;
}

TEST(Caption, LinesOfAWholeRecord) {
    PlaybackPace pace;
    // Nc6, half-move 3, is still under way, so the caption ends with half-move 2, which is 2. Nf3.
    const BoardState board = boardAt({"e4", "e5", "Nf3", "Nc6"}, 3);
    const std::vector<TextLine> lines = captionLines(paulsenMorphy(), board, pace);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Paulsen, Louis - Morphy, Paul");
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, "New York");
    EXPECT_EQ(lines[2].text, "New York USA");
    EXPECT_EQ(lines[3].text, "1857.11.08 \u00b7 Round 4 \u00b7 0-1");
    EXPECT_EQ(lines[4].text, "2. Nf3");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_FALSE(lines[i].bold);

    setPaceFactor(pace, 2, 0);
    EXPECT_EQ(captionLines(paulsenMorphy(), board, pace).back().text, "Pace x2");
}

TEST(Caption, UnknownTagsAreLeftOut) {
    const GameRecord record =
        recordOf({"Event \"?\"", "Site \"\"", "Date \"????.??.??\"", "Round \"-\"",
                  "White \"M\xFCller\"", "Black \"?\"", "Result \"*\""});
    // With half-move 0 under way no move has landed, so there is no move line either. Black's lone
    // question mark stays, since the players' line has one known name.
    const std::vector<TextLine> lines = captionLines(record, boardAt({"e4", "*"}, 0), {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "M\xC3\xBCller - ?"); // Latin-1 shown as UTF-8
    EXPECT_TRUE(captionLines(GameRecord{}, BoardState{}, {}).empty());
}

TEST(Caption, TheLastMoveLandedWithItsNumber) {
    struct Case {
        int taken; // the half-move under way
        const char* expected;
    };
    std::vector<const char*> words;
    for (int i = 0; i < 50; ++i) words.push_back(i % 2 == 0 ? "Nf3" : "Nf6");
    // At 45 the last landed half-move is 44, and 44 / 2 + 1 = 23, a white move. At 46 it is 45,
    // black's reply with the same number and three dots.
    for (const Case c : {Case{0, ""}, Case{1, "1. Nf3"}, Case{2, "1... Nf6"}, Case{45, "23. Nf3"},
                         Case{46, "23... Nf6"}}) {
        // The words sit in a vector, which cannot become an initializer_list, so boardAt sets only
        // the number and side and the slots are filled by hand.
        BoardState board = boardAt({}, c.taken);
        board.moveTexts.assign(50, MoveSlot{});
        for (int i = 0; i < 50; ++i) std::strcpy(board.moveTexts[i].data(), words[i]);
        board.loadedSlots = 50;
        EXPECT_EQ(lastMoveText(board), c.expected) << c.taken;
    }
    // A pawn's capture is written with its "x" again, promotions too; other words as stored.
    for (const Case c : {Case{1, "1. exd5"}, Case{2, "1... bxa1=Q"}, Case{3, "2. e8=Q"},
                         Case{4, "2... Nf6"}, Case{5, "3. O-O"}}) {
        BoardState board = boardAt({"ed5", "ba1=Q", "e8=Q", "Nf6", "O-O", "1-0"}, c.taken);
        EXPECT_EQ(lastMoveText(board), c.expected) << c.taken;
    }
    // The result word taken: the last move stays the one before it.
    BoardState over = boardAt({"e4", "e5", "1-0"}, 2);
    // Taken 2 points at the 1-0 slot, so the last move is slot 1, black's first.
    over.gameOver = 2;
    EXPECT_EQ(lastMoveText(over), "1... e5");
    EXPECT_EQ(lastMoveText(BoardState{}), ""); // after a reset, before any load

    // A set-up position with black to move at move 30: slot 0 is 30... Kd7.
    BoardState setUp = boardAt({"Kd7", "e4", "Kc6"}, 0);
    // Black's move 30 is half-move (30 - 1) * 2 + 1 = 59. White's move 31 is half-move 60, so slot
    // 60 - 59 = 1 is under way and slot 0 has landed.
    setUp.firstPly = 59;
    setUp.moveNumber = 31;
    setUp.sideToMove = 1; // 31. e4 under way
    EXPECT_EQ(lastMoveText(setUp), "30... Kd7");
    setUp.sideToMove = 0; // 31... Kc6 under way
    EXPECT_EQ(lastMoveText(setUp), "31. e4");
}

TEST(Caption, PaceAndPause) {
    struct Case {
        double factor;
        bool paused;
        const char* expected;
    };
    // The normal pace is silent unless paused; slow paces of one over a whole number read as
    // fractions, while 1.5 stays a decimal.
    for (const Case c : {Case{1, false, ""}, Case{1, true, "Paused"}, Case{8, false, "Pace x8"},
                         Case{0.125, false, "Pace x1/8"}, Case{0.5, true, "Pace x1/2, paused"},
                         Case{1.5, false, "Pace x1.5"}}) {
        PlaybackPace pace;
        setPaceFactor(pace, c.factor, 0);
        setPaused(pace, c.paused, 0);
        EXPECT_EQ(paceText(pace), c.expected) << c.factor;
    }
}

TEST(WindowTitle, PlayersAndEventThenTheProgram) {
    EXPECT_EQ(windowTitle(paulsenMorphy()), "Paulsen, Louis - Morphy, Paul (New York) - 3D Chess");
    EXPECT_EQ(windowTitle(recordOf({"White \"A\"", "Black \"B\""})), "A - B - 3D Chess");
    EXPECT_EQ(windowTitle(recordOf({"Event \"Casual\""})), "Casual - 3D Chess");
    EXPECT_EQ(windowTitle(GameRecord{}), "3D Chess");
}

} // namespace
