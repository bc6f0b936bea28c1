/*
 * Turns the arguments into ViewerOptions in two stages: parseCommandLine sorts them by the table
 * below, then the loop converts and range-checks the values. The first problem ends the work with
 * `error` set. Fields filled before it keep their new values, so `options` is meant for use only
 * after true.
 */
#include "viewer/options.h"

#include "common/commandline.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// The flag tells whether the option takes a value. A name added here also needs a branch in
// parseViewerOptions, or it would be accepted and ignored.
constexpr OptionSpec VIEWER_OPTIONS[] = {
    {"--help", false},   {"-h", false},    {"--version", false},
    {"--window", false}, {"--game", true}, {"--next-after", true},
};

// A day: long enough for any unattended showing, and far inside the 32-bit millisecond clock.
constexpr double MAX_NEXT_AFTER_SECONDS = 86400.0;

} // namespace

bool parseViewerOptions(int argc, const char* const* argv, ViewerOptions& options,
                        std::string& error) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, VIEWER_OPTIONS, static_cast<int>(std::size(VIEWER_OPTIONS)),
                          line)) {
        error = line.error;
        return false;
    }
    for (const GivenOption& given : line.options) {
        const std::string name = given.entry->name;
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--window") {
            options.windowed = true;
        } else if (name == "--game") {
            long long number = 0;
            // The upper bound keeps the cast to int32 below lossless.
            if (!parseWholeNumber(given.value, 1, INT32_MAX, number)) {
                error = "--game needs a game number from 1 to " + std::to_string(INT32_MAX) +
                        ", not '" + given.value + "'";
                return false;
            }
            options.firstGame = static_cast<int32>(number);
        } else if (name == "--next-after") {
            double seconds = 0;
            if (!parseDecimal(given.value, 0.0, MAX_NEXT_AFTER_SECONDS, seconds)) {
                error = "--next-after needs seconds from 0 to 86400, not '" + given.value + "'";
                return false;
            }
            // 2.5 becomes 2500, and 0 stays 0, which is not negative and so still differs from the
            // default of waiting for Enter.
            options.nextAfterMs = static_cast<int32>(std::lround(seconds * 1000.0));
        }
    }
    if (line.operands.size() > 1) {
        error = "only one game file may be given ('" + line.operands[0] + "', '" +
                line.operands[1] + "')";
        return false;
    }
    // Without an operand, gameFile keeps its default.
    if (line.operands.size() == 1) {
        if (line.operands[0].empty()) {
            error = "the game file name is empty";
            return false;
        }
        options.gameFile = line.operands[0];
    }
    return true;
}
