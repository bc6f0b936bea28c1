#include "pgn/library.h"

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
constexpr int TAG_COUNT = 7;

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

// The bracket contents as "[%99[^]]]" would take them: empty unless the line starts with '['.
void scanTag(const char* line, char* tag) {
    tag[0] = '\0';
    if (line[0] != '[') return;
    int n = 0;
    for (const char* p = line + 1; *p != '\0' && *p != ']' && n < MAX_WORD; ++p) tag[n++] = *p;
    tag[n] = '\0';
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
    char line[MAX_LINE + 1];
    for (;;) {
        if (!readLine(library.file, line, MAX_LINE)) {
            library.endOfFile = 1;
            return;
        }
        if (library.endOfFile != 0 || std::strchr(line, '[') == nullptr) return;
    }
}

bool readMoveWord(GameLibrary& library, BoardState& board) {
    char* word = board.moveText;
    int length = 0;
    if (!readWord(library.file, word, MAX_WORD, &length)) {
        library.endOfFile = 1;
        return false;
    }
    int dot = 0;
    while (dot < length && word[dot] != '.') ++dot;
    if (dot < length) {
        length -= dot + 1;
        std::memmove(word, word + dot + 1, length + 1);
    }
    // Joins a separated move number to its move and drops one-character words such as "*".
    if (length < 2 && !readWord(library.file, word, MAX_WORD)) library.endOfFile = 1;
    return true;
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
    library.endOfFile = 0;
    if (!openInput(library.file, library.fileName.c_str())) return;
    for (int32 game = 0;; ++game) {
        skipTagLines(library);
        int words = 0;
        readMoveSection(library, board, [&words] { ++words; });
        library.moveCounts[game] = static_cast<int16>(std::min(words, MAX_WORD_COUNT));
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
    board.loadedSlots = 0;
    library.readable = openInput(library.file, library.fileName.c_str());
    return library.readable;
}

void closeLibrary(GameLibrary& library, BoardState& board) {
    closeInput(library.file);
    library.readable = false;
    library.moveCounts.clear();
    library.moveCounts.shrink_to_fit();
    board.moveTexts.clear();
    board.moveTexts.shrink_to_fit();
    board.loadedSlots = 0;
}

void readTags(GameLibrary& library, GameRecord& record) {
    std::memset(record.tagTexts, 0, sizeof record.tagTexts);
    char line[MAX_LINE + 1];
    int tagLines = 0; // stops at TAG_COUNT: later tag lines are only dropped
    for (;;) {
        if (!readLine(library.file, line, MAX_LINE)) {
            library.endOfFile = 1;
            break;
        }
        if (std::strchr(line, '[') != nullptr) {
            if (tagLines < TAG_COUNT) scanTag(line, record.tagTexts[tagLines++]);
        } else if (tagLines >= TAG_COUNT) {
            break;
        }
    }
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

    // Words past the last slot (possible when the tags were read past the scanned tag section)
    // have no place and are dropped.
    const std::size_t slots = board.moveTexts.size();
    std::size_t filled = 0;
    readMoveSection(library, board, [&] {
        if (filled < slots)
            std::memcpy(board.moveTexts[filled++].data(), board.moveText, TEXT_SIZE);
    });
    board.loadedSlots = static_cast<int32>(filled);
}
