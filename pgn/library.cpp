#include "pgn/library.h"

#include "chess/fen.h"
#include "chess/san.h"

#include <algorithm>
#include <charconv>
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
// The pass reports its progress about this often (bytes read).
constexpr std::uint64_t PROGRESS_BYTES = std::uint64_t{1} << 20;

// One move section of a load: every word is classified and handed to `handle`; the section ends
// after its result word or at the end of the file.
template <class Handle>
void readMoveSection(GameLibrary& library, BoardState& board, Handle&& handle) {
    board.gameOver = 0;
    while (board.gameOver == 0) {
        if (!readMoveWord(library, board)) return;
        if (classifyMoveText(board, 1, &library.file)) library.endOfFile = 1;
        handle();
    }
}

// The file for one load: opened now, or held open across loads. Null when it cannot be opened.
std::FILE* openLogFile(const std::string& name, const char* mode, bool hold, std::FILE*& held) {
    if (!hold) return std::fopen(name.c_str(), mode);
    if (held == nullptr) held = std::fopen(name.c_str(), mode);
    return held;
}

void appendLogLine(GameLibrary& library, const GameRecord& record) {
    std::FILE* log = openLogFile(library.logFileName, "ab", library.holdLogFiles, library.heldLog);
    if (log == nullptr) return; // loading does not depend on the log
    // Put together and written in one call: a replay of every game writes hundreds of thousands
    // of lines. The real numbers: up to 32767 the same bytes as the 16-bit "%hd", beyond it no
    // wrap.
    std::string line = "GameFile:" + library.fileName + " Game ";
    char number[24];
    const auto addNumber = [&](long long value) {
        const auto written = std::to_chars(number, number + sizeof number, value);
        line.append(number, written.ptr);
    };
    addNumber(record.gameNumber);
    line += " of ";
    addNumber(static_cast<long long>(library.gameCount) + 1);
    for (int i = 0; i < TAG_COUNT; ++i) {
        line += ' ';
        line += record.tagTexts[i];
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), log);
    if (!library.holdLogFiles) std::fclose(log);
}

void writeResumeFile(GameLibrary& library, const GameRecord& record) {
    std::FILE* resume =
        openLogFile(library.resumeFileName, "wb", library.holdLogFiles, library.heldResume);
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
    if (library.holdLogFiles) {
        std::memcpy(library.heldResumeBytes, bytes, sizeof bytes); // the last load's, at the end
        return;
    }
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

bool indexGames(GameLibrary& library, BoardState& board, const IndexProgress& progress) {
    library.gameOffsets.clear();
    library.moveCounts.clear();
    library.playable.clear();
    library.endOfFile = 0;
    const double size = static_cast<double>(library.stamp.size);
    std::uint64_t nextReport = 0;
    bool finished = true;
    for (int32 game = 0;; ++game) {
        // Where the tag section starts: a load seeks here and reads what this pass read.
        const std::uint64_t offset = inputOffset(library.file);
        if (progress && offset >= nextReport) {
            if (!progress(size > 0 ? std::min(1.0, static_cast<double>(offset) / size) : 1.0)) {
                finished = false;
                break;
            }
            nextReport = offset + PROGRESS_BYTES;
        }
        skipTagLines(library);
        const SectionCount section = countMoveSection(library.file, board.moveText);
        board.gameOver = section.result ? 2 : 0;
        if (section.endOfFile) library.endOfFile = 1;
        const int words = section.words;
        const int plies = section.plies;
        library.gameOffsets.push_back(offset);
        library.moveCounts.push_back(static_cast<int16>(std::min(words, MAX_WORD_COUNT)));
        library.playable.push_back(isPlayable(library.tags, plies) ? 1 : 0);
        // The game that meets the end of the file is the last; it is not counted in gameCount.
        if (library.endOfFile != 0 || game == MAX_GAME_COUNT) break;
    }
    if (library.gameOffsets.empty()) {
        library.gameOffsets.push_back(inputOffset(library.file));
        library.moveCounts.push_back(0);
        library.playable.push_back(0);
    }
    library.gameOffsets.shrink_to_fit();
    library.moveCounts.shrink_to_fit();
    library.playable.shrink_to_fit();
    library.gameCount = static_cast<int32>(library.gameOffsets.size()) - 1;
    library.maxMoves = *std::max_element(library.moveCounts.begin(), library.moveCounts.end());
    library.endOfFile = 0;
    return finished;
}

namespace {

// Opens and indexes the file; an unreadable or stopped pass leaves one game of no words.
void indexFile(GameLibrary& library, BoardState& board, const IndexProgress& progress) {
    library.stopped = false;
    library.stamp = FileStamp{};
    library.readable = openInput(library.file, library.fileName.c_str()) &&
                       stampInput(library.file, library.stamp);
    if (library.readable && !indexGames(library, board, progress)) {
        library.stopped = true;
        library.readable = false;
        closeInput(library.file);
    }
    if (!library.readable) {
        library.gameOffsets.assign(1, 0);
        library.moveCounts.assign(1, 0);
        library.playable.assign(1, 0);
        library.gameCount = 0;
        library.maxMoves = 0;
        library.endOfFile = 0;
    }
}

} // namespace

namespace {

// Bytes past the next game's offset a load may look at (the end of its last word, a tag line
// looked ahead at); a game this far inside the buffer's end is read without a refill.
constexpr std::uint64_t LOAD_LOOKAHEAD_BYTES = 4096;

// Whether game `index`, from its offset to past the next game's, is in the read buffer.
bool inBuffer(const GameLibrary& library, int32 index) {
    if (index < 0 || index >= library.gameCount) return false; // the last ends at the end of file
    const InputFile& in = library.file;
    const std::size_t at = static_cast<std::size_t>(index);
    return library.gameOffsets[at] >= in.start &&
           library.gameOffsets[at + 1] + LOAD_LOOKAHEAD_BYTES < in.start + in.end;
}

} // namespace

bool refreshLibrary(GameLibrary& library, BoardState& board, int32 nextIndex) {
    if (library.trustBufferedGames && library.readable && inBuffer(library, nextIndex))
        return false;
    FileStamp now;
    if (library.readable && stampPath(library.fileName.c_str(), now) && now == library.stamp)
        return false;
    indexFile(library, board, {});
    // Grown only: slots past a shorter game keep what they held, as between two loads.
    const std::size_t slots = static_cast<std::size_t>(std::max<int>(library.maxMoves, 1));
    if (board.moveTexts.size() < slots) board.moveTexts.resize(slots, MoveSlot{});
    if (board.moveClocks.size() < slots) board.moveClocks.resize(slots, -1);
    return true;
}

bool openLibrary(GameLibrary& library, GameRecord& record, BoardState& board,
                 const IndexProgress& progress) {
    library.endOfFile = 0;
    record.gameNumber = 0;
    indexFile(library, board, progress);
    // At least one slot, so that even an empty library gives the move takers a slot to refuse.
    board.moveTexts.assign(std::max<int>(library.maxMoves, 1), MoveSlot{});
    board.moveClocks.assign(board.moveTexts.size(), -1);
    board.loadedSlots = 0;
    return library.readable;
}

void closeLibrary(GameLibrary& library, BoardState& board) {
    closeInput(library.file);
    if (library.heldResume != nullptr)
        std::fwrite(library.heldResumeBytes, 1, sizeof library.heldResumeBytes, library.heldResume);
    for (std::FILE** held : {&library.heldLog, &library.heldResume}) {
        if (*held != nullptr) std::fclose(*held);
        *held = nullptr;
    }
    library.readable = false;
    library.moveCounts.clear();
    library.moveCounts.shrink_to_fit();
    library.playable.clear();
    library.playable.shrink_to_fit();
    library.gameOffsets.clear();
    library.gameOffsets.shrink_to_fit();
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

void loadGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 index,
              bool refreshed) {
    if (!refreshed) refreshLibrary(library, board, index);
    library.endOfFile = 0;
    if (index > library.gameCount || index < 0) index = 0;
    // The pass stood at this offset before the game: from here the same bytes are read as by
    // reading all games before it.
    if (library.readable && !seekInput(library.file, library.gameOffsets[index])) {
        closeInput(library.file);
        library.readable = false; // nothing is read; the next load indexes again
    }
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
