// BMP decoding through SDL's decoder, after our own check of the header, and texture upload.

#include "render/texture.h"

#include "render/filebytes.h"
#include "render/model.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void putLe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// What the header promises, once it has been found sound.
struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0; // absolute
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint64_t paletteEnd = 0; // file offset just past the colour table (and bit masks)
};

// Checks the information header (at file offset FILE_HEADER_SIZE) of a `size`-byte file: a header
// size the decoder knows, a compression and bit depth that go together, sides in range, and a
// colour table that fits its bit depth and the file.
bool checkHeader(const unsigned char* file, std::size_t size, BmpLayout& layout) {
    if (size < FILE_HEADER_SIZE + 4) return false;
    const unsigned char* info = file + FILE_HEADER_SIZE;
    const std::uint32_t headerSize = le32(info);
    std::uint64_t entrySize = 4;
    std::uint64_t colours = 0;
    if (headerSize == CORE_HEADER_SIZE) {
        if (size < FILE_HEADER_SIZE + CORE_HEADER_SIZE) return false;
        layout.width = le16(info + 4);
        layout.height = le16(info + 6);
        layout.bits = le16(info + 10);
        layout.compression = BI_RGB;
        entrySize = 3;
        if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24) {
            return false;
        }
    } else if (headerSize == INFO_HEADER_SIZE) {
        if (size < FILE_HEADER_SIZE + INFO_HEADER_SIZE) return false;
        layout.width = static_cast<std::int32_t>(le32(info + 4));
        const std::int64_t height = static_cast<std::int32_t>(le32(info + 8));
        layout.bits = le16(info + 14);
        layout.compression = le32(info + 16);
        colours = le32(info + 32);
        // Compressed pictures are always stored bottom-up.
        if (height < 0 && layout.compression != BI_RGB && layout.compression != BI_BITFIELDS) {
            return false;
        }
        layout.height = height < 0 ? -height : height;
        switch (layout.compression) {
        case BI_RGB:
            if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 16 &&
                layout.bits != 24 && layout.bits != 32) {
                return false;
            }
            break;
        case BI_RLE8:
            if (layout.bits != 8) return false;
            break;
        case BI_RLE4:
            if (layout.bits != 4) return false;
            break;
        case BI_BITFIELDS:
            if (layout.bits != 16 && layout.bits != 32) return false;
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    if (layout.width < 1 || layout.width > MAX_BITMAP_SIDE || layout.height < 1 ||
        layout.height > MAX_BITMAP_SIDE) {
        return false;
    }
    if (layout.bits <= 8) {
        const std::uint64_t most = std::uint64_t{1} << layout.bits;
        if (colours == 0) colours = most;
        if (colours > most) return false;
    }
    const std::uint64_t masks = layout.compression == BI_BITFIELDS ? 12 : 0;
    layout.paletteEnd = FILE_HEADER_SIZE + headerSize + masks + colours * entrySize;
    // The decoder reads the colour table of paletted pictures only; the masks in any case.
    const std::uint64_t tableEnd =
        layout.bits <= 8 ? layout.paletteEnd : FILE_HEADER_SIZE + headerSize + masks;
    return tableEnd <= size;
}

bool pixelsInside(const BmpLayout& layout, std::uint64_t pixelOffset, std::size_t size) {
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        return pixelOffset + 2 <= size; // at least one escape
    }
    const std::uint64_t stride = (layout.width * layout.bits + 31) / 32 * 4;
    return pixelOffset + stride * static_cast<std::uint64_t>(layout.height) <= size;
}

// Copies a decoded surface into `bitmap` as packed RGB rows, bottom row first. Paletted
// surfaces are looked up here, so a pixel past the colour table fails instead of being read.
bool surfaceToBitmap(SDL_Surface* surface, Bitmap& bitmap) {
    const int width = surface->w;
    const int height = surface->h;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    const SDL_Palette* palette = surface->format->palette;
    if (palette != nullptr) {
        const int bits = surface->format->BitsPerPixel;
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
        const int mask = (1 << bits) - 1;
        for (int row = 0; row < height; ++row) {
            const auto* in = static_cast<const unsigned char*>(surface->pixels) +
                             static_cast<std::size_t>(height - 1 - row) * surface->pitch;
            unsigned char* out = pixels.data() + static_cast<std::size_t>(row) * width * 3;
            for (int x = 0; x < width; ++x) {
                const int bit = x * bits;
                const int index = (in[bit / 8] >> (8 - bits - bit % 8)) & mask;
                if (index >= palette->ncolors) return false;
                out[3 * x] = palette->colors[index].r;
                out[3 * x + 1] = palette->colors[index].g;
                out[3 * x + 2] = palette->colors[index].b;
            }
        }
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        if (rgb == nullptr) return false;
        for (int row = 0; row < height; ++row) {
            const auto* in = static_cast<const unsigned char*>(rgb->pixels) +
                             static_cast<std::size_t>(height - 1 - row) * rgb->pitch;
            std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width * 3, in,
                        static_cast<std::size_t>(width) * 3);
        }
        SDL_FreeSurface(rgb);
    }
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels = std::move(pixels);
    return true;
}

int nearestPowerOfTwo(int side, int most) {
    int p = 1;
    while (p < side && p < most) p *= 2;
    // Round down when the lower power is nearer.
    if (p > side && side - p / 2 < p - side) p /= 2;
    return p;
}

} // namespace

namespace {

bool decodeChecked(const unsigned char* data, std::size_t size, Bitmap& bitmap,
                   std::size_t maxPixelBytes) {
    std::vector<unsigned char> withHeader;
    const unsigned char* file = data;
    std::size_t fileSize = size;
    BmpLayout layout;
    std::uint64_t pixelOffset = 0;
    if (data[0] == 'B' && data[1] == 'M') {
        if (!checkHeader(file, fileSize, layout)) return false;
        pixelOffset = le32(data + 10);
    } else {
        // No file header: the information header comes first and the pixels follow the colour
        // table. SDL's decoder needs the file header, so one is put in front.
        const std::uint32_t headerSize = le32(data);
        if (headerSize != CORE_HEADER_SIZE && headerSize != INFO_HEADER_SIZE) return false;
        withHeader.assign(FILE_HEADER_SIZE, 0);
        withHeader.insert(withHeader.end(), data, data + size);
        file = withHeader.data();
        fileSize = withHeader.size();
        if (!checkHeader(file, fileSize, layout)) return false;
        pixelOffset = layout.paletteEnd;
        withHeader[0] = 'B';
        withHeader[1] = 'M';
        putLe32(&withHeader[2], static_cast<std::uint32_t>(fileSize));
        putLe32(&withHeader[10], static_cast<std::uint32_t>(pixelOffset));
    }
    if (!pixelsInside(layout, pixelOffset, fileSize)) return false;
    // A few hundred bytes of run-length codes may declare the largest picture; what it would
    // cost is known here, before anything is decoded.
    if (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) * 3 >
        maxPixelBytes) {
        return false;
    }

    // Bytes past the largest picture that fits the checks are never read.
    const int streamSize = static_cast<int>(std::min<std::size_t>(fileSize, INT32_MAX));
    SDL_RWops* stream = SDL_RWFromConstMem(file, streamSize);
    if (stream == nullptr) return false;
    // Freed also when the copy runs out of memory.
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(SDL_LoadBMP_RW(stream, 1),
                                                                       SDL_FreeSurface);
    if (surface == nullptr) return false;
    return surface->w == layout.width && surface->h == layout.height &&
           surfaceToBitmap(surface.get(), bitmap);
}

} // namespace

bool decodeBmp(const unsigned char* data, std::size_t size, Bitmap& bitmap,
               std::size_t maxPixelBytes) {
    if (data == nullptr || size < 4) return false;
    try {
        return decodeChecked(data, size, bitmap, maxPixelBytes);
    } catch (const std::bad_alloc&) {
        return false; // too big for the memory left: as a file that cannot be decoded
    }
}

bool loadBitmap(const char* path, Bitmap& bitmap, std::size_t maxPixelBytes) {
    FileBytes bytes;
    return readWholeFile(path, bytes) &&
           decodeBmp(bytes.data.get(), bytes.size, bitmap, maxPixelBytes);
}

std::uint32_t makeTexture(const Bitmap& bitmap) {
    if (bitmap.pixels.empty() || bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 3) {
        return 0;
    }
    // OpenGL 1.1 takes power-of-two sides only, and the rows here are not padded to 4 bytes.
    GLint maxSide = 64;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const int width = nearestPowerOfTwo(bitmap.width, maxSide);
    const int height = nearestPowerOfTwo(bitmap.height, maxSide);
    std::vector<unsigned char> scaled;
    if (width != bitmap.width || height != bitmap.height) {
        // Before any GL state changes, so that running out of memory leaves none changed.
        try {
            scaled.resize(static_cast<std::size_t>(width) * height * 3);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const unsigned char* pixels = bitmap.pixels.data();
    if (!scaled.empty()) {
        gluScaleImage(GL_RGB, bitmap.width, bitmap.height, GL_UNSIGNED_BYTE, pixels, width, height,
                      GL_UNSIGNED_BYTE, scaled.data());
        pixels = scaled.data();
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return id;
}

std::uint32_t loadTexture(const char* name, const std::string& root) {
    if (name == nullptr) return 0;
    const std::string path = root + "data/" + name;
    Bitmap bitmap;
    if (!loadBitmap(path.c_str(), bitmap) || bitmap.pixels.empty()) return 0;
    return makeTexture(bitmap);
}

std::uint32_t sharedTexture(TextureSet& textures, const char* name) {
    if (name == nullptr || name[0] == '\0') return 0;
    const auto known = textures.byName.find(name);
    if (known != textures.byName.end()) return known->second;
    const std::string path = textures.root + "data/" + name;
    const std::size_t left =
        textures.budgetBytes - std::min(textures.decodedBytes, textures.budgetBytes);
    Bitmap bitmap;
    std::uint32_t id = 0;
    if (loadBitmap(path.c_str(), bitmap, left) && !bitmap.pixels.empty()) {
        textures.decodedBytes += bitmap.pixels.size();
        id = makeTexture(bitmap);
    }
    textures.byName.emplace(name, id);
    return id;
}

void Model::reloadTextures(const std::string& root) {
    TextureSet textures;
    textures.root = root;
    reloadTextures(textures);
}

void Model::reloadTextures(TextureSet& textures) {
    std::vector<bool> used(static_cast<std::size_t>(materialCount > 0 ? materialCount : 0), false);
    for (std::int32_t i = 0; i < meshCount; ++i) {
        const std::int32_t m = meshes[i].materialIndex;
        if (m >= 0 && m < materialCount) used[static_cast<std::size_t>(m)] = true;
    }
    // A material that no mesh draws needs no texture: nothing is read or uploaded for it.
    for (std::int32_t i = 0; i < materialCount; ++i) {
        Material& m = materials[i];
        m.texture = used[static_cast<std::size_t>(i)] ? sharedTexture(textures, m.textureFile) : 0;
    }
}
