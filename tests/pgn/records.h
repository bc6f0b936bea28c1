#pragma once
// A game record holding the given tag texts, as readTags leaves them.

#include "pgn/library.h"

#include <cstring>
#include <initializer_list>

inline GameRecord recordOf(std::initializer_list<const char*> tags) {
    GameRecord record;
    int i = 0;
    for (const char* tag : tags) std::strncpy(record.tagTexts[i++], tag, MAX_WORD);
    return record;
}
