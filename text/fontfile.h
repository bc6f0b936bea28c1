#pragma once
// Finding a font file by name in the usual font folders.

#include <string>
#include <vector>

// The folders fonts are installed in, most particular first: $XDG_DATA_HOME/fonts (or
// ~/.local/share/fonts), ~/.fonts, each of $XDG_DATA_DIRS with /fonts (or /usr/local/share/fonts
// and /usr/share/fonts).
std::vector<std::string> fontFolders();

// The path of the first regular file called `fileName` in `folders`, each looked at first in its
// truetype/dejavu folder (where Debian puts the DejaVu fonts) and then searched through; empty
// when there is none. Unreadable folders are passed over.
std::string findFontFile(const std::string& fileName, const std::vector<std::string>& folders);
