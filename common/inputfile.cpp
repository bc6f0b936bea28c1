#include "common/inputfile.h"

#include "common/openfile.h"
#include "common/stoprequest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace {

// Large enough that a scan of a big game file costs a handful of reads, not millions of calls.
constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;
// The first read after a seek: most games are a few kilobytes; a longer one reads on as usual.
constexpr std::size_t SEEK_READ_BYTES = std::size_t{64} << 10;

constexpr std::array<bool, 256> WHITE_SPACE = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = isWhiteSpace(static_cast<unsigned char>(c));
    return table;
}();

// True when at least one unread byte is in the buffer afterwards.
bool fill(InputFile& in) {
    if (in.pos < in.end) return true;
    if (in.end > 0) in.before = in.data[in.end - 1];
    in.start += in.end;
    in.pos = 0;
    in.end = 0;
    if (in.handle == nullptr || !in.data || stopRequested()) return false;
    std::size_t want = in.nextRead > 0 ? std::min(in.nextRead, in.capacity) : in.capacity;
    in.nextRead = 0;
    // The read starts at in.start; nothing past the length seen at the open is read.
    if (in.start >= in.sizeAtOpen) return false;
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, in.sizeAtOpen - in.start));
    in.end = std::fread(in.data.get(), 1, want, in.handle);
    return in.end > 0;
}

} // namespace

bool openInput(InputFile& in, const char* path) {
    if (in.handle != nullptr) std::fclose(in.handle);
    in.handle = nullptr;
    in.pos = 0;
    in.end = 0;
    in.start = 0;
    in.nextRead = 0;
    in.sizeAtOpen = 0;
    OpenedFile opened;
    if (openRegularFile(path, opened) != OpenResult::OPENED) return false;
    std::FILE* handle = fdopen(opened.fd, "rb");
    if (handle == nullptr) {
        closeOpenedFile(opened);
        return false;
    }
    // Our own buffer does the buffering; a second copy through stdio would only cost time.
    std::setvbuf(handle, nullptr, _IONBF, 0);
    in.handle = handle; // before the buffer, so that closeInput closes it should that fail
    in.sizeAtOpen = opened.size;
    if (!in.data) {
        in.data = std::make_unique_for_overwrite<unsigned char[]>(BUFFER_BYTES);
        in.capacity = BUFFER_BYTES;
    }
    // Editors that save UTF-8 may put a byte-order mark first; it would hide the first tag. This
    // read is the one the first reader would make, so the buffer ends stay where they were.
    static constexpr unsigned char BYTE_ORDER_MARK[] = {0xEF, 0xBB, 0xBF};
    if (fill(in) && in.end >= sizeof BYTE_ORDER_MARK &&
        std::memcmp(in.data.get(), BYTE_ORDER_MARK, sizeof BYTE_ORDER_MARK) == 0)
        in.pos = sizeof BYTE_ORDER_MARK;
    return true;
}

void closeInput(InputFile& in) {
    if (in.handle != nullptr) std::fclose(in.handle);
    in.handle = nullptr;
    in.data.reset();
    in.capacity = 0;
    in.pos = 0;
    in.end = 0;
    in.start = 0;
    in.sizeAtOpen = 0;
}

bool fillInput(InputFile& in) {
    return fill(in);
}

bool fillInputAhead(InputFile& in, std::size_t count) {
    if (!fill(in)) return false;
    count = std::min(count, in.capacity - 1);
    while (in.end - in.pos < count) {
        // One byte of history stays, so that byteBefore needs no refill's memory.
        const std::size_t keep = in.pos > 0 ? in.pos - 1 : 0;
        if (keep > 0) {
            std::memmove(in.data.get(), in.data.get() + keep, in.end - keep);
            in.start += keep;
            in.pos -= keep;
            in.end -= keep;
        }
        if (in.handle == nullptr || in.end == in.capacity || stopRequested()) break;
        // No further than the size at the open, as every read.
        const std::uint64_t read = in.start + in.end;
        if (read >= in.sizeAtOpen) break;
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(in.capacity - in.end, in.sizeAtOpen - read));
        const std::size_t got = std::fread(in.data.get() + in.end, 1, want, in.handle);
        if (got == 0) break;
        in.end += got;
    }
    return true;
}

unsigned char byteBefore(const InputFile& in) {
    if (in.pos > 0) return in.data[in.pos - 1];
    return in.start == 0 ? '\n' : in.before;
}

bool isOpen(const InputFile& in) {
    return in.handle != nullptr;
}

bool readLine(InputFile& in, char* out, int maxChars) {
    std::size_t count = 0;
    const std::size_t limit = maxChars > 0 ? static_cast<std::size_t>(maxChars) : 0;
    while (count < limit && fill(in)) {
        const unsigned char* start = in.data.get() + in.pos;
        const std::size_t avail = std::min(in.end - in.pos, limit - count);
        const void* lineFeed = std::memchr(start, '\n', avail);
        const std::size_t beforeFeed =
            lineFeed != nullptr ? static_cast<const unsigned char*>(lineFeed) - start : avail;
        // A carriage return alone ends a line too (classic Mac files). Searched for only up to the
        // line feed, so a file without them costs one more pass over each line, no more.
        const void* carriageReturn = std::memchr(start, '\r', beforeFeed);
        const std::size_t take = carriageReturn != nullptr
                                     ? static_cast<const unsigned char*>(carriageReturn) - start + 1
                                     : (lineFeed != nullptr ? beforeFeed + 1 : avail);
        std::memcpy(out + count, start, take);
        count += take;
        in.pos += take;
        if (carriageReturn != nullptr) {
            // The line feed of a CRLF belongs to its line, even when it comes with the next read.
            if (count < limit && fill(in) && in.data[in.pos] == '\n') {
                out[count++] = '\n';
                ++in.pos;
            }
            break;
        }
        if (lineFeed != nullptr) break;
    }
    out[count] = '\0';
    return count > 0;
}

bool skipWhiteSpace(InputFile& in) {
    while (fill(in)) {
        const unsigned char* p = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        while (p < stop && WHITE_SPACE[*p]) ++p;
        in.pos = p - in.data.get();
        if (p < stop) return false;
    }
    return true;
}

namespace {

// Scans eight bytes at a time while the word fits both the buffer and `out`: every white-space
// byte is below 0x21, so only such bytes need the exact test. Returns with `p` on the first
// white space, or where the fast path can go no further.
void scanWordFast(const unsigned char*& p, const unsigned char* stop, char* out, std::size_t& count,
                  std::size_t limit, bool& ended) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
    while (stop - p >= 8 && limit - count >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        std::memcpy(out + count, p, 8); // the bytes past the word are cut off by the NUL later
        const std::uint64_t low = (bytes - ONES * 0x21) & ~bytes & HIGH;
        if (low == 0) {
            p += 8;
            count += 8;
            continue;
        }
        const int at = std::countr_zero(low) >> 3; // the lowest flagged byte is always exact
        p += at;
        count += at;
        if (WHITE_SPACE[*p]) {
            ended = true;
            return;
        }
        ++p; // a control byte that is no white space belongs to the word
        ++count;
    }
}

} // namespace

bool readWord(InputFile& in, char* out, int maxChars, int* length) {
    const std::size_t limit = maxChars > 0 ? static_cast<std::size_t>(maxChars) : 0;
    const unsigned char* p = in.data.get() + in.pos;
    const unsigned char* stop = in.data.get() + in.end;
    while (p < stop && WHITE_SPACE[*p]) ++p;
    if (p == stop) {
        in.pos = in.end;
        if (skipWhiteSpace(in)) return false;
        p = in.data.get() + in.pos;
        stop = in.data.get() + in.end;
    }
    std::size_t count = 0;
    for (;;) {
        bool ended = false;
        scanWordFast(p, stop, out, count, limit, ended);
        if (!ended) {
            while (p < stop && count < limit && !WHITE_SPACE[*p])
                out[count++] = static_cast<char>(*p++);
            while (p < stop && !WHITE_SPACE[*p]) ++p; // past the limit: read and dropped
        }
        in.pos = p - in.data.get();
        if (p < stop || !fill(in)) break; // the white space after the word stays unread
        p = in.data.get() + in.pos;
        stop = in.data.get() + in.end;
    }
    out[count] = '\0';
    if (length != nullptr) *length = static_cast<int>(count);
    return true;
}

std::uint64_t inputOffset(const InputFile& in) {
    return in.start + in.pos;
}

bool seekInput(InputFile& in, std::uint64_t offset) {
    if (in.handle == nullptr) return false;
    // Not to data[0] of a later buffer: the byte before it may not be known there.
    if (offset >= in.start && offset - in.start <= in.end && (offset > in.start || in.start == 0)) {
        in.pos = static_cast<std::size_t>(offset - in.start);
        return true;
    }
    // The byte before comes along, as when the offset was reached by reading: a reader may look
    // back at it (is this the start of a line?).
    const std::uint64_t from = offset > 0 ? offset - 1 : 0;
    in.pos = 0;
    in.end = 0;
    if (from > static_cast<std::uint64_t>(INT64_MAX) ||
        fseeko(in.handle, static_cast<off_t>(from), SEEK_SET) != 0)
        return false;
    in.start = from;
    in.nextRead = SEEK_READ_BYTES;
    if (from < offset && fill(in)) in.pos = 1;
    return true;
}

namespace {

FileStamp stampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.mtimeNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

} // namespace

bool stampInput(const InputFile& in, FileStamp& stamp) {
    struct stat info {};
    if (in.handle == nullptr || fstat(fileno(in.handle), &info) != 0) return false;
    stamp = stampOf(info);
    return true;
}

bool stampPath(const char* path, FileStamp& stamp) {
    struct stat info {};
    if (stat(path, &info) != 0) return false;
    stamp = stampOf(info);
    return true;
}
