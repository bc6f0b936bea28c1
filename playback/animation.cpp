#include "playback/animation.h"

#include "playback/clock.h"

#include <cstdlib>

namespace {

// The factor the formula gives for six diagonal squares, lent to moves it leaves without speed.
constexpr int SLOWEST_FACTOR = 2;
// A move whose origin is its target hops in place for as long as a one-square step.
constexpr int IN_PLACE_FACTOR = 28;

} // namespace

int speedFactor(int fromRow, int fromFile, int toRow, int toFile) {
    const int factor = ((8 - std::abs(fromFile - toFile)) * (8 - std::abs(toRow - fromRow))) / 2;
    // Zero (corner to corner) or, from squares off the board, negative: the piece would never land.
    return factor > 0 ? factor : SLOWEST_FACTOR;
}

void aimMoveAnimation(const BoardState& board, PieceAnimation& animation, const MilliClock& clock,
                      const PlaybackPace& pace) {
    PieceAnimation& a = animation;
    a.height = 0;
    a.liftStep = 1;
    const int startX = 14 * board.fromFile - 49;
    const int startZ = 14 * board.fromRow - 49;
    const int targetX = 14 * board.toFile - 49;
    const int targetZ = 14 * board.toRow - 49;
    a.x = a.startX = static_cast<float>(startX);
    a.z = a.startZ = static_cast<float>(startZ);
    a.targetX = static_cast<float>(targetX);
    a.targetZ = static_cast<float>(targetZ);
    a.midX = a.x != a.targetX ? a.x - (a.x - a.targetX) * 0.5f : 0;
    a.midZ = a.z != a.targetZ ? a.z - (a.z - a.targetZ) * 0.5f : 0;

    const int factor = speedFactor(board.fromRow, board.fromFile, board.toRow, board.toFile);
    a.velocityX = factor * ((static_cast<double>(a.targetX) - a.startX) / a.travelDivisor);
    a.velocityZ = factor * ((static_cast<double>(a.targetZ) - a.startZ) / a.travelDivisor);
    const bool inPlace = startX == targetX && startZ == targetZ;
    a.hopMs = board.pieceMoving != 0 && inPlace ? a.travelDivisor / IN_PLACE_FACTOR : 0;
    a.liftCredit = 0;
    a.lastStep = playbackMillis(pace, clock);
}

void beginMoveAnimation(BoardState& board, PieceAnimation& animation, const MilliClock& clock,
                        const PlaybackPace& pace) {
    commitAndAdvance(board);
    aimMoveAnimation(board, animation, clock, pace);
}

void switchClockSide(BoardState& board) {
    board.whiteRunning = board.moverIsWhite != 1 ? 1 : 0;
}

void landMove(BoardState& board) {
    switchClockSide(board);
    takeRecordedClock(board);
    commitAndAdvance(board);
}

void landPiece(BoardState& board, PieceAnimation& animation, const MilliClock& clock,
               const PlaybackPace& pace) {
    animation.velocityX = animation.velocityZ = 0;
    animation.hopMs = 0;
    animation.settleMs = 400;
    landMove(board);
    aimMoveAnimation(board, animation, clock, pace);
}

void playbackTick(BoardState& board, PieceAnimation& animation, ViewState& view,
                  const MilliClock& clock, const PlaybackPace& pace) {
    spinView(view);
    if (board.gameOver != 0) return;

    PieceAnimation& a = animation;
    // Paused, game time stands still and so does everything below.
    const std::int32_t now = playbackMillis(pace, clock);
    const std::int32_t elapsed = millisBetween(a.lastStep, now);
    if (elapsed <= 0) return;

    if (a.settleMs > 0) {
        a.settleMs -= static_cast<std::int32_t>(elapsed * a.timeScale);
        a.lastStep = now;
        return;
    }

    const double t = elapsed * a.timeScale;
    bool pastMiddle = false;
    bool landed = false;
    if (board.pieceMoving == 0) {
        // Nothing to carry (a null move, a word that moves nothing): it lands after the pause.
        landed = true;
    } else if (a.hopMs > 0) {
        // In place: the lift follows the time left, the landing comes one ms short like a travel.
        a.hopMs -= t;
        pastMiddle = a.hopMs < a.travelDivisor / IN_PLACE_FACTOR / 2;
        landed = a.hopMs <= 1;
    } else {
        a.x = static_cast<float>(a.x + a.velocityX * t);
        a.z = static_cast<float>(a.z + a.velocityZ * t);
        pastMiddle = (a.velocityX > 0 && a.x > a.midX) || (a.velocityX < 0 && a.x < a.midX) ||
                     (a.velocityZ > 0 && a.z > a.midZ) || (a.velocityZ < 0 && a.z < a.midZ);
        landed = (a.velocityX > 0 && a.x + a.velocityX >= a.targetX) ||
                 (a.velocityX < 0 && a.x + a.velocityX <= a.targetX) ||
                 (a.velocityZ > 0 && a.z + a.velocityZ >= a.targetZ) ||
                 (a.velocityZ < 0 && a.z + a.velocityZ <= a.targetZ);
    }

    // The lift is counted per step: it rises towards 10 and falls ever faster. A slower pace
    // thins the steps out by itself (game time then grows every few ticks); a faster one owes
    // `factor` lift steps per step, so the arc keeps its shape in game time.
    a.liftCredit += pace.factor > 1 ? pace.factor : 1.0;
    for (; a.liftCredit >= 1; a.liftCredit -= 1) {
        if (!pastMiddle) {
            a.height += a.liftStep;
            a.liftStep = static_cast<float>(a.liftStep * 0.9);
        } else {
            a.height -= a.liftStep;
            a.liftStep = static_cast<float>(a.liftStep * 1.11);
        }
    }

    if (landed) landPiece(board, animation, clock, pace);
    a.lastStep = playbackMillis(pace, clock);
}
