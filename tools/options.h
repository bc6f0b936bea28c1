#pragma once
// Option values of the command-line tools: whole numbers, decimals and sizes, range-checked.

#include "playback/view.h"

#include <string>

// False for an empty or missing text, trailing characters, or a value outside lo..hi.
bool parseLong(const char* text, long lo, long hi, long& value);
bool parseDouble(const char* text, double lo, double hi, double& value);
// "WxH", each side 16..8192.
bool parseSize(const char* text, long& width, long& height);

// The camera and display options both tools take, with the viewer's start values.
struct ViewOptions {
    long shadow = 2, table = 1;               // --shadow 0..2, --table 0..1
    long tilt = 32, distance = 200, lift = 0; // --tilt degrees, --distance, --height
};
// Sets the view's distance, tilt, height, table and shadow style; leaves the spin alone.
void applyViewOptions(const ViewOptions& options, ViewState& view);
