#include "pgn/library.h"

#include "chess/fen.h"
#include "chess/san.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Games are numbered 1 to gameCount + 1 in 32 bits; the scans stop before that overflows, which
// no file that fits on a disk reaches.
constexpr int32 MAX_GAME_COUNT = INT32_MAX - 1;
// The resume file's fields are 16-bit.
constexpr int32 MAX_RESUME_FIELD = INT16_MAX;
// A move-word count that does not fit 16 bits stays at the largest value that does.
constexpr int MAX_WORD_COUNT = 32767;
constexpr int TAG_COUNT = TAG_TEXT_COUNT;

// One move section: every word is classified and handed to `handle`; the section ends after
// its result word or at the end of the file.
template <class Handle>
void readMoveSection(GameLibrary& library, BoardState& board, Handle&& handle) {
    board.gameOver = 0;
    while (board.gameOver == 0) {
        if (!readMoveWord(library, board)) return;
        if (classifyMoveText(board, 1, &library.file)) library.endOfFile = 1;
        handle();
    }
}

void appendLogLine(const GameLibrary& library, const GameRecord& record) {
    std::FILE* log = std::fopen(library.logFileName.c_str(), "ab");
    if (log == nullptr) return; // loading does not depend on the log
    std::fprintf(log, "GameFile:%s ", library.fileName.c_str());
    // The real numbers: up to 32767 the same bytes as the 16-bit "%hd", beyond it no wrap.
    std::fprintf(log, "Game %lld of %lld ", static_cast<long long>(record.gameNumber),
                 static_cast<long long>(library.gameCount) + 1);
    for (int i = 0; i < TAG_COUNT - 1; ++i) std::fprintf(log, "%s ", record.tagTexts[i]);
    std::fprintf(log, "%s\r\n", record.tagTexts[TAG_COUNT - 1]);
    std::fclose(log);
}

void writeResumeFile(const GameLibrary& library, const GameRecord& record) {
    std::FILE* resume = std::fopen(library.resumeFileName.c_str(), "wb");
    if (resume == nullptr) return;
    // Its fields are 16-bit, so larger values are written as 32767; the viewer never reads the
    // file back.
    const auto field = [](int32 value) {
        return static_cast<std::uint16_t>(std::clamp<int32>(value, INT16_MIN, MAX_RESUME_FIELD));
    };
    const std::uint16_t count = field(library.gameCount);
    const std::uint16_t number = field(record.gameNumber);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(count & 0xff), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(number & 0xff), static_cast<unsigned char>(number >> 8)};
    std::fwrite(bytes, 1, sizeof bytes, resume);
    std::fclose(resume);
}

} // namespace

void skipTagLines(GameLibrary& library) {
    if (readTagSection(library.file, library.tags, nullptr)) library.endOfFile = 1;
}

bool readMoveWord(GameLibrary& library, BoardState& board) {
    switch (readSectionWord(library.file, board.moveText, library.commentClock)) {
    case SectionWord::Word:
        return true;
    case SectionWord::EndOfFile:
        library.endOfFile = 1;
        return false;
    case SectionWord::SectionEnd:
        break;
    }
    return false;
}

bool isPlayable(const GameTags& tags, int plies) {
    if (!tags.standard || plies == 0) return false;
    if (tags.fen[0] == '\0') return true;
    BoardState position;
    return setUpPosition(position, tags.fen);
}

int32 countGames(GameLibrary& library, BoardState& board) {
    library.endOfFile = 0;
    if (!openInput(library.file, library.fileName.c_str())) return 0;
    int32 count = 0;
    for (;;) {
        skipTagLines(library);
        readMoveSection(library, board, [] {});
        if (library.endOfFile != 0 || count == MAX_GAME_COUNT) break;
        ++count;
    }
    closeInput(library.file);
    library.endOfFile = 0;
    return count;
}

void countMoves(GameLibrary& library, BoardState& board) {
    const int32 lastGame = std::max<int32>(library.gameCount, 0);
    library.moveCounts.assign(static_cast<std::size_t>(lastGame) + 1, 0);
    library.playable.assign(static_cast<std::size_t>(lastGame) + 1, 0);
    library.endOfFile = 0;
    if (!openInput(library.file, library.fileName.c_str())) return;
    for (int32 game = 0;; ++game) {
        skipTagLines(library);
        int words = 0;
        int plies = 0;
        readMoveSection(library, board, [&] {
            ++words;
            if (board.gameOver == 0) ++plies;
        });
        library.moveCounts[game] = static_cast<int16>(std::min(words, MAX_WORD_COUNT));
        library.playable[game] = isPlayable(library.tags, plies) ? 1 : 0;
        if (library.endOfFile != 0 || game == lastGame) break;
    }
    closeInput(library.file);
    library.endOfFile = 0;
}

bool openLibrary(GameLibrary& library, GameRecord& record, BoardState& board) {
    library.endOfFile = 0;
    record.gameNumber = 0;
    library.gameCount = 0;
    library.gameCount = countGames(library, board);
    countMoves(library, board);
    library.maxMoves = *std::max_element(library.moveCounts.begin(), library.moveCounts.end());
    // At least one slot, so that even an empty library gives the move takers a slot to refuse.
    board.moveTexts.assign(std::max<int>(library.maxMoves, 1), MoveSlot{});
    board.moveClocks.assign(board.moveTexts.size(), -1);
    board.loadedSlots = 0;
    library.readable = openInput(library.file, library.fileName.c_str());
    return library.readable;
}

void closeLibrary(GameLibrary& library, BoardState& board) {
    closeInput(library.file);
    library.readable = false;
    library.moveCounts.clear();
    library.moveCounts.shrink_to_fit();
    library.playable.clear();
    library.playable.shrink_to_fit();
    board.moveTexts.clear();
    board.moveClocks.clear();
    board.moveClocks.shrink_to_fit();
    board.moveTexts.shrink_to_fit();
    board.loadedSlots = 0;
}

void readTags(GameLibrary& library, GameRecord& record) {
    if (readTagSection(library.file, library.tags, record.tagTexts)) library.endOfFile = 1;
    record.tags = library.tags;
    if (!library.readable) return; // no game was loaded: none is logged, no resume point written
    appendLogLine(library, record);
    writeResumeFile(library, record);
}

void loadGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 index) {
    library.readable = openInput(library.file, library.fileName.c_str());
    library.endOfFile = 0;
    if (index > library.gameCount || index < 0) index = 0;
    for (int32 skipped = 0; skipped < index; ++skipped) {
        skipTagLines(library);
        readMoveSection(library, board, [] {});
        if (library.endOfFile != 0) break;
    }
    library.endOfFile = 0;
    readTags(library, record);

    // Words past the last slot (the file changed since the scans) have no place and are
    // dropped. A clock comment follows its move, so it is known when the next word comes.
    const std::size_t slots = std::min(board.moveTexts.size(), board.moveClocks.size());
    std::size_t filled = 0;
    const auto takeClock = [&] {
        if (filled > 0 && library.commentClock >= 0)
            board.moveClocks[filled - 1] = library.commentClock;
    };
    readMoveSection(library, board, [&] {
        takeClock();
        if (filled < slots) {
            std::memcpy(board.moveTexts[filled].data(), board.moveText, TEXT_SIZE);
            board.moveClocks[filled++] = -1;
        }
    });
    if (board.gameOver == 0) takeClock(); // after the last move of a game without a result
    board.loadedSlots = static_cast<int32>(filled);
}
