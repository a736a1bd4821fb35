#include "support/testkit/TestFiles.h"
#include "support/TextUtils.h"

#include "support/base/BooleanWords.h"
#include "support/base/FileNames.h"
#include "support/base/LegacyText.h"

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileNames, SiblingPathReplacesTheDrumExtension)
{
    EXPECT_EQ(siblingPath("/a/b.drum", ".mid"), "/a/b.mid");
    EXPECT_EQ(siblingPath("B.DRUM", ".mid"), "B.mid");
    EXPECT_EQ(siblingPath("notes.txt", ".mid"), "notes.txt.mid");
    EXPECT_EQ(siblingPath(".drum", ".log"), ".log");
}

TEST(FileNames, JoinPathPutsOneSlashBetween)
{
    EXPECT_EQ(joinPath("/drums", "a.drum"), "/drums/a.drum");
    EXPECT_EQ(joinPath("/drums/", "a.drum"), "/drums/a.drum");
    EXPECT_EQ(joinPath("", "a.drum"), "a.drum");
    EXPECT_EQ(joinPath("/drums", ""), "/drums/");
}

TEST(TextUtils, QuotesOnlyTextWithBlanks)
{
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("/My Files/a.drum")), QStringLiteral("\"/My Files/a.drum\""));
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("/a.drum")), QStringLiteral("/a.drum"));
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("\"a b\"")), QStringLiteral("\"\"a b\"\""));
}

// One rule for the compiler (bytes) and the tools (QString): spaces around
// are trimmed, tabs are not; only ASCII letters change case.
TEST(TextUtils, BooleanWords)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {" yes ", true},       {"OuI", true},          {"true", true}, {"ON", true},    {"1", true},
        {"-1", true},          {"TRUE  ", true},       {"2", false},   {"", false},     {"no", false},
        {"False", false},      {"+1", false},          {"1.0", false}, {"y es", false}, {"\tyes", false},
        {"yes\t", false},      {"\xC2\xA0yes", false}, // a no-break space is no space
        {"ou\xC4\xB1", false}, {"ye\xC5\xBF", false},  // dotless i and long s only look like I and S in upper case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTrueWord(c.text), c.expected) << c.text;
        EXPECT_EQ(gfnTextToBoolean(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(gfnBooleanToText(true), QStringLiteral("True"));
    EXPECT_EQ(gfnBooleanToText(false), QStringLiteral("False"));
    EXPECT_TRUE(isTrueWord(booleanWord(true)));
    EXPECT_FALSE(isTrueWord(booleanWord(false)));
}

TEST(TextUtils, FixLineEnds)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\nx\r\n\n", "x\r\n\r\n"}, {"abc\n", "abc\r\n"}, {"a\r\nb", "a\r\nb"}, {"\n", ""}, {"\n\n", "\r\n"}, {"", ""},
        {"a\rb", "a\rb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineEndFixer().feed(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

TEST(TextUtils, FixLineEndsAcrossChunks)
{
    // A pair split between chunks stays one pair; only the stream's first LF is dropped.
    LineEndFixer fixer;
    QString out = fixer.feed(u"\nab\r");
    out += fixer.feed(u"\ncd");
    out += fixer.feed(u"\n");
    out += fixer.feed(u"\n");
    EXPECT_EQ(out, QStringLiteral("ab\r\ncd\r\n\r\n"));
}

TEST(TextUtils, DecodesUtf8ElseWindows1252)
{
    // clang-format off
    const struct {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"plain", "plain"},
        {"Caf\xC3\xA9 \xF0\x9F\xA5\x81", "Caf\xC3\xA9 \xF0\x9F\xA5\x81"},
        {"a\xC2\xA6" "b", "a\xC2\xA6" "b"},
        {"a\xA6" "b\x80", "a\xC2\xA6" "b\xE2\x82\xAC"},
        {"\x80\x81\x9F\xFF", "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF"}, // 0x81 is unassigned: kept as U+0081
        {"\xC0\xA9", "\xC3\x80\xC2\xA9"},                          // an overlong form is no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},        // nor is a surrogate
        {"\xEF\xBB\xBFRock", "Rock"},                                // a leading byte-order mark goes
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},              // only the first
        {"\xEF\xBB\xBF" "Caf\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF" "Caf\xC3\xA9"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(legacyTextToUtf8(c.bytes), c.utf8) << QByteArray(c.bytes).toHex().toStdString();
        EXPECT_EQ(decodeLegacyText(c.bytes).toUtf8(), QByteArray(c.utf8)) << QByteArray(c.bytes).toHex().toStdString();
    }
}

// Qt's own UTF-8 check and ICU's Windows-1252 table, as a second opinion on
// bytes that only look like UTF-8 (overlong, surrogate, beyond U+10FFFF, cut off).
TEST(TextUtils, DecodesAsQtsCodecsDo)
{
    const char* const cases[] = {
        "\xF4\x8F\xBF\xBF", "\xE0\x80\x80", "\xF5\x80\x80\x80",         "\xF4\x90\x80\x80", "\xF0\x80\x80\x80",
        "\xE2\x82",         "\xC2",         "\xDF\xBF\x8D\x8F\x90\x9D",
    };
    for (const QByteArray bytes : cases) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString expected = utf8.decode(bytes);
        if (utf8.hasError())
            expected = QStringDecoder("windows-1252").decode(bytes);
        EXPECT_EQ(decodeLegacyText(bytes), expected) << bytes.toHex().toStdString();
    }
}
