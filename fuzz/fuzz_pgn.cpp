// The game file as the viewer reads it: both scans, the load of each game (tags, log line,
// resume file) and a headless replay of it, so that every stored word is classified and resolved.
// The work per input is bounded: at most GAME_LIMIT games, TICK_LIMIT timer steps in all.
#include "fuzz/fuzzsupport.h"
#include "playback/playback.h"
#include "playback/restart.h"
#include "playback/simulate.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int GAME_LIMIT = 3;
constexpr long TICK_LIMIT = 20000;
constexpr std::int32_t MOTION_STEP_MS = 40; // coarser than the 1 ms timer, to reach more words
// The slowest move travels 10 s; a move that needs more steps than this never lands.
constexpr long TICKS_PER_MOVE = 20000 / MOTION_STEP_MS + 8;

bool terminated(const char* text) {
    return std::memchr(text, 0, TEXT_SIZE) != nullptr;
}

void expectScanned(const Playback& p) {
    const GameLibrary& library = p.library;
    FUZZ_EXPECT(library.gameCount >= 0);
    FUZZ_EXPECT(library.moveCounts.size() == static_cast<std::size_t>(library.gameCount) + 1);
    int16 largest = 0;
    for (int16 count : library.moveCounts) {
        FUZZ_EXPECT(count >= 0);
        if (count > largest) largest = count;
    }
    FUZZ_EXPECT(library.maxMoves == largest);
    FUZZ_EXPECT(p.board.moveTexts.size() >= static_cast<std::size_t>(library.maxMoves));
    FUZZ_EXPECT(library.playable.size() == library.moveCounts.size());
    FUZZ_EXPECT(p.board.moveClocks.size() == p.board.moveTexts.size());
}

void expectLoaded(const Playback& p) {
    FUZZ_EXPECT(p.board.loadedSlots >= 0);
    FUZZ_EXPECT(static_cast<std::size_t>(p.board.loadedSlots) <= p.board.moveTexts.size());
    for (const MoveSlot& slot : p.board.moveTexts) FUZZ_EXPECT(terminated(slot.data()));
    for (const auto& tag : p.record.tagTexts) FUZZ_EXPECT(terminated(tag));
    FUZZ_EXPECT(p.record.gameNumber >= 1 && p.record.gameNumber <= p.library.gameCount + 1);
    // The pass counts the words without keeping them; the load keeps the same words.
    FUZZ_EXPECT(p.board.loadedSlots == p.library.moveCounts[p.record.gameNumber - 1]);
    for (int32 seconds : p.board.moveClocks) FUZZ_EXPECT(seconds >= -1);
    // The faces a time control or a clock comment sets stay whole minutes and ms within one.
    const ChessClock& faces = p.chessClock;
    FUZZ_EXPECT(faces.whiteMinutes >= 0 && faces.blackMinutes >= 0);
    FUZZ_EXPECT(faces.whiteMillis >= 0 && faces.whiteMillis < 60000);
    FUZZ_EXPECT(faces.blackMillis >= 0 && faces.blackMillis < 60000);
}

// The piece in flight stays on its line between origin and target, give or take one step.
void expectOnPath(const PieceAnimation& a) {
    FUZZ_EXPECT(std::isfinite(a.x) && std::isfinite(a.z) && std::isfinite(a.height));
    const double slackX = std::fabs(a.velocityX) * MOTION_STEP_MS + 0.01;
    const double slackZ = std::fabs(a.velocityZ) * MOTION_STEP_MS + 0.01;
    FUZZ_EXPECT(a.x >= std::fmin(a.startX, a.targetX) - slackX &&
                a.x <= std::fmax(a.startX, a.targetX) + slackX);
    FUZZ_EXPECT(a.z >= std::fmin(a.startZ, a.targetZ) - slackZ &&
                a.z <= std::fmax(a.startZ, a.targetZ) + slackZ);
    FUZZ_EXPECT(a.startX >= -49 && a.startX <= 49 && a.targetX >= -49 && a.targetX <= 49);
    FUZZ_EXPECT(a.startZ >= -49 && a.startZ <= 49 && a.targetZ >= -49 && a.targetZ <= 49);
}

// Plays the loaded game until its end or until the tick budget is spent.
void replay(Playback& p, long& ticksLeft) {
    long ticksThisMove = 0;
    while (p.board.gameOver == 0 && ticksLeft-- > 0) {
        if (simulatedStep(p, MOTION_STEP_MS))
            ticksThisMove = 0;
        else
            FUZZ_EXPECT(++ticksThisMove <= TICKS_PER_MOVE);
        if (p.board.gameOver == 0) expectOnPath(p.animation);
        FUZZ_EXPECT(p.board.capturedWhiteCount <= CAPTURE_SLOTS &&
                    p.board.capturedBlackCount <= CAPTURE_SLOTS);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    if (!writeMemoryFile(file, data, size)) return 0;

    auto p = std::make_unique<Playback>();
    p->library.fileName = file.path;
    p->library.logFileName = "/dev/null";
    p->library.resumeFileName = "/dev/null";
    p->clock.manual = true;

    FUZZ_EXPECT(openLibrary(p->library, p->record, p->board));
    expectScanned(*p);

    const int games = std::min<int>(p->library.gameCount + 1, GAME_LIMIT);
    long ticksLeft = TICK_LIMIT;
    for (int n = 0; n < games; ++n) {
        {
            std::lock_guard<std::mutex> hold(p->lock);
            restartPlayback(*p);
        }
        expectLoaded(*p);
        replay(*p, ticksLeft);
    }
    closeLibrary(p->library, p->board);
    return 0;
}
