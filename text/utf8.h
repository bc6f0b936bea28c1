#pragma once
// Text as the font library takes it: UTF-8.

#include <string>

// `text` when it is valid UTF-8; otherwise read as Latin-1 (the other encoding game files are
// written in) and turned into UTF-8.
std::string asUtf8(const std::string& text);

// The first `count` characters of UTF-8 `text` (whole characters; all when it has fewer).
std::string firstCharacters(const std::string& text, std::size_t count);
// The number of characters of UTF-8 `text`.
std::size_t characterCount(const std::string& text);
