#pragma once
// Keys by virtual-key code: the numbers the key table and `keyDown` are indexed by.

#include <SDL_keyboard.h>

inline constexpr int KEY_COUNT = 256; // entries of a key-down table; every code is below it

inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_SHIFT = 16;
inline constexpr int KEY_CONTROL = 17;
inline constexpr int KEY_ALT = 18;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int KEY_SPACE = 32;
inline constexpr int KEY_PAGE_UP = 33;
inline constexpr int KEY_PAGE_DOWN = 34;
inline constexpr int KEY_HOME = 36;
inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;
inline constexpr int KEY_A = 65;
inline constexpr int KEY_I = 73;
inline constexpr int KEY_P = 80;
inline constexpr int KEY_R = 82;
inline constexpr int KEY_S = 83;
inline constexpr int KEY_T = 84;
inline constexpr int KEY_Z = 90;
inline constexpr int KEY_NUMPAD_0 = 96;
inline constexpr int KEY_ADD = 107;      // numeric-keypad plus
inline constexpr int KEY_SUBTRACT = 109; // numeric-keypad minus
inline constexpr int KEY_F1 = 112;
inline constexpr int KEY_F4 = 115;
inline constexpr int KEY_F5 = 116;
inline constexpr int KEY_F6 = 117;
inline constexpr int KEY_F10 = 121;
inline constexpr int KEY_F11 = 122;       // window and full screen
inline constexpr int KEY_OEM_PLUS = 187;  // the main keyboard's "=" / "+" key
inline constexpr int KEY_OEM_MINUS = 189; // the main keyboard's "-" key

// The virtual-key code of a key, or -1 for a key that has none. Letters give their capital
// codes whatever the Shift state; a layout whose letter keys give no Latin letter falls back to
// the key's position. The keypad is told apart from the main keyboard by position.
int virtualKeyFor(const SDL_Keysym& key);
