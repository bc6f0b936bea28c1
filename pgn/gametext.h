#pragma once
// The text of one game as PGN writes it: the tag section and the words of the move section, with
// everything that is no move (comments, variations, glyphs, move numbers, escape lines) left out.
// Every reader of the game file goes through these two functions, so the scans and the loading
// always see the same games and the same words.

#include "chess/types.h"
#include "common/inputfile.h"

inline constexpr int TAG_TEXT_COUNT = 7; // bracket contents kept for the game log

// What a game's tags say about how to play it. Plain record, filled by readTagSection.
struct GameTags {
    bool standard = true;     // false when a Variant tag names a game other than standard chess
    char fen[TEXT_SIZE] = {}; // value of the FEN tag (the set-up position); empty when none
    int32 baseSeconds = -1;   // base time of the TimeControl tag, s; -1 when absent or unreadable
};

// Reads a tag section: white space, comments and escape lines before and between the tags are
// skipped, and the section ends before the first other text, which stays unread. When `texts`
// is given, the bracket contents of the first TAG_TEXT_COUNT tags go there (at most 99 bytes
// each, exactly as in the file; the others are cleared). True when the end of the file came.
bool readTagSection(InputFile& in, GameTags& tags, char (*texts)[TEXT_SIZE]);

enum class SectionWord {
    Word,       // a move or result word is in `out`
    SectionEnd, // a tag starts the next game: the move section ended without a result word
    EndOfFile,  // nothing but skipped text was left
};

// The next word of a move section into `out` (at most 99 bytes and a NUL): move numbers cut
// off, brace and rest-of-line comments, escape lines, variations to any depth, glyphs ($n),
// evaluation signs and lone characters skipped. "*" is returned like the other result words.
// `clockSeconds` receives the last "[%clk h:mm:ss]" of the comments skipped before the word (or
// before the section end), in seconds; -1 when they held none.
SectionWord readSectionWord(InputFile& in, char* out, int32& clockSeconds);

// What a move section holds, counted without keeping its words.
struct SectionCount {
    int words = 0;          // words readSectionWord gives, the result word included
    int plies = 0;          // of them, those before the result word
    bool result = false;    // true when a result word ("1-0", "*", ...) ended the section
    bool endOfFile = false; // true when the end of the file came, after the result or before
};

// Reads a move section to its end as readSectionWord word by word and a result word's
// classification would (the white space after the result word is skipped); `out` (TEXT_SIZE
// bytes) is its scratch space and holds no whole word afterwards. For the start-up pass, which
// needs the counts only.
SectionCount countMoveSection(InputFile& in, char* out);

// "h:mm:ss" (hours and fractions of a second optional) in seconds; -1 when it is no time.
int32 parseClockText(const char* text, int length);
