/*
 * Checks that valid UTF-8 passes through unchanged, that a string with a malformed sequence is
 * converted from Latin-1 byte by byte, and that counting and cutting go by characters, not bytes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ValidTextStaysAsItIs) {
    for (const char* text :
         {"", "Morphy, Paul", "M\xC3\xBCller", "\xE2\x80\xA6", "\xF0\x9F\x98\x80 smile"}) {
        EXPECT_EQ(asUtf8(text), text);
    }
}

TEST(Utf8, AnythingElseIsReadAsLatin1) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A Latin-1 byte from 0x80 up becomes two bytes: FC turns into C3 BC.
    for (const Case c : {Case{"M\xFCller", "M\xC3\xBCller"},               // Latin-1 u umlaut
                         Case{"\xC3", "\xC3\x83"},                         // a cut sequence
                         Case{"\xC0\xAF", "\xC3\x80\xC2\xAF"},             // an overlong slash
                         Case{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"}, // a surrogate
                         Case{"Caf\xE9 \xA9", "Caf\xC3\xA9 \xC2\xA9"}}) {
        EXPECT_EQ(asUtf8(c.in), c.out) << c.in;
    }
}

TEST(Utf8, CharactersAreCountedAndCutWhole) {
    // Characters of one, two, three and one bytes: seven bytes, four characters. Asking for nine
    // gives the whole text.
    const std::string text = "a\xC3\xBC\xE2\x80\xA6z";
    EXPECT_EQ(characterCount(text), 4u);
    EXPECT_EQ(firstCharacters(text, 2), "a\xC3\xBC");
    EXPECT_EQ(firstCharacters(text, 3), "a\xC3\xBC\xE2\x80\xA6");
    EXPECT_EQ(firstCharacters(text, 9), text);
    EXPECT_EQ(firstCharacters(text, 0), "");
}

} // namespace
