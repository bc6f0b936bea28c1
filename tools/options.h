#pragma once
// Option values of the command-line tools: whole numbers, decimals and sizes, range-checked.

#include <string>

// False for an empty or missing text, trailing characters, or a value outside lo..hi.
bool parseLong(const char* text, long lo, long hi, long& value);
bool parseDouble(const char* text, double lo, double hi, double& value);
// "WxH", each side 16..8192.
bool parseSize(const char* text, long& width, long& height);
