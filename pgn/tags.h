#pragma once
// The values of the loaded game's tags, by name.

#include "pgn/library.h"

#include <string>

// The value of the first of the game's tag texts named `name` (as in `White "Carlsen, M."`),
// without its quotes and with the escapes \" and \\ undone; empty when no tag text has that
// name. The bytes are those of the file.
std::string tagValue(const GameRecord& record, const std::string& name);
