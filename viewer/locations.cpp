/*
 * Asks the file system where things are and turns a failed lookup into an ordinary result instead
 * of an exception, so a start with odd paths still goes on with names relative to the working
 * folder.
 */
#include "viewer/locations.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

bool isFolder(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// An empty `dir` is what a failed programFolder gives. equivalent compares the folders themselves,
// so a path through a symlink matches too.
bool isWorkingFolder(const std::string& dir) {
    std::error_code ignored;
    return dir.empty() || std::filesystem::equivalent(dir, ".", ignored);
}

} // namespace

std::string programFolder() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || !self.is_absolute()) return "";
    return self.parent_path().string();
}

std::string findDataRoot(const std::string& programDir, const char* shareFromProgram) {
    if (isWorkingFolder(programDir)) return "";
    if (isFolder(std::filesystem::path(programDir) / "data")) return programDir + "/";
    // "/opt/bin" with "../share/x" gives "/opt/bin/../share/x"; the ".." stays in the result.
    const std::string share = programDir + "/" + shareFromProgram;
    if (isFolder(std::filesystem::path(share) / "data")) return share + "/";
    return "";
}

std::string findConfigurator(const std::string& programDir) {
    if (isWorkingFolder(programDir)) return "./config";
    const std::string beside = programDir + "/config";
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return "./config";
}
