/*
 * Plays short PGN texts through the library, board, animation and clock, and checks which game a
 * restart picks and what state it starts from. The fixture writes the text to a temporary folder
 * and runs playback on a manual clock, so timing does not depend on the machine. A test opens a
 * file, restarts to load a game, then ticks and reads the playback's fields. A derived fixture
 * adds the wait before the next game, and later tests choose a game by number. restart() and due()
 * lock the playback mutex themselves, so they must not be called with it held.
 */
#include "playback/restart.h"

#include "playback/nextgame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Result tag stays "*" whatever result ends the moves, so the outcome a test sees has to come
// from the move text.
std::string game(const std::string& white, const std::string& moves) {
    return "[Event \"Test\"]\n[Site \"Here\"]\n[Date \"2024.01.01\"]\n[Round \"1\"]\n[White \"" +
           white + "\"]\n[Black \"Other\"]\n[Result \"*\"]\n\n" + moves + "\n\n";
}

struct RestartFixture : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Playback> playback = std::make_unique<Playback>();

    void SetUp() override {
        // mkdtemp replaces the six X's in this string, so dir can only be taken from it after the
        // call.
        std::string pattern = (fs::temp_directory_path() / "restart-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // With the manual clock, playback time stands still until a test changes manualMs. The
        // start at 1000 rather than 0 lets a time that was never set show up as a difference.
        playback->clock.manual = true;
        playback->clock.manualMs = 1000;
        // Both files go into the temporary folder, so runs neither share a log nor leave one in
        // the working directory.
        playback->library.logFileName = (dir / "lastgameplayed.txt").string();
        playback->library.resumeFileName = (dir / "Korvana.rsm").string();
    }
    void TearDown() override {
        // The library is closed before the folder that holds its PGN file is deleted.
        closeLibrary(playback->library, playback->board);
        fs::remove_all(dir);
    }
    void open(const std::string& text) {
        const fs::path file = dir / "games.pgn";
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before openLibrary reads it.
        std::ofstream(file, std::ios::binary) << text;
        playback->library.fileName = file.string();
        // A failed ASSERT leaves only this helper; the test that called it runs on with the
        // failure recorded.
        ASSERT_TRUE(openLibrary(playback->library, playback->record, playback->board));
    }
    void restart() {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartPlayback(*playback);
    }
    void tick(std::int32_t ms = 1) {
        // The clock moves first, so the tick sees all of `ms` as elapsed in one go. Tests that
        // need a position inside a hop call this with 1 ms repeatedly.
        playback->clock.manualMs += ms;
        playbackTickLocked(*playback);
    }
    void playToEnd() {
        // The limit of 1,000,000 ticks turns a game that never ends into a failed assertion
        // instead of an endless loop.
        for (int ms = 0; ms < 1000000 && playback->board.gameOver == 0; ++ms) tick();
        ASSERT_NE(playback->board.gameOver, 0);
    }
    // The length is passed explicitly because the squares are an array of letters with no
    // terminator to rely on.
    std::string squares() const { return std::string(playback->board.squares, SQUARE_COUNT); }
    std::vector<std::string> logLines() const {
        std::ifstream in(playback->library.logFileName, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

std::string position(std::initializer_list<std::pair<int, char>> changes) {
    // Row 0 comes first and is black's back rank; upper case is black, lower case white. The index
    // is 8 * row + file, so squareIndex(7, 1) is 57, the knight on b1.
    std::string s = "RNBQKBNRPPPPPPPP                                pppppppprnbqkbnr";
    for (const auto& [index, letter] : changes) s[index] = letter;
    return s;
}

TEST_F(RestartFixture, GamesComeInFileOrderAndWrapAfterTheLast) {
    open(game("A", "1. e4 e5 1-0") + game("B", "1. d4 d5 0-1") + game("C", "1. c4 1/2-1/2"));
    // The first restart after opening loads game 1, not game 2; the fourth wraps from 3 back to 1.
    const std::vector<int> expected = {1, 2, 3, 1, 2};
    for (int number : expected) {
        restart();
        EXPECT_EQ(playback->record.gameNumber, number);
    }
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The space after the 3 is part of the match, so a total such as 30 would not pass.
        const std::string wanted = "Game " + std::to_string(expected[i]) + " of 3 ";
        EXPECT_NE(lines[i].find(wanted), std::string::npos) << lines[i];
    }
    // The game that was loaded is the one played: game 2 opens with d4.
    EXPECT_EQ(playback->board.pending[squareIndex(4, 3)], 'p');
}

// With a single game the step to the next one wraps straight back to it, which must still be a
// full load with its own log line.
TEST_F(RestartFixture, WithOneGameEveryRestartLoadsItAgain) {
    open(game("A", "1. e4 e5 1-0"));
    for (int i = 0; i < 3; ++i) {
        restart();
        EXPECT_EQ(playback->record.gameNumber, 1);
    }
    for (const std::string& line : logLines())
        EXPECT_NE(line.find("Game 1 of 1 "), std::string::npos);
}

TEST_F(RestartFixture, RestartPutsBoardClockAndAnimationBackAndTakesTheFirstMove) {
    open(game("A", "1. e4 e5 2. Nf3 1-0") + game("B", "1. Nc3 1-0"));
    restart();
    playToEnd();
    // These fields are spoiled by hand so that the checks below can only pass if the restart
    // writes them again.
    playback->chessClock.whiteMinutes = 3;
    playback->chessClock.blackMillis = 777;
    // The clock jumps without a tick. lastTick and lastStep must take this new time, or the first
    // tick of the new game would count the whole jump as elapsed.
    playback->clock.manualMs = 90000;

    restart();
    const Playback& p = *playback;
    EXPECT_EQ(p.chessClock.whiteMinutes, 20);
    EXPECT_EQ(p.chessClock.blackMinutes, 20);
    EXPECT_EQ(p.chessClock.whiteMillis, 0);
    EXPECT_EQ(p.chessClock.blackMillis, 0);
    EXPECT_EQ(p.chessClock.lastTick, 90000);
    EXPECT_EQ(p.animation.settleMs, 1200);
    EXPECT_EQ(p.animation.lastStep, 90000);
    EXPECT_EQ(p.board.gameOver, 0);
    EXPECT_EQ(p.board.moveNumber, 1);
    EXPECT_EQ(p.board.whiteRunning, 1);
    // Nc3 under way: b1 emptied at once, c3 waits for the landing.
    EXPECT_EQ(squares(), position({{squareIndex(7, 1), ' '}}));
    EXPECT_EQ(p.board.pending[squareIndex(5, 2)], 'n');
    // Squares are 14 apart and centred on 0, so file 0 lies at -49 and file 7 at 49. The knight
    // starts at 14 * 1 - 49 = -35 and heads for file 2 at -21.
    EXPECT_FLOAT_EQ(p.animation.x, 14 * 1 - 49);
    EXPECT_FLOAT_EQ(p.animation.targetX, 14 * 2 - 49);
}

TEST_F(RestartFixture, RestartInTheMiddleOfAMoveLeavesNothingOfItOnTheNewBoard) {
    open(game("A", "1. Nf3 d5 1-0") + game("B", "1. e4 e5 1-0"));
    restart();
    // Uses up the start pause, so that the 1 ms ticks that follow all go into the knight's hop.
    tick(1200);
    for (int ms = 0; ms < 400; ++ms) tick(); // the knight is half-way to f3
    ASSERT_GT(playback->animation.height, 5);
    ASSERT_EQ(playback->board.squares[squareIndex(7, 6)], ' ');

    restart();
    const BoardState& board = playback->board;
    // The old hop had emptied g1 and left a knight waiting for f3; the new board must have the
    // knight home and nothing pending there.
    EXPECT_EQ(board.squares[squareIndex(7, 6)], 'n');
    EXPECT_EQ(board.pending[squareIndex(5, 5)], 0);
    EXPECT_EQ(playback->animation.settleMs, 1200);
    EXPECT_EQ(playback->animation.height, 0);
    EXPECT_FLOAT_EQ(playback->animation.z, 14 * 6 - 49); // e2, not the knight's square

    // These ticks add up to exactly the start pause, so the pawn has not left row 6, where z is 14
    // * 6 - 49 = 35.
    for (int ms = 0; ms < 1200; ++ms) tick();
    EXPECT_FLOAT_EQ(playback->animation.z, 14 * 6 - 49); // still pausing
    playToEnd();
    EXPECT_EQ(squares(), position({{squareIndex(6, 4), ' '},
                                   {squareIndex(4, 4), 'p'},
                                   {squareIndex(1, 4), ' '},
                                   {squareIndex(3, 4), 'P'}}));
    EXPECT_EQ(board.capturedWhiteCount, 0);
    EXPECT_EQ(board.capturedBlackCount, 0);
}

TEST_F(RestartFixture, RestartAfterTheFinalPositionStartsTheNextGame) {
    open(game("A", "1. e4 d5 2. ed5 1-0") + game("B", "1. d4 1-0"));
    restart();
    playToEnd();
    // The capture on d5 makes the count non-zero first, so the zero checked after the restart
    // means something.
    ASSERT_EQ(playback->board.capturedBlackCount, 1);
    restart();
    EXPECT_EQ(playback->record.gameNumber, 2);
    EXPECT_EQ(playback->board.gameOver, 0);
    EXPECT_EQ(playback->board.capturedBlackCount, 0);
    EXPECT_EQ(playback->board.pending[squareIndex(4, 3)], 'p');
}

TEST_F(RestartFixture, AGameThatOpensWithItsResultShowsTheInitialPosition) {
    open(game("A", "1-0"));
    restart();
    // The result is the first word, so the restart itself ends the game: no tick is needed, and
    // 1-0 gives the value 2.
    EXPECT_EQ(playback->board.gameOver, 2);
    EXPECT_EQ(squares(), position({}));
    // Far longer than the 1200 ms start pause, so a move wrongly left waiting would have begun by
    // now.
    tick(5000);
    EXPECT_EQ(squares(), position({}));
}

// --next-after: the finished game stays for the wait, counted on the playback clock from the
// moment the game is seen over, then the next game starts.
struct NextGameFixture : RestartFixture {
    // waitMs keeps its default unless a test sets it, and with that default no finished game falls
    // due.
    NextGameTimer timer;
    bool due() {
        std::lock_guard<std::mutex> hold(playback->lock);
        // This is more than a question: when it returns true, the next game has already been
        // loaded and started.
        return startNextGameWhenDue(*playback, timer);
    }
    // Not due `ms` - 1 ms from now, due at `ms`.
    void expectDueAfter(std::int32_t ms) {
        // The count must already be running, so due() has to have seen the finished game before
        // this is called. Otherwise the first call below would start the count and the second
        // would come far too early.
        tick(ms - 1);
        EXPECT_FALSE(due()) << "1 ms early";
        tick(1);
        EXPECT_TRUE(due()) << "on time";
    }
};

TEST_F(NextGameFixture, TheNextGameStartsOnceTheEndedGameHasStoodForTheWait) {
    open(game("A", "1. e4 e5 1-0") + game("B", "1. d4 1-0"));
    timer.waitMs = 1000;
    restart();
    while (playback->board.gameOver == 0) {
        tick();
        // Asking after each tick also matters for the last one: that call finds the game over and
        // starts the count at that very moment, which makes the 1000 ms below exact.
        ASSERT_FALSE(due()) << "a game still in play never gives way";
    }
    expectDueAfter(1000);
    EXPECT_EQ(playback->record.gameNumber, 2);
    EXPECT_EQ(playback->board.gameOver, 0);
    EXPECT_EQ(playback->board.pending[squareIndex(4, 3)], 'p'); // d4 under way
    EXPECT_FALSE(due());
}

TEST_F(NextGameFixture, WithoutTheOptionAFinishedGameWaitsForEnter) {
    open(game("A", "1. e4 e5 1-0") + game("B", "1. d4 1-0"));
    restart();
    playToEnd();
    for (int i = 0; i < 10; ++i) {
        // Ten steps of a minute each, far beyond the waits the other tests use.
        tick(60000);
        EXPECT_FALSE(due());
    }
    EXPECT_EQ(playback->record.gameNumber, 1);
}

TEST_F(NextGameFixture, EachGameStandsForTheWholeWaitAndAfterTheLastComesTheFirst) {
    // Games that open with their result are over at once.
    open(game("A", "1-0") + game("B", "0-1"));
    timer.waitMs = 500;
    restart();
    EXPECT_FALSE(due()); // seen over: the count starts here
    expectDueAfter(500);
    EXPECT_EQ(playback->record.gameNumber, 2);
    // No time has passed since game 2 began, and it is over at once too, so its own 500 ms are
    // counted from here.
    EXPECT_FALSE(due()) << "the new game's count starts at its own start";
    expectDueAfter(500);
    EXPECT_EQ(playback->record.gameNumber, 1);
}

TEST_F(NextGameFixture, EnterDuringTheWaitStartsTheCountAgain) {
    open(game("A", "1-0") + game("B", "0-1") + game("C", "1-0"));
    timer.waitMs = 500;
    restart();
    EXPECT_FALSE(due());
    // 400 of the 500 ms are gone. If the old count carried on into game 2, that game would give
    // way after 100 ms instead of 500.
    tick(400);
    {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartCountingAfresh(*playback, timer); // Enter: game 2, over at once
    }
    EXPECT_EQ(playback->record.gameNumber, 2);
    EXPECT_FALSE(due()) << "game 2 has not stood for the wait yet";
    expectDueAfter(500);
    EXPECT_EQ(playback->record.gameNumber, 3);
}

TEST_F(NextGameFixture, APauseHoldsTheFinishedGameAndThePaceScalesTheWait) {
    open(game("A", "1. e4 e5 1-0") + game("B", "1. d4 1-0"));
    timer.waitMs = 1000;
    restart();
    playToEnd();
    EXPECT_FALSE(due());
    tick(300);
    // The time of the change is passed in, so the 300 ms before it still count at the old pace and
    // the 60000 ms after it do not count at all.
    setPaused(playback->pace, true, playback->clock.manualMs);
    tick(60000);
    EXPECT_FALSE(due()) << "paused";
    setPaused(playback->pace, false, playback->clock.manualMs);
    setPaceFactor(playback->pace, 2, playback->clock.manualMs);
    expectDueAfter(350); // the 700 ms left of the wait, at twice the pace
    EXPECT_EQ(playback->record.gameNumber, 2);
}

TEST(NextGameCount, CountsAcrossTheWrapOfTheMillisecondClock) {
    NextGameTimer timer;
    timer.waitMs = 2000;
    // From INT32_MAX - 999 it takes 1000 ms to reach INT32_MIN, so INT32_MIN + 998 is 1998 ms on
    // and still early, while INT32_MIN + 1000 is exactly 2000.
    EXPECT_FALSE(nextGameDue(timer, true, INT32_MAX - 999));
    EXPECT_FALSE(nextGameDue(timer, true, INT32_MIN + 998));
    EXPECT_TRUE(nextGameDue(timer, true, INT32_MIN + 1000));
    EXPECT_FALSE(nextGameDue(timer, false, INT32_MIN + 5000)) << "a game in play stops the count";
    // Counted from the first call this would be 7000 ms, well past the wait. It is not due because
    // the game in play cleared the count, which starts anew here.
    EXPECT_FALSE(nextGameDue(timer, true, INT32_MIN + 6000));
}

// Games the board cannot play are passed over, on the way to the next game as after the last;
// the log keeps the file's own numbers.
TEST_F(RestartFixture, GamesTheBoardCannotPlayArePassedOver) {
    open(game("A", "1. e4 1-0") + "[Event \"960\"]\n[Variant \"Chess960\"]\n\n1. g3 *\n\n" +
         "[Event \"Empty\"]\n\n{ nothing but a comment } *\n\n" +
         "[Event \"Bad set-up\"]\n[FEN \"8/8/9/8/8/8/8/8 w - - 0 1\"]\n\n1. Kb2 *\n\n" +
         game("E", "1. d4 1-0"));
    // One entry per game in file order, starting at index 0. The three zeros are the Chess960
    // variant, the game without moves, and the FEN whose third rank claims nine squares.
    EXPECT_EQ(playback->library.playable, (std::vector<std::uint8_t>{1, 0, 0, 0, 1}));
    // The second restart steps over games 2 to 4, and the third wraps from the last game to the
    // first.
    for (int number : {1, 5, 1}) {
        restart();
        EXPECT_EQ(playback->record.gameNumber, number);
    }
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(" Game 5 of 5 "), std::string::npos);
}

// A set-up position: the board starts from it, the first move is the side's to move, and the
// pieces it lacks are not counted as taken.
TEST_F(RestartFixture, SetUpPositionWithBlackToMove) {
    open("[Event \"Study\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n"
         "30... Kd7 31. e4 Kc6 *\n\n");
    restart();
    // The side comes from the "b" in the FEN; a mover fixed as white at the start would look for
    // the king move among the wrong pieces.
    EXPECT_EQ(playback->board.moverIsWhite, 0);
    EXPECT_EQ(playback->board.whiteRunning, 0);
    playToEnd();
    const std::string expected = "        "
                                 "        "
                                 "  K     "
                                 "        "
                                 "    p   "
                                 "        "
                                 "        "
                                 "    k   ";
    EXPECT_EQ(squares(), expected);
    // Only four pieces stood on the board from the start, so counting against a full set would
    // wrongly show the rest as taken.
    EXPECT_EQ(playback->board.capturedWhiteCount, 0);
    EXPECT_EQ(playback->board.capturedBlackCount, 0);
}

// A null move passes: nothing moves, nothing is carried, and the faces switch when it lands.
TEST_F(RestartFixture, NullMovePassesAndSwitchesTheClock) {
    open(game("A", "1. e4 -- 2. d4 *"));
    restart();
    tick(1200);
    while (playback->board.sideToMove == 1) tick();
    // Black's null move is under way: no piece is carried, white's pieces stay where they are.
    EXPECT_EQ(playback->board.moverIsWhite, 0);
    EXPECT_EQ(playback->board.pieceMoving, 0);
    EXPECT_EQ(playback->board.whiteRunning, 0);
    // Taken while the null move is under way, to compare with the board after it has passed.
    const std::string before = squares();
    tick(400); // the pause after e4's landing
    tick();    // and the null move lands at once: no hop
    std::string after = squares();
    EXPECT_EQ(after[squareIndex(6, 3)], EMPTY_SQUARE); // d4's pawn has left d2
    // d4 begins as soon as the null move lands and empties d2 at once. Putting that pawn back
    // removes the one expected difference, so the comparison covers the other squares.
    after[squareIndex(6, 3)] = before[squareIndex(6, 3)];
    EXPECT_EQ(after, before);
    EXPECT_EQ(playback->board.whiteRunning, 1);
    EXPECT_EQ(playback->board.pieceMoving, 1); // d4 is carried
    EXPECT_FLOAT_EQ(playback->animation.height, 0.0f);
}

// A word that is no move, or names a piece that is not there, carries no piece in the wrong
// colour to the last target square; a new game shows nothing of the last one's move.
TEST_F(RestartFixture, AMoveThatMovesNothingCarriesNoPiece) {
    open(game("A", "1. e4 Qh3 2. d4 *") + game("B", "1. e4 *"));
    restart();
    tick(1200);
    while (playback->board.sideToMove == 1) tick();
    EXPECT_EQ(playback->board.pieceMoving, 0);
    EXPECT_FLOAT_EQ(playback->animation.hopMs, 0.0);
    BoardState& board = playback->board;
    // The board is reset on its own here, because a restart would go on to take the next first
    // move and fill these fields again.
    resetBoard(board);
    EXPECT_EQ(board.pieceMoving, 0);
    EXPECT_EQ(board.fromRow + board.fromFile + board.toRow + board.toFile, 0);
}

// Clock comments set the mover's face when the move lands; the time control sets both at the
// start.
TEST_F(RestartFixture, RecordedClocksShowOnTheFaces) {
    open("[Event \"Blitz\"]\n[TimeControl \"180+2\"]\n\n1. e4 {[%clk 0:02:59]} 1... e5 "
         "{[%clk 0:02:50.5]} 2. Nf3 *\n\n");
    restart();
    ChessClock& faces = playback->chessClock;
    // 180 seconds make three full minutes. A face holds the minutes begun and, separately, the
    // milliseconds already run of them.
    EXPECT_FLOAT_EQ(faces.whiteMinutes, 3);
    EXPECT_FLOAT_EQ(faces.whiteMillis, 0);
    EXPECT_FLOAT_EQ(faces.blackMinutes, 3);
    tick(1200);
    while (playback->board.sideToMove == 1) tick();
    updateClock(faces, playback->board, playback->clock, playback->pace);
    EXPECT_FLOAT_EQ(faces.whiteMinutes, 3); // 2:59 left: three minutes begun, one second run
    EXPECT_FLOAT_EQ(faces.whiteMillis, 1000);
    while (playback->board.sideToMove == 0) tick();
    updateClock(faces, playback->board, playback->clock, playback->pace);
    EXPECT_FLOAT_EQ(faces.blackMinutes, 3);
    // The half second of 2:50.5 does not show: 180 - 170 seconds gives 10 seconds run.
    EXPECT_FLOAT_EQ(faces.blackMillis, 10000);
}

TEST_F(RestartFixture, WithoutTimeControlBothFacesStartAtTwentyMinutes) {
    open(game("A", "1. e4 *"));
    // Set to another value first, so that the 20 below must come from the restart.
    playback->chessClock.whiteMinutes = 3;
    restart();
    EXPECT_FLOAT_EQ(playback->chessClock.whiteMinutes, 20);
    EXPECT_FLOAT_EQ(playback->chessClock.blackMinutes, 20);
}

TEST_F(RestartFixture, PreviousAndSameGameWalkBackAndWrapToTheLast) {
    open(game("A", "1. e4 e5 1-0") + game("B", "1. d4 d5 0-1") + game("C", "1. c4 1/2-1/2"));
    restart(); // game 1
    struct Step {
        bool previous; // false: this game again
        int expected;
    };
    // From game 1, back wraps to 3 and then goes to 2; 2 is repeated, then back to 1, which is
    // repeated.
    const std::vector<Step> steps = {{true, 3}, {true, 2}, {false, 2}, {true, 1}, {false, 1}};
    for (const Step& step : steps) {
        std::lock_guard<std::mutex> hold(playback->lock);
        // The number is worked out under the same lock as the restart, so the record cannot change
        // between the two.
        const int32 number = step.previous ? previousGameNumber(playback->library, playback->record)
                                           : playback->record.gameNumber;
        restartPlaybackWith(*playback, number);
        EXPECT_EQ(playback->record.gameNumber, step.expected);
    }
    // Each is a load of its own, logged as one; game 2 opens with d4.
    const std::vector<std::string> lines = logLines();
    // The extra line is from the first restart. That makes lines[3] the third step, the repeat of
    // game 2.
    ASSERT_EQ(lines.size(), steps.size() + 1);
    EXPECT_NE(lines[3].find("Game 2 of 3 "), std::string::npos) << lines[3];
    // A plain restart goes on from the game loaded last, so after walking back to 1 it gives 2.
    restart();
    EXPECT_EQ(playback->record.gameNumber, 2);
    EXPECT_EQ(playback->board.pending[squareIndex(4, 3)], 'p');
}

TEST_F(RestartFixture, ThePreviousGamePassesOverGamesTheBoardCannotPlay) {
    open(game("A", "1. e4 1-0") + "[Event \"960\"]\n[Variant \"Chess960\"]\n\n1. g3 *\n\n" +
         game("C", "1. d4 1-0") + "[Event \"Empty\"]\n\n{ nothing but a comment } *\n\n");
    restart(); // game 1
    // Back from 1 wraps to 4, which has no moves, and so ends at 3. From 3 it passes the Chess960
    // game and reaches 1.
    for (int expected : {3, 1, 3}) {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartPlaybackWith(*playback, previousGameNumber(playback->library, playback->record));
        EXPECT_EQ(playback->record.gameNumber, expected);
    }
}

TEST_F(RestartFixture, ThisGameAgainStartsItFromTheBeginningAndKeepsThePace) {
    open(game("A", "1. e4 d5 2. ed5 1-0") + game("B", "1. d4 1-0"));
    restart();
    setPaceFactor(playback->pace, 2, playback->clock.manualMs);
    // Pausing and resuming at the same clock time uses up no time, but the factor of 2 has to
    // survive it as well as the restart.
    setPaused(playback->pace, true, playback->clock.manualMs);
    setPaused(playback->pace, false, playback->clock.manualMs);
    playToEnd();
    ASSERT_EQ(playback->board.capturedBlackCount, 1);
    {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartPlaybackWith(*playback, playback->record.gameNumber);
    }
    EXPECT_EQ(playback->record.gameNumber, 1);
    EXPECT_EQ(playback->board.gameOver, 0);
    EXPECT_EQ(playback->board.capturedBlackCount, 0);
    EXPECT_EQ(playback->animation.settleMs, 1200);
    EXPECT_EQ(playback->pace.factor, 2);
    // The start pause at pace 2: 600 ms of the clock.
    tick(599);
    EXPECT_GT(playback->animation.settleMs, 0);
    tick(1);
    EXPECT_LE(playback->animation.settleMs, 0);
}

TEST_F(RestartFixture, AGameNumberOutsideTheFileTakesTheFirst) {
    open(game("A", "1. e4 1-0") + game("B", "1. d4 1-0"));
    // Games are numbered from 1, so 0 and 3 lie just outside a file of two. The largest int32
    // would overflow in a check that first added one to it.
    for (int32 number : {0, -4, 3, 2147483647}) {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartPlaybackWith(*playback, number);
        EXPECT_EQ(playback->record.gameNumber, 1) << number;
    }
}

} // namespace
