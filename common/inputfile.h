#pragma once
// Buffered binary reading of the game file: lines, words and white-space skips straight from a
// large buffer, never a character at a time through stdio. Files are opened through
// openRegularFile (common/openfile.h): a FIFO or a device is refused at once, and bytes added
// after the open are never read, so a file that grows while read still comes to an end.

#include <cstdint>
#include <cstdio>
#include <memory>

struct InputFile {
    std::FILE* handle = nullptr;           // open file, or null
    std::unique_ptr<unsigned char[]> data; // read buffer, allocated by openInput
    std::size_t capacity = 0;              // bytes of `data`
    std::size_t pos = 0;                   // next unread byte in `data`
    std::size_t end = 0;                   // bytes valid in `data`
    std::uint64_t start = 0;               // file offset of data[0]; 0 after openInput
    std::size_t nextRead = 0; // bytes the next refill asks for; 0 (the default): the whole buffer
    std::uint64_t sizeAtOpen = 0; // bytes in the file at the open: no read goes past them
    // The file's byte before data[0] once a refill has passed over it, so that a reader can look
    // back across a refill (is this the start of a line?). Meaningful while start > 0.
    unsigned char before = '\n';
};

// What identifies one version of a file: a file rewritten, replaced, grown or cut changes it.
struct FileStamp {
    std::uint64_t size = 0;              // bytes; 0 for no file
    std::int64_t mtimeNs = 0;            // modification time, ns since the epoch; 0 for no file
    std::uint64_t device = 0, inode = 0; // which file on which file system; 0 for no file
    bool operator==(const FileStamp&) const = default;
};

// Opens for binary reading from the start, past a UTF-8 byte-order mark that begins the file,
// closing any file open before (its buffer is kept); false when the file cannot be opened or is
// not a regular file. Once a stop is requested (common/stoprequest.h) the file reads as ended.
bool openInput(InputFile& in, const char* path);
void closeInput(InputFile& in); // closes the file and frees the buffer
bool isOpen(const InputFile& in);

// Up to `maxChars` characters of the next line, its end included when it fits, into `out`
// (NUL-terminated, so `out` holds maxChars + 1 bytes). A line ends after a line feed, or after a
// carriage return that no line feed follows. A longer line is delivered in pieces.
// False when no character was left.
bool readLine(InputFile& in, char* out, int maxChars);

// Skips white space, then reads one word; characters past `maxChars` are read and dropped, and
// the white space after the word stays unread. False, with `out` untouched, when the end of the
// file came before any word character. `length`, when given, receives the characters stored.
bool readWord(InputFile& in, char* out, int maxChars, int* length = nullptr);

// Makes sure at least one unread byte is in the buffer (reading more when it ran out); false at
// the end of the file. For readers that look at the bytes themselves.
bool fillInput(InputFile& in);

// Makes sure at least `count` unread bytes (at most the buffer's size) are in the buffer, or all
// the file has left: the unread bytes and the one before them move to the front and more is
// read after them. For readers that look ahead; false when not even one byte is left.
bool fillInputAhead(InputFile& in, std::size_t count);

// The byte before the next unread one: data[pos - 1], or the one a refill passed over; a line
// feed at the start of the file.
unsigned char byteBefore(const InputFile& in);

// Skips white space; true when that reached the end of the file.
bool skipWhiteSpace(InputFile& in);

// Space, tab, line feed, carriage return, vertical tab, form feed.
constexpr bool isWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// File offset of the next unread byte.
std::uint64_t inputOffset(const InputFile& in);
// Moves to a file offset: inside the buffer without a read, elsewhere by a seek and a short
// first read (a game, not a megabyte). False when the file is not open or the seek fails.
bool seekInput(InputFile& in, std::uint64_t offset);
// The stamp of the open file, or of the file at `path` now. False when there is none.
bool stampInput(const InputFile& in, FileStamp& stamp);
bool stampPath(const char* path, FileStamp& stamp);
