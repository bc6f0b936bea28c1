#include "common/inputfile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Large enough that a scan of a big game file costs a handful of reads, not millions of calls.
constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;

constexpr std::array<bool, 256> WHITE_SPACE = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = isWhiteSpace(static_cast<unsigned char>(c));
    return table;
}();

// True when at least one unread byte is in the buffer afterwards.
bool fill(InputFile& in) {
    if (in.pos < in.end) return true;
    in.pos = 0;
    in.end = 0;
    if (in.handle == nullptr || !in.data) return false;
    in.end = std::fread(in.data.get(), 1, in.capacity, in.handle);
    return in.end > 0;
}

} // namespace

bool openInput(InputFile& in, const char* path) {
    if (in.handle != nullptr) std::fclose(in.handle);
    in.handle = nullptr;
    in.pos = 0;
    in.end = 0;
    std::FILE* handle = std::fopen(path, "rb");
    if (handle == nullptr) return false;
    // Our own buffer does the buffering; a second copy through stdio would only cost time.
    std::setvbuf(handle, nullptr, _IONBF, 0);
    if (!in.data) {
        in.data = std::make_unique_for_overwrite<unsigned char[]>(BUFFER_BYTES);
        in.capacity = BUFFER_BYTES;
    }
    in.handle = handle;
    return true;
}

void closeInput(InputFile& in) {
    if (in.handle != nullptr) std::fclose(in.handle);
    in.handle = nullptr;
    in.data.reset();
    in.capacity = 0;
    in.pos = 0;
    in.end = 0;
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
        const std::size_t take =
            lineFeed != nullptr ? static_cast<const unsigned char*>(lineFeed) - start + 1 : avail;
        std::memcpy(out + count, start, take);
        count += take;
        in.pos += take;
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

bool readWord(InputFile& in, char* out, int maxChars) {
    if (skipWhiteSpace(in)) return false;
    std::size_t count = 0;
    const std::size_t limit = maxChars > 0 ? static_cast<std::size_t>(maxChars) : 0;
    while (fill(in)) {
        const unsigned char* start = in.data.get() + in.pos;
        const unsigned char* stop = in.data.get() + in.end;
        const unsigned char* p = start;
        while (p < stop && !WHITE_SPACE[*p]) ++p;
        const std::size_t length = p - start;
        const std::size_t keep = std::min(length, limit - count);
        std::memcpy(out + count, start, keep);
        count += keep;
        in.pos += length;
        if (p < stop) break; // the white space after the word stays unread
    }
    out[count] = '\0';
    return true;
}
