// BMP textures as the viewer decodes them: the header check, SDL's decoder and the conversion
// to packed RGB rows, bottom row first. Uncompressed 24-bit pictures are also checked pixel by
// pixel against the file's own bytes.
#include "fuzz/fuzzsupport.h"
#include "render/texture.h"

#include <cstring>
#include <vector>

namespace {

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// For a "BM" file with the 40-byte header, 24 bits, no compression: every decoded pixel is the
// stored pixel with blue and red swapped, rows in bottom-up order whatever the file's order.
void expectSamePixels(const std::vector<unsigned char>& file, const Bitmap& bitmap) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || le32(&file[14]) != 40) return;
    if ((file[28] | file[29] << 8) != 24 || le32(&file[30]) != 0) return;
    const std::size_t offset = le32(&file[10]);
    const auto storedHeight = static_cast<std::int32_t>(le32(&file[22]));
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4;
    for (int row = 0; row < bitmap.height; ++row) {
        const int stored = storedHeight < 0 ? bitmap.height - 1 - row : row;
        const std::size_t in = offset + static_cast<std::size_t>(stored) * stride;
        FUZZ_EXPECT(in + static_cast<std::size_t>(bitmap.width) * 3 <= file.size());
        for (int x = 0; x < bitmap.width; ++x) {
            const unsigned char* bgr = &file[in + 3 * static_cast<std::size_t>(x)];
            const unsigned char* rgb =
                &bitmap.pixels[(static_cast<std::size_t>(row) * bitmap.width + x) * 3];
            FUZZ_EXPECT(rgb[0] == bgr[2] && rgb[1] == bgr[1] && rgb[2] == bgr[0]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly `size` bytes, so ASan sees a read past the end of the file.
    std::vector<unsigned char> bytes(data, data + size);
    Bitmap bitmap;
    bitmap.width = -7; // a rejected file must leave the record as it was
    if (!decodeBmp(bytes.data(), bytes.size(), bitmap)) {
        FUZZ_EXPECT(bitmap.width == -7 && bitmap.height == 0 && bitmap.pixels.empty());
        return 0;
    }
    FUZZ_EXPECT(bitmap.width >= 1 && bitmap.width <= MAX_BITMAP_SIDE);
    FUZZ_EXPECT(bitmap.height >= 1 && bitmap.height <= MAX_BITMAP_SIDE);
    FUZZ_EXPECT(bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 3);
    expectSamePixels(bytes, bitmap);

    // The file path decodes the same picture.
    static MemoryFile file;
    if (writeMemoryFile(file, data, size)) {
        Bitmap fromFile;
        FUZZ_EXPECT(loadBitmap(file.path, fromFile));
        FUZZ_EXPECT(fromFile.width == bitmap.width && fromFile.height == bitmap.height &&
                    fromFile.pixels == bitmap.pixels);
    }
    return 0;
}
