#include "pgn/gametext.h"

#include "chess/san.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int END_OF_FILE = -1;

// A tag's raw text is parsed from at most this many bytes; longer values are no FEN, variant or
// time control anyone writes.
constexpr int RAW_TAG_BYTES = 256;

// The bytes that end a word besides white space: the starts and ends of comments and variations,
// a tag's bracket and a glyph's dollar sign may follow a move without a blank.
constexpr std::array<bool, 256> WORD_END = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = isWhiteSpace(static_cast<unsigned char>(c));
    for (unsigned char c : {'{', '}', '(', ')', ';', '[', '$'}) table[c] = true;
    return table;
}();

int peek(InputFile& in) {
    if (in.pos < in.end || fillInput(in)) return in.data[in.pos];
    return END_OF_FILE;
}

// An escape line's '%' stands first on its line.
bool atLineStart(const InputFile& in) {
    const unsigned char before = byteBefore(in);
    return before == '\n' || before == '\r';
}

// A tag line is recognised by at most this many bytes after its '[': a tag name and blanks
// longer than that are no tag anyone writes.
constexpr std::size_t TAG_LOOKAHEAD = 256;

// At the start of a line, '[', a tag name and a blank before a quote: the next game's tags. The
// bytes looked at are brought into the buffer first, so that where a refill falls (the pass and
// a load that starts at a game's offset fill the buffer at different places) changes nothing.
bool atTagLine(InputFile& in) {
    if (in.data[in.pos] != '[' || !atLineStart(in)) return false;
    fillInputAhead(in, TAG_LOOKAHEAD + 1);
    const unsigned char* p = in.data.get() + in.pos + 1;
    const unsigned char* stop = in.data.get() + std::min(in.end, in.pos + 1 + TAG_LOOKAHEAD);
    const unsigned char* name = p;
    while (p < stop && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') ||
                        (*p >= '0' && *p <= '9') || *p == '_'))
        ++p;
    if (p == name) return false;
    while (p < stop && (*p == ' ' || *p == '\t')) ++p;
    return p < stop && *p == '"';
}

// Up to, not including, the next line break.
void skipRestOfLine(InputFile& in) {
    while (in.pos < in.end || fillInput(in)) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        while (p < stop && *p != '\n' && *p != '\r') ++p;
        in.pos = static_cast<std::size_t>(p - in.data.get());
        if (p < stop) return;
    }
}

// "%clk 0:03:00" (the text between a comment's '[' and ']') gives the clock in seconds.
void takeClockCommand(const char* text, int length, int32& clockSeconds) {
    if (length < 5 || std::memcmp(text, "%clk", 4) != 0 || !isWhiteSpace(text[4])) return;
    int at = 5;
    while (at < length && isWhiteSpace(static_cast<unsigned char>(text[at]))) ++at;
    int stop = at;
    while (stop < length && !isWhiteSpace(static_cast<unsigned char>(text[stop]))) ++stop;
    const int32 seconds = parseClockText(text + at, stop - at);
    if (seconds >= 0) clockSeconds = seconds;
}

// From the '{' past the matching '}', or to the end of the file. The commands in square brackets
// are looked at for a clock reading. A comment left open ends before a line that holds a tag, so
// that it cannot swallow the games after it.
void skipComment(InputFile& in, int32& clockSeconds) {
    ++in.pos;
    char command[32];
    int commandLength = -1; // -1: outside a bracketed command
    while (in.pos < in.end || fillInput(in)) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        while (p < stop) {
            if (commandLength < 0) {
                while (p < stop && *p != '}' && *p != '[') ++p;
                if (p == stop) break;
                if (*p == '}') {
                    in.pos = static_cast<std::size_t>(p + 1 - in.data.get());
                    return;
                }
                in.pos = static_cast<std::size_t>(p - in.data.get());
                if (atTagLine(in)) return;
                // The look-ahead may have moved the buffer's bytes.
                p = in.data.get() + in.pos + 1;
                stop = in.data.get() + in.end;
                commandLength = 0;
                continue;
            }
            const unsigned char c = *p;
            if (c == '}') {
                in.pos = static_cast<std::size_t>(p + 1 - in.data.get());
                return;
            }
            ++p;
            if (c == ']') {
                takeClockCommand(command, commandLength, clockSeconds);
                commandLength = -1;
            } else if (c == '[') {
                commandLength = 0;
            } else if (commandLength < static_cast<int>(sizeof command)) {
                command[commandLength++] = static_cast<char>(c);
            }
        }
        in.pos = static_cast<std::size_t>(p - in.data.get());
    }
}

// From the '(' past the matching ')', with comments and inner variations. A tag line ends the
// skip there, so a variation left open cannot swallow the games after it.
void skipVariation(InputFile& in) {
    int depth = 0;
    int32 ignored = -1; // clock readings of moves not played
    for (int c = peek(in); c != END_OF_FILE; c = peek(in)) {
        if (c == '{') {
            skipComment(in, ignored);
        } else if (c == ';') {
            skipRestOfLine(in);
        } else if (c == '[' && atTagLine(in)) {
            return;
        } else {
            ++in.pos;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) return;
        }
    }
}

constexpr std::array<bool, 256> WHITE_SPACE = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = isWhiteSpace(static_cast<unsigned char>(c));
    return table;
}();

// The bytes that may start what skipToText passes over besides white space.
constexpr std::array<bool, 256> SKIP_START = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'{', '}', '(', ')', ';', '%', '$'}) table[c] = true;
    return table;
}();

// Skips white space, comments, escape lines, variations, stray closing brackets and glyphs.
// The next byte, left unread, or END_OF_FILE.
int skipToText(InputFile& in, int32& clockSeconds) {
    for (;;) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        while (p < stop && WHITE_SPACE[*p]) ++p;
        in.pos = static_cast<std::size_t>(p - in.data.get());
        if (p == stop) {
            if (!fillInput(in)) return END_OF_FILE;
            continue;
        }
        const int c = *p;
        if (!SKIP_START[c]) return c; // most often: a move, a number or a tag
        if (c == '{') {
            skipComment(in, clockSeconds);
        } else if (c == ';' || (c == '%' && atLineStart(in))) {
            skipRestOfLine(in);
        } else if (c == '(') {
            skipVariation(in);
        } else if (c == ')' || c == '}') {
            ++in.pos;
        } else if (c == '$') {
            ++in.pos;
            for (int d = peek(in); d >= '0' && d <= '9'; d = peek(in)) ++in.pos;
        } else {
            return c;
        }
    }
}

// skipToText, with the common case inlined: between two moves or two tags there is mostly a
// blank or a line break, passed over here; only what skipToText is for (a comment, the buffer's
// end) calls it.
[[gnu::always_inline]] inline int nextText(InputFile& in, int32& clockSeconds) {
    const unsigned char* p = in.data.get() + in.pos;
    const unsigned char* stop = in.data.get() + in.end;
    while (p < stop && WHITE_SPACE[*p]) ++p;
    in.pos = static_cast<std::size_t>(p - in.data.get());
    return p < stop && !SKIP_START[*p] ? *p : skipToText(in, clockSeconds);
}

// Up to the next white space or word end; bytes past MAX_WORD are read and dropped.
int readRawWord(InputFile& in, char* out) {
    int length = 0;
    while (in.pos < in.end || fillInput(in)) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        // Up to the word's 99th byte copied, the rest only passed over.
        const std::size_t room = static_cast<std::size_t>(MAX_WORD - length);
        const unsigned char* copyStop =
            stop - p > static_cast<std::ptrdiff_t>(room) ? p + room : stop;
        char* o = out + length;
        while (p < copyStop && !WORD_END[*p]) *o++ = static_cast<char>(*p++);
        length = static_cast<int>(o - out);
        while (p < stop && !WORD_END[*p]) ++p;
        in.pos = static_cast<std::size_t>(p - in.data.get());
        if (p < stop) break;
    }
    out[length] = '\0';
    return length;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A move number ("12.", "12...") read in place, without copying it as a word: true when one was
// passed over. Digits not followed by a dot (a result word, castling with zeros), and a number
// cut by the end of the buffer, are left for the word reader.
bool skipMoveNumber(InputFile& in) {
    const unsigned char* p = in.data.get() + in.pos;
    const unsigned char* stop = in.data.get() + in.end;
    while (p < stop && isDigit(static_cast<char>(*p))) ++p;
    if (p == stop || *p != '.') return false;
    while (p < stop && *p == '.') ++p;
    if (p == stop) return false;
    in.pos = static_cast<std::size_t>(p - in.data.get());
    return true;
}

// Evaluation signs and quality marks written apart from the move ("+-", "=", "!?", "±"), and
// "e.p." or "ep" after an en-passant capture. The null move "--" is none of them.
bool isCommentary(const char* word, int length) {
    if (std::strcmp(word, "--") == 0) return false;
    if (std::strcmp(word, "e.p.") == 0 || std::strcmp(word, "ep") == 0) return true;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x80 && std::strchr("+-=/!?", c) == nullptr) return false;
    }
    return true;
}

// Cuts a leading move number ("12.", "12...") and any dots standing for one ("..."); a word of
// digits alone is a move number without its dot. The length of what is left.
int cutMoveNumber(char* word, int length) {
    int at = 0;
    while (at < length && isDigit(word[at])) ++at;
    if (at == length) return 0;
    if (word[at] != '.') {
        if (at > 0) return length; // a result word or castling written with zeros
    }
    while (at < length && word[at] == '.') ++at;
    if (at > 0) std::memmove(word, word + at, static_cast<std::size_t>(length - at + 1));
    return length - at;
}

bool isStandardVariant(const char* value) {
    static constexpr const char* STANDARD[] = {"", "standard", "chess", "normal", "from position"};
    for (const char* name : STANDARD) {
        const std::size_t n = std::strlen(name);
        if (std::strlen(value) != n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
            char c = value[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == name[i];
        }
        if (same) return true;
    }
    return false;
}

// "base" or "base+increment" in seconds; only the base is shown.
int32 parseTimeControl(const char* value) {
    int32 seconds = 0;
    int digits = 0;
    for (; isDigit(*value); ++value, ++digits) {
        if (seconds > 1000000) return -1;
        seconds = seconds * 10 + (*value - '0');
    }
    if (digits == 0 || (*value != '\0' && *value != '+')) return -1;
    return seconds;
}

// The tag's name and its quoted value with \" and \\ undone.
void takeTag(const char* raw, int length, GameTags& tags) {
    int at = 0;
    while (at < length && !isWhiteSpace(static_cast<unsigned char>(raw[at])) && raw[at] != '"')
        ++at;
    const int nameLength = at;
    const auto named = [&](const char* tag, int tagLength) {
        return nameLength == tagLength && std::memcmp(raw, tag, tagLength) == 0;
    };
    enum class Kind { Fen, Variant, TimeControl };
    Kind kind;
    if (named("FEN", 3))
        kind = Kind::Fen;
    else if (named("Variant", 7))
        kind = Kind::Variant;
    else if (named("TimeControl", 11))
        kind = Kind::TimeControl;
    else
        return; // the other tags' values say nothing about how to play
    while (at < length && isWhiteSpace(static_cast<unsigned char>(raw[at]))) ++at;
    if (at == length || raw[at] != '"') return;
    ++at;
    char value[TEXT_SIZE];
    int valueLength = 0;
    for (; at < length && raw[at] != '"'; ++at) {
        if (raw[at] == '\\' && at + 1 < length) ++at;
        if (valueLength < MAX_WORD) value[valueLength++] = raw[at];
    }
    value[valueLength] = '\0';
    switch (kind) {
    case Kind::Fen:
        std::memcpy(tags.fen, value, static_cast<std::size_t>(valueLength) + 1);
        break;
    case Kind::Variant:
        tags.standard = isStandardVariant(value);
        break;
    case Kind::TimeControl:
        tags.baseSeconds = parseTimeControl(value);
        break;
    }
}

// The bytes a tag's text is looked at for; the others are copied as they come.
constexpr std::array<bool, 256> TAG_SPECIAL = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {']', '"', '\\', '\n', '\r'}) table[c] = true;
    return table;
}();

// From after the '[' past the closing ']' (one inside the quoted value does not close), or to
// the end of the line, whose line break then belongs to the text.
int readRawTag(InputFile& in, char* raw) {
    int length = 0;
    bool quoted = false;
    bool escaped = false;
    const auto keep = [&](unsigned char c) {
        if (length < RAW_TAG_BYTES) raw[length++] = static_cast<char>(c);
    };
    while (in.pos < in.end || fillInput(in)) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        while (p < stop) {
            // A run of ordinary bytes is copied at once.
            const unsigned char* run = p;
            while (p < stop && !TAG_SPECIAL[*p]) ++p;
            if (p > run) {
                const std::size_t room = static_cast<std::size_t>(RAW_TAG_BYTES - length);
                const std::size_t n = std::min(static_cast<std::size_t>(p - run), room);
                std::memcpy(raw + length, run, n);
                length += static_cast<int>(n);
                escaped = false;
                if (p == stop) break;
            }
            const unsigned char c = *p++;
            if (c == ']' && !quoted) {
                in.pos = static_cast<std::size_t>(p - in.data.get());
                return length;
            }
            keep(c);
            if (c == '\n' || c == '\r') {
                in.pos = static_cast<std::size_t>(p - in.data.get());
                if (c == '\r' && peek(in) == '\n') {
                    ++in.pos;
                    keep('\n');
                }
                return length;
            }
            if (escaped) {
                escaped = false;
            } else if (quoted && c == '\\') {
                escaped = true;
            } else if (c == '"') {
                quoted = !quoted;
            }
        }
        in.pos = static_cast<std::size_t>(p - in.data.get());
    }
    return length;
}

} // namespace

int32 parseClockText(const char* text, int length) {
    int32 fields[3] = {0, 0, 0};
    int count = 0;
    int digits = 0;
    int at = 0;
    for (; at < length && text[at] != '.'; ++at) {
        if (text[at] == ':') {
            if (digits == 0 || ++count == 3) return -1;
            digits = 0;
        } else if (isDigit(text[at]) && digits < 6) {
            fields[count] = fields[count] * 10 + (text[at] - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (digits == 0) return -1;
    for (++at; at < length; ++at)
        if (!isDigit(text[at])) return -1;
    // h:mm:ss, m:ss or s: the last field is seconds.
    int32 seconds = 0;
    for (int i = 0; i <= count; ++i) seconds = seconds * 60 + fields[i];
    return seconds;
}

bool readTagSection(InputFile& in, GameTags& tags, char (*texts)[TEXT_SIZE]) {
    tags = GameTags{};
    if (texts != nullptr) std::memset(texts, 0, sizeof(char[TAG_TEXT_COUNT][TEXT_SIZE]));
    int32 ignored = -1;
    for (int count = 0;; ++count) {
        const int c = nextText(in, ignored);
        if (c == END_OF_FILE) return true;
        if (c != '[') return false;
        ++in.pos;
        char raw[RAW_TAG_BYTES];
        const int length = readRawTag(in, raw);
        takeTag(raw, length, tags);
        if (texts != nullptr && count < TAG_TEXT_COUNT) {
            const int kept = length < MAX_WORD ? length : MAX_WORD;
            std::memcpy(texts[count], raw, static_cast<std::size_t>(kept));
            texts[count][kept] = '\0';
        }
    }
}

namespace {

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

enum class LetterWord { NotJudged, Skipped, Word };

// A word that starts with a letter and ends within the buffer, judged where it lies: such a word
// is never a move number, a result or a sign, so only its length and "ep" or "e.p." matter. Its
// first byte goes to `out`, the rest is not copied. NotJudged, with nothing read, for the words
// that need the reader's closer look.
LetterWord passLetterWord(InputFile& in, char* out) {
    const unsigned char* start = in.data.get() + in.pos;
    const unsigned char* stop = in.data.get() + in.end;
    if (!isLetter(*start)) return LetterWord::NotJudged;
    const unsigned char* p = start + 1;
    while (p < stop && !WORD_END[*p]) ++p;
    if (p == stop) return LetterWord::NotJudged; // the word may go on past a refill
    const std::ptrdiff_t length = p - start;
    in.pos = static_cast<std::size_t>(p - in.data.get());
    out[0] = static_cast<char>(*start);
    out[1] = '\0';
    const bool commentary = *start == 'e' && ((length == 2 && start[1] == 'p') ||
                                              (length == 4 && std::memcmp(start, "e.p.", 4) == 0));
    return length < 2 || commentary ? LetterWord::Skipped : LetterWord::Word;
}

// The body of readSectionWord, also inlined in the loop of countMoveSection, which keeps no
// words (`keep` false: a word that starts with a letter is not copied whole).
template <bool keep>
[[gnu::always_inline]] inline SectionWord nextSectionWord(InputFile& in, char* out,
                                                          int32& clockSeconds) {
    clockSeconds = -1;
    for (;;) {
        const int c = nextText(in, clockSeconds);
        if (c == END_OF_FILE) return SectionWord::EndOfFile;
        if (c == '[') return SectionWord::SectionEnd;
        if (c >= '0' && c <= '9' && skipMoveNumber(in)) continue;
        if (!keep) {
            const LetterWord passed = passLetterWord(in, out);
            if (passed == LetterWord::Word) return SectionWord::Word;
            if (passed == LetterWord::Skipped) continue; // a lone letter, "ep" or "e.p."
        }
        int length = readRawWord(in, out);
        if (length == 0) {
            ++in.pos; // a lone ']'
            continue;
        }
        // Most words are moves and start with a letter; only the others need a closer look.
        const bool letter = (out[0] >= 'a' && out[0] <= 'z') || (out[0] >= 'A' && out[0] <= 'Z');
        if (!letter) length = cutMoveNumber(out, length);
        if (length == 1 && out[0] == '*') return SectionWord::Word;
        if (length < 2) continue;
        // Of the words that start with a letter only "ep" and "e.p." are commentary.
        if (letter ? out[0] == 'e' && ((length == 2 && out[1] == 'p') ||
                                       (length == 4 && std::memcmp(out, "e.p.", 4) == 0))
                   : isCommentary(out, length))
            continue;
        return SectionWord::Word;
    }
}

} // namespace

SectionWord readSectionWord(InputFile& in, char* out, int32& clockSeconds) {
    return nextSectionWord<true>(in, out, clockSeconds);
}

SectionCount countMoveSection(InputFile& in, char* out) {
    SectionCount count;
    int32 clockSeconds = -1;
    for (;;) {
        const SectionWord word = nextSectionWord<false>(in, out, clockSeconds);
        if (word != SectionWord::Word) {
            count.endOfFile = word == SectionWord::EndOfFile;
            return count;
        }
        ++count.words;
        const char first = out[0];
        if ((first == '1' || first == '0' || first == '*') && isResultText(out)) {
            count.result = true;
            count.endOfFile = skipWhiteSpace(in);
            return count;
        }
        ++count.plies;
    }
}
