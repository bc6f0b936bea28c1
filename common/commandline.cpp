/*
 * Turns a program's argument vector into options, operands or an error message, using a table of
 * option specs that the caller supplies. Values are kept as text; the two number parsers convert
 * such text separately, checking its form and range before they write the result. A failed parse
 * leaves its message in the result, in a form the usage reporter can print.
 */
#include "common/commandline.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const OptionSpec* findSpec(const std::string& name, const OptionSpec* specs, int specCount) {
    for (int i = 0; i < specCount; ++i)
        if (name == specs[i].name) return &specs[i];
    return nullptr;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, const OptionSpec* specs, int specCount,
                      CommandLine& line) {
    // Drops what an earlier parse left. After a failure the options and operands read before the
    // bad argument remain.
    line = CommandLine{};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The size test sends "" and "-" to the operands; "-5" is looked up as an option unless
        // "--" came before.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool valueAttached = false;
        const std::size_t equals = arg.find('=');
        // Only the first '=' splits: "--game=a=b" gives the value "a=b". With a single dash,
        // "-platform=x" stays whole and is looked up under that name.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            valueAttached = true;
        }
        const OptionSpec* entry = findSpec(name, specs, specCount);
        if (entry == nullptr) {
            line.error = "unknown option '" + name + "'";
            return false;
        }
        if (!entry->takesValue && valueAttached) {
            line.error = "option '" + name + "' takes no value";
            return false;
        }
        if (entry->takesValue && !valueAttached) {
            if (i + 1 >= argc) {
                line.error = "option '" + name + "' needs a value";
                return false;
            }
            // Taken as it stands, even when it begins with a dash, so a "--" here is a value and
            // does not end the options.
            value = argv[++i];
        }
        // Holds a pointer into `specs`, so that table must outlive `line`.
        line.options.push_back(GivenOption{entry, value});
    }
    return true;
}

bool parseWholeNumber(const std::string& text, long long lo, long long hi, long long& value) {
    // strtoll would take leading blanks and a sign-less "+"; a number here is digits only.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // At most 18 digits stay below 10^18, which long long holds, so strtoll cannot overflow here.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

bool parseDecimal(const std::string& text, double lo, double hi, double& value) {
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    for (char c : text)
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false; // no exponents, no "inf"
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old error would reject a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The end check refuses "1.2.3", where strtod stops at ".3", and a lone ".", where it converts
    // nothing.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

const char* buildVersion() {
    return CHESS3D_VERSION;
}

int reportUsageError(const char* program, const std::string& error) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(),
                 program);
    return 2;
}
