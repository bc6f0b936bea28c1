// Writes a large game file for the benchmarks: the games of a source file repeated, each copy
// with its own round number, until the requested size is reached.
//   gen_games SOURCE.pgn OUT.pgn MEGABYTES

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool readAll(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
    return true;
}

// Splits at the start of every "[Event " line.
std::vector<std::string> splitGames(const std::string& text) {
    std::vector<std::string> games;
    // Text before the first tag is dropped, and a text without the tag gives an empty list, which
    // main refuses.
    std::size_t start = text.find("[Event ");
    while (start != std::string::npos) {
        // From the second game on, the tag must open a line. The newline that matched stays with
        // the game before it: if "[Event A]" is followed by two newlines and another tag, the
        // match is at 10, the first game takes characters 0 to 10 and the next starts at 11.
        std::size_t next = text.find("\n[Event ", start + 1);
        std::size_t end = next == std::string::npos ? text.size() : next + 1;
        games.push_back(text.substr(start, end - start));
        start = next == std::string::npos ? next : next + 1;
    }
    return games;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_games SOURCE.pgn OUT.pgn MEGABYTES\n");
        return 2;
    }
    std::string source;
    if (!readAll(argv[1], source)) {
        std::fprintf(stderr, "gen_games: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> games = splitGames(source);
    if (games.empty()) {
        std::fprintf(stderr, "gen_games: no games in %s\n", argv[1]);
        return 1;
    }
    // Megabytes are decimal, so 2 means 2,000,000 bytes. Copies are written whole, so the file can
    // end somewhat past the target.
    long long target = std::atoll(argv[3]) * 1000000LL;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "gen_games: cannot write %s\n", argv[2]);
        return 1;
    }
    long long written = 0;
    long long count = 0;
    while (written < target) {
        const std::string& game = games[count % games.size()];
        std::size_t round = game.find("[Round ");
        // Stays npos when the tag or the newline after it is missing, and the game is then copied
        // unchanged.
        std::size_t roundEnd = round == std::string::npos ? round : game.find('\n', round);
        std::string copy = game;
        if (roundEnd != std::string::npos)
            copy = game.substr(0, round) + "[Round \"" + std::to_string(count + 1) + "\"]" +
                   game.substr(roundEnd);
        // Each copy must end in an empty line to stand apart from the next tag: a game ending in a
        // bare "1-0" gets two newlines here.
        if (copy.back() != '\n') copy += '\n';
        if (copy.size() < 2 || copy[copy.size() - 2] != '\n') copy += '\n';
        std::fwrite(copy.data(), 1, copy.size(), out);
        written += static_cast<long long>(copy.size());
        ++count;
    }
    std::fclose(out);
    std::printf("%lld games, %lld bytes\n", count, written);
    return 0;
}
