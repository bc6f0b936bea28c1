/*
 * Finds a tag by scanning the loaded game's stored bracket texts in order, afresh at each call.
 */
#include "pgn/tags.h"

#include <cstring>

std::string tagValue(const GameRecord& record, const std::string& name) {
    for (const char* tag : record.tagTexts) {
        const std::size_t length = strnlen(tag, TEXT_SIZE);
        const std::string text(tag, length);
        if (text.compare(0, name.size(), name) != 0 || text.size() <= name.size()) continue;
        std::size_t i = name.size();
        // A blank must follow the name: looking up White passes over `WhiteElo "2800"`, because E
        // comes right after the matching prefix.
        if (text[i] != ' ' && text[i] != '\t') continue;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size() || text[i] != '"') return text.substr(i); // unquoted: as written
        std::string value;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            value += text[i];
        }
        return value;
    }
    return "";
}
