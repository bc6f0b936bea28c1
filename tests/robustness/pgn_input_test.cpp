// Game files no one should write but someone will: each case must replay without a crash or a
// hang, and a well-formed game after the bad part must still play exactly as written.
#include "support.h"

#include "playback/restart.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

std::string garbage(std::size_t size, std::uint32_t seed, bool allowBrackets) {
    std::string bytes;
    while (bytes.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        const char c = static_cast<char>(seed >> 24);
        if (!allowBrackets && c == '[') continue;
        bytes += c;
    }
    return bytes;
}

// The bad part stands in the move section of a first game that the result word on its own line
// ends; the known game follows.
std::string badThenKnown(const std::string& bad) {
    return sevenTags("Bad", "1-0") + "\n" + bad + "\n1-0\n\n" + knownGame();
}

struct BadPart {
    const char* name;
    std::string bytes;
};
// Names the case in test listings (the default prints its bytes).
void PrintTo(const BadPart& c, std::ostream* out) {
    *out << c.name;
}

class BadMoveSection : public testing::TestWithParam<BadPart> {};

TEST_P(BadMoveSection, ReplaysAndTheNextGameIsIntact) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), badThenKnown(GetParam().bytes));
    auto playback = openGames(dir, dir.file("games.pgn"));
    ASSERT_TRUE(playback->library.readable);
    const auto games = playEveryGame(*playback, 5);
    // The bad game is passed over when nothing in it is a move.
    ASSERT_FALSE(games.empty());
    for (const auto& game : games) EXPECT_TRUE(game.ended) << "game " << game.gameNumber;
    EXPECT_EQ(games.back().plies, KNOWN_PLIES);
    EXPECT_EQ(games.back().finalPlacement, KNOWN_FINAL);
    // One log line per load: none lost, none doubled.
    EXPECT_EQ(countLines(readBytes(dir.file("lastgameplayed.txt"))),
              static_cast<int>(games.size()));
}

std::string nested(int depth, const char* separator) {
    std::string text;
    for (int i = 0; i < depth; ++i) (text += '(') += separator;
    return text;
}

std::string spacedHighBytes() {
    std::string text;
    for (int c = 0x80; c <= 0xFF; ++c) (text += static_cast<char>(c)) += (c % 3 ? "" : " ");
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    GameFile, BadMoveSection,
    testing::Values(
        BadPart{"BinaryGarbage", garbage(20000, 7, false)},
        BadPart{"NulBytes",
                std::string("1. e4\0\0 e5 \0\0\0 2. Nf3\0Nc6 \0", 27) + std::string(3000, '\0')},
        BadPart{"HighBytes", spacedHighBytes()},
        BadPart{"UnterminatedComment", "1. e4 {this comment is never closed e5 2. Nf3"},
        BadPart{"TenThousandNestedParentheses", nested(10000, "")},
        BadPart{"TenThousandSpacedParentheses", nested(10000, " ")},
        BadPart{"Word99", "1. e4 " + std::string(99, 'N') + " e5"},
        BadPart{"Word100", "1. e4 " + std::string(100, 'N') + " e5"},
        BadPart{"Word101", "1. e4 " + std::string(101, 'N') + " e5"},
        BadPart{"Word100000", "1. e4 " + std::string(100000, 'N') + " e5"},
        BadPart{"Line997", "1. e4 " + std::string(991, 'Q')},
        BadPart{"Line998", "1. e4 " + std::string(992, 'Q')},
        BadPart{"Line999", "1. e4 " + std::string(993, 'Q')},
        BadPart{"LineOfAMillionBlanks", "1. e4" + std::string(1000000, ' ') + "e5 2. Nf3"},
        BadPart{"StarResultInside", "1. e4 e5 *"},
        BadPart{"MovesOffTheBoard", "1. e9 a0 2. Ni3 Kz1 3. exd9 O-O-O-O 4. -- e4! 5. Qh4e1"}),
    [](const testing::TestParamInfo<BadPart>& row) { return std::string(row.param.name); });

TEST(GameFileInput, EmptyOrBlankFileIsOneGameWithoutMoves) {
    for (const std::string& content : {std::string(), std::string(" \t\r\n\v\f \n\n")}) {
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"), content);
        auto playback = openGames(dir, dir.file("games.pgn"));
        EXPECT_EQ(playback->library.gameCount, 0);
        EXPECT_EQ(playback->library.maxMoves, 0);
        const PlayedGame game = playNextGame(*playback);
        EXPECT_TRUE(game.ended);
        EXPECT_EQ(game.plies, 0);
        EXPECT_EQ(game.finalPlacement, START_PLACEMENT);
        EXPECT_NE(readBytes(dir.file("lastgameplayed.txt")).find("Game 1 of 1 "),
                  std::string::npos);
    }
}

TEST(GameFileInput, MissingOrUnreadableFileShowsTheStartPosition) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("folder.pgn")); // opens, reads nothing
    for (const char* name : {"absent.pgn", "folder.pgn"}) {
        auto playback = openGames(dir, dir.file(name));
        EXPECT_EQ(playback->library.gameCount, 0) << name;
        for (int restart = 0; restart < 3; ++restart) {
            const PlayedGame game = playNextGame(*playback);
            EXPECT_TRUE(game.ended) << name;
            EXPECT_EQ(game.plies, 0) << name;
            EXPECT_EQ(game.finalPlacement, START_PLACEMENT) << name;
        }
    }
}

TEST(GameFileInput, WholeFileOfGarbageEndsEveryGame) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"), garbage(50000, seed, true));
        auto playback = openGames(dir, dir.file("games.pgn"));
        for (const auto& game : playEveryGame(*playback, 5))
            EXPECT_TRUE(game.ended) << "seed " << seed << " game " << game.gameNumber;
    }
}

TEST(GameFileInput, LineEndsOfEveryKindPlayTheSameGames) {
    const std::string unix = knownGame("First") + "\n" + knownGame("Second");
    std::string crlf;
    std::string cr; // classic Mac files
    for (char c : unix) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const auto& [name, content] :
         {std::pair{"LF", unix}, std::pair{"CRLF", crlf}, std::pair{"CR", cr}}) {
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"), content);
        auto playback = openGames(dir, dir.file("games.pgn"));
        EXPECT_EQ(playback->library.gameCount, 1) << name;
        const auto played = playEveryGame(*playback, 5);
        ASSERT_EQ(played.size(), 2u) << name;
        for (const auto& game : played) {
            EXPECT_EQ(game.plies, KNOWN_PLIES) << name;
            EXPECT_EQ(game.finalPlacement, KNOWN_FINAL) << name;
        }
        EXPECT_STREQ(playback->record.tagTexts[4], "White \"Second\"") << name;
    }
}

// The mark is skipped: the first tag line begins with '[' again and its text reaches the log.
TEST(GameFileInput, ByteOrderMarkIsSkipped) {
    ScratchDir dir;
    const std::string plain = knownGame("Müller") + "\n" + knownGame("Second");
    writeBytes(dir.file("plain.pgn"), plain);
    writeBytes(dir.file("games.pgn"), "\xEF\xBB\xBF" + plain);
    const auto withoutMark = openGames(dir, dir.file("plain.pgn"));
    auto playback = openGames(dir, dir.file("games.pgn"));
    EXPECT_EQ(playback->library.gameCount, 1);
    EXPECT_EQ(playback->library.moveCounts, withoutMark->library.moveCounts);
    const PlayedGame game = playNextGame(*playback);
    EXPECT_EQ(game.plies, KNOWN_PLIES);
    EXPECT_EQ(game.finalPlacement, KNOWN_FINAL);
    EXPECT_STREQ(playback->record.tagTexts[0], "Event \"Test\"");
    // Bytes above 0x7F in a tag reach the log as they stand.
    EXPECT_STREQ(playback->record.tagTexts[4], "White \"Müller\"");
    EXPECT_NE(readBytes(dir.file("lastgameplayed.txt"))
                  .find("Game 1 of 2 Event \"Test\" Site \"Here\" Date \"2001.01.01\" "
                        "Round \"1\" White \"Müller\""),
              std::string::npos);
}

TEST(GameFileInput, WordsKeepTheirFirst99Characters) {
    std::string pattern;
    while (pattern.size() < 100000) pattern += "N0123456789";
    for (std::size_t length : {99u, 100u, 101u, 100000u}) {
        const std::string word = pattern.substr(0, length);
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"),
                   sevenTags("A", "1-0") + "\n1. e4 " + word + " 2. Nf3 1-0\n");
        auto playback = openGames(dir, dir.file("games.pgn"));
        EXPECT_EQ(playback->library.moveCounts.at(0), 4) << length;
        playNextGame(*playback, 0); // load only
        const auto& slots = playback->board.moveTexts;
        ASSERT_EQ(playback->board.loadedSlots, 4);
        EXPECT_STREQ(slots[0].data(), "e4");
        EXPECT_EQ(std::string(slots[1].data()), word.substr(0, 99)) << length;
        EXPECT_STREQ(slots[2].data(), "Nf3");
        EXPECT_STREQ(slots[3].data(), "1-0");
    }
}

// A tag line is read in pieces of 998 characters, line feed included. For the scans the piece
// after a cut ends the tag section (the other tags count as move words: more slots); the load
// reads the tags whole, so both games play as written.
TEST(GameFileInput, LongTagLinesKeepTheGamesApart) {
    for (std::size_t length : {997u, 998u, 999u, 1000000u}) {
        const std::string tag = "[Event \"" + std::string(length - 10, 'v') + "\"]";
        ASSERT_EQ(tag.size(), length);
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"), tag + "\n" + knownGame("First") + "\n" + knownGame());
        auto playback = openGames(dir, dir.file("games.pgn"));
        const auto games = playEveryGame(*playback, 5);
        ASSERT_EQ(games.size(), 2u) << length;
        for (const auto& game : games) {
            EXPECT_EQ(game.plies, KNOWN_PLIES) << length;
            EXPECT_EQ(game.finalPlacement, KNOWN_FINAL) << length;
        }
    }
}

TEST(GameFileInput, GameOfSixThousandPliesPlaysToTheEnd) {
    std::string moves;
    for (int i = 0; i < 1500; ++i) {
        const int n = 2 * i + 1;
        moves += std::to_string(n) + ". Nf3 Nf6 " + std::to_string(n + 1) + ". Ng1 Ng8\n";
    }
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), sevenTags("Long", "1/2-1/2") + "\n" + moves + "1/2-1/2\n");
    auto playback = openGames(dir, dir.file("games.pgn"));
    EXPECT_EQ(playback->library.maxMoves, 6001);
    const PlayedGame game = playNextGame(*playback, 50'000'000, 10);
    EXPECT_TRUE(game.ended);
    EXPECT_EQ(game.plies, 6000);
    EXPECT_EQ(game.finalPlacement, START_PLACEMENT);
}

TEST(GameFileInput, GameWithoutResultWordStopsAfterItsLastMove) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"),
               knownGame("First") + "\n" + sevenTags("Open", "*") + "\n1. e4 e5 2. Nf3\n");
    auto playback = openGames(dir, dir.file("games.pgn"));
    const auto games = playEveryGame(*playback);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].plies, 3);
    EXPECT_TRUE(games[1].ended);
    // After it, the first game again, whole.
    const PlayedGame again = playNextGame(*playback);
    EXPECT_EQ(again.gameNumber, 1);
    EXPECT_EQ(again.finalPlacement, KNOWN_FINAL);
}

// "*" is no result word: the game runs on through the next game's tag words (14, each a move
// that moves nothing) into its moves, which end it.
TEST(GameFileInput, StarEndsItsGame) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), sevenTags("Unfinished", "*") + "\n1. d4 d5 *\n\n" +
                                          knownGame() + "\n" + knownGame());
    auto playback = openGames(dir, dir.file("games.pgn"));
    const auto games = playEveryGame(*playback, 5);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_TRUE(games[0].ended);
    EXPECT_EQ(games[0].plies, 2);
    EXPECT_EQ(games[1].finalPlacement, KNOWN_FINAL);
    EXPECT_EQ(games[2].finalPlacement, KNOWN_FINAL);
}

// A game with fewer than seven tag lines whose moves carry clock comments plays its own moves,
// and the next game still loads whole.
TEST(GameFileInput, FewTagsAndClockCommentsPlayTheirOwnGame) {
    const std::string annotated = "[Event \"Few tags\"]\n[White \"A\"]\n[Black \"B\"]\n\n"
                                  "1. e4 {[%clk 0:01]}\n1... e5 {[%clk 0:01]}\n"
                                  "2. Nf3 {[%clk 0:02]}\n2... Nc6 {[%clk 0:02]}\n3. Bb5 1-0\n\n";
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), annotated + knownGame() + "\n" + knownGame("Last"));
    auto playback = openGames(dir, dir.file("games.pgn"));
    ASSERT_EQ(playback->library.maxMoves, KNOWN_PLIES + 1);
    const PlayedGame first = playNextGame(*playback, 50'000'000, 5);
    EXPECT_EQ(playback->board.loadedSlots, 6);
    EXPECT_TRUE(first.ended);
    EXPECT_EQ(first.plies, 5);
    EXPECT_EQ(first.finalPlacement, "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R");
    const PlayedGame second = playNextGame(*playback, 50'000'000, 5);
    EXPECT_EQ(second.finalPlacement, KNOWN_FINAL);
}

// The file may have changed since the pass; a restart then indexes it again.
TEST(GameFileInput, FileChangedWhileTheViewerRuns) {
    ScratchDir dir;
    const std::string path = dir.file("games.pgn");
    writeBytes(path, sevenTags("Short", "1-0") + "\n1. e4 1-0\n\n" + knownGame());
    auto playback = openGames(dir, path);
    ASSERT_EQ(playback->library.maxMoves, KNOWN_PLIES + 1);

    // Longer than every slot the pass made: the new pass makes room, and it plays whole.
    std::string longer = sevenTags("Longer", "1-0") + "\n";
    for (int i = 0; i < 50; ++i) longer += "Nf3 Nf6 Ng1 Ng8 ";
    writeBytes(path, longer + "1-0\n");
    PlayedGame game = playNextGame(*playback, 50'000'000, 10);
    EXPECT_TRUE(game.ended);
    EXPECT_EQ(game.plies, 200);
    EXPECT_EQ(game.finalPlacement, START_PLACEMENT);

    // Gone: the start position, no moves.
    std::remove(path.c_str());
    game = playNextGame(*playback);
    EXPECT_TRUE(game.ended);
    EXPECT_EQ(game.plies, 0);
    EXPECT_EQ(game.finalPlacement, START_PLACEMENT);

    // Back with fewer games than were counted: the restarts go on.
    writeBytes(path, knownGame());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(playNextGame(*playback, 50'000'000, 5).ended);
}

// The reader refills its buffer every MiB: a move word, the white space after a result word and
// a tag line each straddle a refill, and the games still read as written.
TEST(GameFileInput, WordsAndLinesAcrossTheReadBuffer) {
    constexpr std::size_t MIB = std::size_t{1} << 20;
    for (std::size_t straddle : {1u, 2u, 5u}) {
        const std::string tags = sevenTags("First", "1-0") + "\n";
        std::string file = tags + std::string(MIB - straddle - tags.size() - 3, ' ') + KNOWN_MOVES;
        ASSERT_EQ(file.find("e4"), MIB - straddle);
        file += std::string(2 * MIB - straddle - file.size(), '\n') + knownGame("Second");
        ASSERT_EQ(file.find("[Event", MIB), 2 * MIB - straddle);
        ScratchDir dir;
        writeBytes(dir.file("games.pgn"), file);
        auto playback = openGames(dir, dir.file("games.pgn"));
        const auto games = playEveryGame(*playback, 5);
        ASSERT_EQ(games.size(), 2u) << straddle;
        for (const auto& game : games) EXPECT_EQ(game.finalPlacement, KNOWN_FINAL) << straddle;
        EXPECT_STREQ(playback->record.tagTexts[0], "Event \"Test\"") << straddle;
    }
}

// More games than 16 bits count, and more words in one game than 16 bits count: every game is
// numbered and reachable, and a game keeps the words its 32767 slots hold.
TEST(GameFileInput, MoreGamesAndWordsThanSixteenBitsHold) {
    ScratchDir dir;
    std::string many;
    for (int i = 0; i < 40000; ++i) many += "[a]\n[b]\n[c]\n[d]\n[e]\n[f]\n[g]\n\n1. e4 1-0\n\n";
    writeBytes(dir.file("many.pgn"), many);
    auto playback = openGames(dir, dir.file("many.pgn"));
    EXPECT_EQ(playback->library.gameCount + 1, 40000);
    playback->record.gameNumber = 39999; // the next restart takes the last game
    const PlayedGame last = playNextGame(*playback);
    EXPECT_EQ(last.gameNumber, 40000);
    EXPECT_EQ(last.plies, 1);
    EXPECT_EQ(playNextGame(*playback).gameNumber, 1);

    std::string moves;
    for (int i = 0; i < 10000; ++i) moves += "Nf3 Nf6 Ng1 Ng8\n";
    writeBytes(dir.file("long.pgn"), sevenTags("Long", "1-0") + "\n" + moves + "1-0\n");
    playback = openGames(dir, dir.file("long.pgn"));
    EXPECT_EQ(playback->library.maxMoves, 32767);
    const PlayedGame longest = playNextGame(*playback, 50'000'000, 100);
    EXPECT_TRUE(longest.ended);
    EXPECT_EQ(longest.plies, 32767);
}

} // namespace
