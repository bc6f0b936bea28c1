#pragma once
// The programs' command lines: options by name with their values, the operands, and the message
// for a command line that is wrong.

#include <string>
#include <vector>

struct OptionSpec {
    const char* name; // exactly as typed: "--game", "-platform"
    bool takesValue;  // the next argument is its value ("--name=VALUE" too for a "--" name)
};

struct GivenOption {
    const OptionSpec* entry = nullptr; // into the caller's table
    std::string value;                 // empty for an option that takes none
};

struct CommandLine {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands; // the arguments that are not options, in order
    std::string error;                 // what is wrong; empty after a successful parse
};

// Splits argv[1] to argv[argc - 1]. "--" ends the options; a lone "-" is an operand. False, with
// `error` set, on an option not in `specs`, a missing value, or a value given to an option
// that takes none.
bool parseCommandLine(int argc, const char* const* argv, const OptionSpec* specs, int specCount,
                      CommandLine& line);

// The whole text as a decimal number within [lo, hi]; false (value untouched) otherwise.
bool parseWholeNumber(const std::string& text, long long lo, long long hi, long long& value);
bool parseDecimal(const std::string& text, double lo, double hi, double& value);

// The version of this build, as the project declares it ("1.0.0").
const char* buildVersion();

// "<program>: <error>" and a pointer to --help on standard error; returns 2, the exit code of a
// command line that cannot be run.
int reportUsageError(const char* program, const std::string& error);
