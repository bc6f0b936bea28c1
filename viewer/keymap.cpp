/*
 * Turns an SDL key into one virtual-key code by asking three lookups in turn: the keypad by
 * scancode, then the symbol the layout gives, then the letter or digit at that place on the
 * keyboard. Each answers -1 for a key it does not know, which hands the key to the next; a -1 from
 * the last goes to the caller. No state is kept, and the codes returned stay below KEY_COUNT, so
 * they can index the key tables.
 */
#include "viewer/keymap.h"

namespace {

// Works on scancodes, which Num Lock does not change, so keypad 7 gives 103 either way. Enter is
// the one keypad key that shares its code with the main keyboard.
int keypadKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_KP_ENTER:
        return KEY_ENTER;
    case SDL_SCANCODE_KP_0:
        return KEY_NUMPAD_0;
    case SDL_SCANCODE_KP_1:
        return KEY_NUMPAD_0 + 1;
    case SDL_SCANCODE_KP_2:
        return KEY_NUMPAD_0 + 2;
    case SDL_SCANCODE_KP_3:
        return KEY_NUMPAD_0 + 3;
    case SDL_SCANCODE_KP_4:
        return KEY_NUMPAD_0 + 4;
    case SDL_SCANCODE_KP_5:
        return KEY_NUMPAD_0 + 5;
    case SDL_SCANCODE_KP_6:
        return KEY_NUMPAD_0 + 6;
    case SDL_SCANCODE_KP_7:
        return KEY_NUMPAD_0 + 7;
    case SDL_SCANCODE_KP_8:
        return KEY_NUMPAD_0 + 8;
    case SDL_SCANCODE_KP_9:
        return KEY_NUMPAD_0 + 9;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 106;
    case SDL_SCANCODE_KP_PLUS:
        return KEY_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return KEY_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
        return 110;
    case SDL_SCANCODE_KP_DIVIDE:
        return 111;
    default:
        return -1;
    }
}

int namedKey(SDL_Keycode sym) {
    // SDL names a letter key by its small letter, so SDLK_c gives 'A' + 2 = 67, the code of 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KEY_F1 + (sym - SDLK_F1);
    // SDL numbers F13 to F24 apart from F1 to F12, so they need a range of their own; F13 becomes
    // 112 + 12 = 124, right after F12 at 123.
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return KEY_F1 + 12 + (sym - SDLK_F13);
    switch (sym) {
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_RETURN2:
        return KEY_ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KEY_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return KEY_ALT;
    case SDLK_PAUSE:
        return 19;
    case SDLK_CAPSLOCK:
        return 20;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_PRINTSCREEN:
        return 44;
    case SDLK_INSERT:
        return 45;
    case SDLK_DELETE:
        return 46;
    case SDLK_LGUI:
        return 91;
    case SDLK_RGUI:
        return 92;
    case SDLK_APPLICATION:
        return 93;
    case SDLK_NUMLOCKCLEAR:
        return 144;
    case SDLK_SCROLLLOCK:
        return 145;
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_EQUALS:
    // Some layouts give "+" without Shift on this key; both symbols share one code. The keypad's
    // plus never gets here, as keypadKey has taken it.
    case SDLK_PLUS:
        return KEY_OEM_PLUS;
    case SDLK_COMMA:
        return 188;
    case SDLK_MINUS:
        return KEY_OEM_MINUS;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return 191;
    case SDLK_BACKQUOTE:
        return 192;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_QUOTE:
        return 222;
    default:
        return -1;
    }
}

// Letter and digit keys by their place on the keyboard, for layouts without Latin letters.
int keyByPosition(SDL_Scancode code) {
    // A key that types a Cyrillic letter where a US keyboard has A gives 'A', 65.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    // Scancodes run from 1 to 9 with 0 after them, unlike the character codes, so 0 is handled by
    // itself.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return '0';
    return -1;
}

} // namespace

int virtualKeyFor(const SDL_Keysym& key) {
    int code = keypadKey(key.scancode);
    // The symbol goes before the position so that the layout's own letters win: on a French
    // keyboard the key in the US Q place types "a" and gives 65, not 81.
    if (code < 0) code = namedKey(key.sym);
    if (code < 0) code = keyByPosition(key.scancode);
    return code;
}
