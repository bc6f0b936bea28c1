/*
 * Turns option text into range-checked numbers and copies view options into a ViewState; a number
 * that fails to parse leaves its output untouched.
 */
#include "tools/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

bool parseLong(const char* text, long lo, long hi, long& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    // strtol flags overflow through errno but never clears it, so a stale error would reject good
    // text.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool parseDouble(const char* text, double lo, double hi, double& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // strtod accepts "nan", which would pass both range comparisons, so isfinite has to catch it.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool parseSize(const char* text, long& width, long& height) {
    if (text == nullptr) return false;
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    const std::string w(text, x);
    // Width is stored before height is parsed: "640x9000" returns false with width already 640.
    return parseLong(w.c_str(), 16, 8192, width) && parseLong(x + 1, 16, 8192, height);
}

void applyViewOptions(const ViewOptions& o, ViewState& view) {
    view.distance = static_cast<int16>(o.distance);
    view.tilt = static_cast<int16>(o.tilt);
    view.height = static_cast<int16>(o.lift);
    view.showTable = static_cast<int16>(o.table);
    view.shadowMode = static_cast<int16>(o.shadow);
}
