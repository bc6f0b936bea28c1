/*
 * Checks looking up one tag's value by name in a game record, over quoted, escaped, unquoted and
 * missing tags.
 */
#include "pgn/tags.h"

#include "tests/pgn/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TagValue, ByNameWithoutQuotesAndEscapes) {
    const GameRecord record =
        recordOf({"Event \"Rated \\\"blitz\\\" game\"", "Site \"C:\\\\x\"", "WhiteElo \"2800\"",
                  "White \"Carlsen, Magnus\"", "Black  \"Nepo\"", "Round 6", "Result \"1-0"});
    struct Case {
        const char* name;
        const char* value;
    };
    // Round has no quotes and Result no closing one, yet both yield their value; Whit, a mere
    // start of White and WhiteElo, finds nothing.
    for (const Case c :
         {Case{"Event", "Rated \"blitz\" game"}, Case{"Site", "C:\\x"},
          Case{"White", "Carlsen, Magnus"}, Case{"WhiteElo", "2800"}, Case{"Black", "Nepo"},
          Case{"Round", "6"}, Case{"Result", "1-0"}, Case{"Date", ""}, Case{"Whit", ""}}) {
        EXPECT_EQ(tagValue(record, c.name), c.value) << c.name;
    }
}

TEST(TagValue, AnEmptyRecordHasNoTags) {
    EXPECT_EQ(tagValue(GameRecord{}, "White"), "");
}

} // namespace
