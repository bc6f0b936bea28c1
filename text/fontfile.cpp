/*
 * Builds the list of font folders from environment variables and looks a file name up in such a
 * list. fontFolders turns HOME, XDG_DATA_HOME and XDG_DATA_DIRS into paths without checking that
 * they exist. findFontFile takes folders in that order, and passes over those it cannot open
 * because its filesystem calls report through an error_code instead of throwing.
 */
#include "text/fontfile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A search of a whole folder tree stops after this many entries, so a huge or looping tree
// cannot hold the viewer up.
constexpr int MAX_ENTRIES = 50000;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::vector<std::string> fontFolders() {
    std::vector<std::string> folders;
    const std::string home = environment("HOME");
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (!dataHome.empty()) {
        folders.push_back(dataHome + "/fonts");
    } else if (!home.empty()) {
        folders.push_back(home + "/.local/share/fonts");
    }
    if (!home.empty()) folders.push_back(home + "/.fonts");
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dataDirs.size()) {
        // Without another colon, find gives npos and min turns it into the end of the string.
        // "/a::/b" gives "/a/fonts" and "/b/fonts": the empty entry at 3 is skipped, and start = 7
        // then ends the loop.
        const std::size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
        if (end > start) folders.push_back(dataDirs.substr(start, end - start) + "/fonts");
        start = end + 1;
    }
    return folders;
}

std::string findFontFile(const std::string& fileName, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const fs::path usual = fs::path(folder) / "truetype" / "dejavu" / fileName;
        if (isRegularFile(usual)) return usual.string();
    }
    // Runs after the first pass has failed for all folders, so a file in the usual place of a
    // later folder wins over one nested elsewhere in an earlier folder.
    for (const std::string& folder : folders) {
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            error);
        int entries = 0;
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (++entries > MAX_ENTRIES) break;
            if (it->path().filename() == fileName && isRegularFile(it->path())) {
                return it->path().string();
            }
        }
    }
    return "";
}
