#pragma once
// The caption of the game playing, drawn over the scene (key I), and the window's title.

#include "pgn/library.h"
#include "playback/pace.h"
#include "text/textlayer.h"

#include <string>
#include <vector>

// The caption's lines: "White - Black" in bold, the event, the site, the date with the round and
// the result, the last move that has landed with its number ("23... Nf6"), and the pace when it
// is not 1 or playback stands still. Tags that are missing or unknown ("?") leave their part out.
// Reads the board and the pace: the caller holds the playback lock.
std::vector<TextLine> captionLines(const GameRecord& record, const BoardState& board,
                                   const PlaybackPace& pace);

// The last move that has landed, with its number: "1. e4", "23... Nf6", "2... exf4"; empty
// before the first landing. The stored move texts have lost their "x", "+" and "#": a pawn's
// capture gets its "x" back, a piece's capture and a check are shown without.
std::string lastMoveText(const BoardState& board);
// "Pace x2", "Pace x1/8", "Paused", "Pace x4, paused"; empty at pace 1, running.
std::string paceText(const PlaybackPace& pace);
// "White - Black (Event) - 3D Chess", leaving out what the game's tags do not give.
std::string windowTitle(const GameRecord& record);

// Opens `layer` with the caption's fonts, DejaVu Sans and DejaVu Sans Bold, found in the usual
// font folders. False, with `error` saying what is missing, when they cannot be had.
bool openCaptionFonts(TextLayer& layer, std::string& error);

// Draws the caption in the top-left corner of a viewWidth x viewHeight viewport, with a font
// sized from the height so it is as crisp and as large, relative to the picture, at every
// resolution. False, with `error`, when the font cannot be had at that size.
bool drawCaption(TextLayer& layer, const std::vector<TextLine>& lines, int viewWidth,
                 int viewHeight, std::string& error);
