#include "render/caption.h"

#include "pgn/tags.h"
#include "text/fontfile.h"
#include "text/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The caption's font is this fraction of the picture's height: about 18 pixels at 768 rows.
constexpr double FONT_FRACTION = 1.0 / 42.0;
constexpr int SMALLEST_FONT = 11; // pixels; still readable at 480 rows
// The caption never spans more of the width than this, so it stays clear of the board.
constexpr double WIDTH_FRACTION = 0.45;

// A tag's value for the screen, or empty when the file leaves it unknown.
std::string shown(const GameRecord& record, const char* name) {
    std::string value = tagValue(record, name);
    if (value == "?" || value == "-" || value.empty()) return "";
    if (std::strcmp(name, "Date") == 0 && value.find_first_not_of("?.") == std::string::npos) {
        return "";
    }
    return asUtf8(value);
}

std::string players(const GameRecord& record) {
    const std::string white = shown(record, "White");
    const std::string black = shown(record, "Black");
    if (white.empty() && black.empty()) return "";
    return (white.empty() ? "?" : white) + " - " + (black.empty() ? "?" : black);
}

void join(std::string& line, const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += " \u00b7 ";
    line += part;
}

} // namespace

std::string lastMoveText(const BoardState& board) {
    // The move taken last is in flight (or is the result word); the one before it has landed.
    const long landed = static_cast<long>(slotInFlight(board)) - 1;
    if (board.moveNumber < 1 || landed < 0 || landed >= board.loadedSlots ||
        landed >= static_cast<long>(board.moveTexts.size())) {
        return "";
    }
    const MoveSlot& slot = board.moveTexts[static_cast<std::size_t>(landed)];
    std::string text(slot.data(), strnlen(slot.data(), slot.size()));
    if (text.empty()) return "";
    // The stored text has lost its 'x'; a pawn's capture ("ef4") is told by its two files.
    const auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
    if (text.size() >= 3 && isFile(text[0]) && isFile(text[1]) && text[2] >= '1' && text[2] <= '8')
        text.insert(1, "x");
    // Counted from the game's start, which a set-up position moves on.
    const long ply = landed + board.firstPly;
    return std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? ". " : "... ") + asUtf8(text);
}

std::string paceText(const PlaybackPace& pace) {
    std::string text;
    if (pace.factor != 1.0) {
        char buffer[32];
        const double inverse = 1.0 / pace.factor;
        if (pace.factor < 1 && inverse == std::floor(inverse)) {
            std::snprintf(buffer, sizeof buffer, "Pace x1/%.0f", inverse);
        } else {
            std::snprintf(buffer, sizeof buffer, "Pace x%g", pace.factor);
        }
        text = buffer;
    }
    if (pace.paused) text = text.empty() ? "Paused" : text + ", paused";
    return text;
}

std::vector<TextLine> captionLines(const GameRecord& record, const BoardState& board,
                                   const PlaybackPace& pace) {
    std::vector<TextLine> lines;
    auto add = [&](const std::string& text, bool bold) {
        if (!text.empty()) lines.push_back(TextLine{text, bold});
    };
    add(players(record), true);
    add(shown(record, "Event"), false);
    add(shown(record, "Site"), false);
    std::string when;
    join(when, shown(record, "Date"));
    const std::string round = shown(record, "Round");
    if (!round.empty()) join(when, "Round " + round);
    const std::string result = shown(record, "Result");
    if (result != "*") join(when, result);
    add(when, false);
    add(lastMoveText(board), false);
    add(paceText(pace), false);
    return lines;
}

std::string windowTitle(const GameRecord& record) {
    std::string title = players(record);
    const std::string event = shown(record, "Event");
    if (!event.empty()) title += title.empty() ? event : " (" + event + ")";
    return title.empty() ? "3D Chess" : title + " - 3D Chess";
}

bool openCaptionFonts(TextLayer& layer, std::string& error) {
    static const char* const REGULAR = "DejaVuSans.ttf";
    static const char* const BOLD = "DejaVuSans-Bold.ttf";
    const std::vector<std::string> folders = fontFolders();
    const std::string regular = findFontFile(REGULAR, folders);
    const std::string bold = findFontFile(BOLD, folders);
    if (regular.empty() || bold.empty()) {
        error = std::string("the DejaVu fonts (") + REGULAR + ", " + BOLD +
                ") were not found; Debian ships them in fonts-dejavu-core";
        return false;
    }
    return openTextLayer(layer, regular, bold, error);
}

bool drawCaption(TextLayer& layer, const std::vector<TextLine>& lines, int viewWidth,
                 int viewHeight, std::string& error) {
    const int size =
        std::max(SMALLEST_FONT, static_cast<int>(std::lround(viewHeight * FONT_FRACTION)));
    if (!setTextSize(layer, size, error)) return false;
    const int margin = size;
    drawTextPanel(layer, lines, margin, margin, static_cast<int>(viewWidth * WIDTH_FRACTION),
                  viewWidth, viewHeight);
    return true;
}
