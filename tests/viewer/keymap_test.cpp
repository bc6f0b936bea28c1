/*
 * Checks virtualKeyFor with a table that pairs an SDL key, given by scancode, key symbol and
 * modifiers, with the virtual key code it must give, or -1 where there is none. The expected codes
 * are plain numbers, so a changed key constant cannot hide a changed mapping.
 */
#include "viewer/keymap.h"

#include <gtest/gtest.h>

namespace {

// Scancode and symbol are separate because they can disagree: the first is the key's position, the
// second what the layout puts there.
struct MapCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    int expected;
};

class KeyMapping : public testing::TestWithParam<MapCase> {};

TEST_P(KeyMapping, GivesTheVirtualKeyCode) {
    const MapCase& c = GetParam();
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    EXPECT_EQ(virtualKeyFor(key), c.expected);
}

// Letters follow the layout: the key at the Z position that types y gives 89, the code of Y. Where
// the symbol is no Latin letter, as with 0x0435, the position decides and T gives 84. Lower-case
// symbols must become capitals, since 's' is 115, which is the code of F4. Keypad digits count
// from 96 and main digits from 48, so the two 5 keys would give 101 and 53.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMapping,
    testing::Values(
        MapCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 13},
        MapCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 13},
        MapCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 32},
        MapCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 27},
        MapCase{"KeypadPlus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, 107},
        MapCase{"KeypadMinus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, 109},
        MapCase{"MainPlusIsNotKeypadPlus", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, 187},
        MapCase{"MainMinusIsNotKeypadMinus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 189},
        MapCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 37},
        MapCase{"Up", SDL_SCANCODE_UP, SDLK_UP, 0, 38},
        MapCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 39},
        MapCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 40},
        MapCase{"LetterA", SDL_SCANCODE_A, SDLK_a, 0, 65},
        MapCase{"ShiftedLetterIsStillCapitalCode", SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, 83},
        MapCase{"LetterZ", SDL_SCANCODE_Z, SDLK_z, 0, 90},
        MapCase{"LetterOnOtherLayout", SDL_SCANCODE_Z, SDLK_y, 0, 89},
        MapCase{"NonLatinLayoutByPosition", SDL_SCANCODE_T, 0x0435, 0, 84},
        MapCase{"Digit0", SDL_SCANCODE_0, SDLK_0, 0, 48},
        MapCase{"Digit7", SDL_SCANCODE_7, SDLK_7, 0, 55},
        MapCase{"Keypad5", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 101},
        MapCase{"F1", SDL_SCANCODE_F1, SDLK_F1, 0, 112},
        MapCase{"F4", SDL_SCANCODE_F4, SDLK_F4, 0, 115},
        MapCase{"F5", SDL_SCANCODE_F5, SDLK_F5, 0, 116},
        MapCase{"F6", SDL_SCANCODE_F6, SDLK_F6, 0, 117},
        MapCase{"F10", SDL_SCANCODE_F10, SDLK_F10, 0, 121},
        MapCase{"F12", SDL_SCANCODE_F12, SDLK_F12, 0, 123},
        MapCase{"RightShift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0, 16},
        MapCase{"LeftAlt", SDL_SCANCODE_LALT, SDLK_LALT, 0, 18},
        MapCase{"MediaKeyHasNone", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, -1}),
    [](const testing::TestParamInfo<MapCase>& c) { return c.param.name; });

} // namespace
