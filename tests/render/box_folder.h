/*
 * Supplies the tools' tests with a model folder on disk and a way to load the pictures they write.
 * Each box description passes through buildMs3d and lands as a binary file below the given folder,
 * and a decoded picture becomes a tightly packed RGB buffer that compares equal by size and
 * content. The data directory is created before the first model, because writing a model neither
 * creates directories nor reports a failed open.
 */
#pragma once
// A runnable folder for the command-line tools: box models in data/ (the scene of
// scene_support.h, with empty plungers and hands) and PNG pictures read back.

#include "render/model.h"
#include "tests/render/scene_support.h"

#include <png.h>

#include <cstdio>

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool operator==(const Png& o) const {
        return width == o.width && height == o.height && rgb == o.rgb;
    }
};

inline bool readPng(const std::string& path, Png& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Set after setjmp and read after a possible jump back, so it is volatile; a plain local's
    // value could be indeterminate then.
    volatile bool ok = false;
    // libpng reports an error by jumping back here with a non-zero value, which skips the
    // decoding, reaches the cleanup and returns false.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        out.width = static_cast<int>(png_get_image_width(png, info));
        out.height = static_cast<int>(png_get_image_height(png, info));
        // Only 8-bit RGB is accepted, which makes a row exactly width * 3 bytes, the stride used
        // below.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
            png_get_bit_depth(png, info) == 8) {
            out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
            for (int y = 0; y < out.height; ++y) {
                png_read_row(png, out.rgb.data() + static_cast<std::size_t>(y) * out.width * 3,
                             nullptr);
            }
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

inline void writeModel(const std::filesystem::path& dir, int index, const Ms3dDesc& desc) {
    const auto bytes = buildMs3d(desc);
    std::ofstream(dir / sceneModelFiles[index], std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline void writeBoxModels(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "data");
    for (const FlatColour& c : PIECE_COLOURS) {
        writeModel(dir, pieceModelIndex(c.letter),
                   flatBox(-2.5f, 0, -2.5f, 2.5f, PIECE_HEIGHT, 2.5f, c.colour));
    }
    writeModel(dir, BOARD_MODEL, flatBox(-60, -2, -60, 60, 0.1f, 60, BOARD_COLOUR));
    writeModel(dir, TABLE_MODEL, flatBox(-150, -12, -120, 150, -7.8f, 120, TABLE_COLOUR));
    writeModel(dir, CLOCK_MODEL, flatBox(74, -7.8f, -20, 95, 8, 20, CLOCK_COLOUR));
    for (int i : {PLUNGER_MODEL, SECOND_HAND_MODEL, MINUTE_HAND_MODEL}) {
        writeModel(dir, i, Ms3dDesc{});
    }
}
