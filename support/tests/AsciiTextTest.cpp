// The byte-text helpers keep every byte they are not meant to touch: line
// ends and non-ASCII text (INI lines and .drum files are kept byte for byte).
#include "support/base/AsciiText.h"

#include <gtest/gtest.h>

TEST(AsciiText, TrimsSpacesAndTabsOnly)
{
    EXPECT_EQ(trimBlanks(" \t key = a b \t"), "key = a b");
    EXPECT_EQ(trimBlanks("value\r"), "value\r");
    EXPECT_EQ(trimBlanks("\nvalue"), "\nvalue");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks(""), "");
}

TEST(AsciiText, FoldsAsciiLettersOnly)
{
    EXPECT_EQ(upperAscii("Tempo[1]=ok"), "TEMPO[1]=OK");
    EXPECT_EQ(lowerAscii("Tempo[1]=OK"), "tempo[1]=ok");
    EXPECT_EQ(upperAscii("\xc3\xa9t\xe9"), "\xc3\xa9T\xe9") << "UTF-8 and Windows-1252 bytes stay";
    EXPECT_TRUE(equalsIgnoringAsciiCase("MIDI", "midi"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("midi", "midi "));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xc3\xa9", "\xc3\x89")) << "no folding outside ASCII";
    EXPECT_FALSE(equalsIgnoringAsciiCase("[", "{")) << "only letters fold";
}
