// The replay command as another program sees it: its exact standard output and exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The blank line at the end parts the tags from the moves that a test appends. The Result tag is
// the same for all games, whatever result word follows their moves.
const std::string TAGS = "[Event \"Paris\"]\n[Site \"Paris\"]\n[Date \"1858.??.??\"]\n"
                         "[Round \"?\"]\n[White \"Morphy\"]\n[Black \"Allies\"]\n"
                         "[Result \"1-0\"]\n\n";

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

struct ReplayCommand : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replay-XXXXXX").string();
        // mkdtemp writes the new folder's name over the X's, so it needs a buffer it may change,
        // and dir is taken after the call. Each test gets a folder of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the command runs.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    static std::string slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs replay in the temporary folder with the given arguments.
    RunResult run(const std::string& arguments) {
        // Changing folder first lets the command find its files by bare name and leave its log
        // there; a relative REPLAY_PATH would be looked up in that folder too. The arguments reach
        // the shell unquoted, so an empty string passes none.
        const std::string command =
            "cd '" + dir.string() + "' && '" REPLAY_PATH "' " + arguments + " >out.txt 2>err.txt";
        RunResult result;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status here, not the exit code itself; an end by a signal
        // counts as -1.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = slurp(dir / "out.txt");
        result.err = slurp(dir / "err.txt");
        return result;
    }
};

TEST_F(ReplayCommand, PrintsOneExactLinePerGameInFileOrder) {
    // Morphy's Opera game: captures on both sides, queen-side castling, mate on the last move.
    write("games.pgn",
          TAGS +
              "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7\n"
              "8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7\n"
              "14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n\n" +
              TAGS + "1. e4 1/2-1/2\n\n" + TAGS + "0-1\n");
    const RunResult r = run("games.pgn");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The first list holds the pieces white lost, in lower case and in the order they fell: Bxf3
    // takes a knight, dxe5 a pawn, then cxb5, Rxd7, Nxd7 and Nxb8. The position has white in
    // capitals instead. Seventeen white and sixteen black moves make 33 plies.
    EXPECT_EQ(r.out, "game 1 of 3: 33 plies, final 1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5, "
                     "taken white: npnrbq, taken black: PBPPNR\n"
                     "game 2 of 3: 1 plies, final rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR, "
                     "taken white: -, taken black: -\n");
    // Loading still keeps its log: one line per game played, under the file's own numbers; the
    // third game, which has no move, is passed over.
    const std::string log = slurp(dir / "lastgameplayed.txt");
    EXPECT_NE(log.find("Game 2 of 3 "), std::string::npos);
    EXPECT_EQ(log.find("Game 3 of 3 "), std::string::npos);
}

TEST_F(ReplayCommand, ReadsKorvanaPgnWhenNoFileIsNamed) {
    write("Korvana.pgn", TAGS + "1. d4 Nf6 2. c4 e6 0-1\n");
    const RunResult r = run("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "game 1 of 1: 4 plies, final rnbqkb1r/pppp1ppp/4pn2/8/2PP4/8/PP2PPPP/RNBQKBNR, "
              "taken white: -, taken black: -\n");
}

TEST_F(ReplayCommand, AMissingFileIsNamedOnStandardErrorWithStatusOne) {
    const RunResult r = run("nowhere.pgn");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("nowhere.pgn"), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1); // one line
}

TEST_F(ReplayCommand, AFolderIsNoGameFile) {
    // On Linux a folder can be opened for reading and fails only at the read, so checking the open
    // alone would not catch it.
    fs::create_directory(dir / "folder.pgn");
    const RunResult r = run("folder.pgn");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("folder.pgn"), std::string::npos);
}

} // namespace
