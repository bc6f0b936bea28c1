/*
 * Flushes the line to standard error before the blocking box opens, so the text is out while the
 * box waits.
 */
#include "viewer/messages.h"

#include <SDL.h>

#include <cstdio>

void showMessage(const char* text, const char* caption, MessageIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    Uint32 flags = icon == MessageIcon::ERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr); // fails without a display: fine
}
