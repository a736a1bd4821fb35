#include "FileDialogFilter.h"
#include "FileUtils.h"
#include "TestFiles.h"
#include "TextUtils.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TextUtils, QuotesOnlyTextWithBlanks)
{
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("/My Files/a.drum")), QStringLiteral("\"/My Files/a.drum\""));
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("/a.drum")), QStringLiteral("/a.drum"));
    EXPECT_EQ(gfnQuoteIfSpaced(QStringLiteral("\"a b\"")), QStringLiteral("\"\"a b\"\""));
}

TEST(TextUtils, BooleanWords)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {" yes ", true}, {"OuI", true}, {"true", true}, {"ON", true}, {"1", true}, {"-1", true},
        {"2", false},    {"", false},   {"no", false},  {"False", false}, {"\tyes", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfnTextToBoolean(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(gfnBooleanToText(true), QStringLiteral("True"));
    EXPECT_EQ(gfnBooleanToText(false), QStringLiteral("False"));
}

TEST(TextUtils, FixLineEnds)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\nx\r\n\n", "x\r\n\r\n"},
        {"abc\n", "abc\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"\n", ""},
        {"\n\n", "\r\n"},
        {"", ""},
        {"a\rb", "a\rb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfnFixLineEnds(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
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
    EXPECT_EQ(decodeLegacyText("a\xc2\xa6" "b"), QStringLiteral("a\u00a6b"));
    EXPECT_EQ(decodeLegacyText("a\xa6" "b\x80"), QStringLiteral("a\u00a6b\u20ac"));
}

TEST(FileUtils, AppendsLinesAndDeletesSilently)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.drum"));
    EXPECT_TRUE(gsbAppendToFile(QStringLiteral("a"), path));
    EXPECT_TRUE(gsbAppendToFile(QStringLiteral("b"), path));
    EXPECT_EQ(readBytes(path), QByteArray("a\r\nb\r\n"));

    gsbDeleteFile(path);
    EXPECT_FALSE(QFile::exists(path));
    gsbDeleteFile(path); // nothing to delete: nothing happens

    EXPECT_FALSE(gsbAppendToFile(QStringLiteral("a"), dir.filePath(QStringLiteral("missing/out.drum"))));
}

TEST(FileDialogFilter, ProgramFilesShowExecutablesAndStarDotStarShowsAll)
{
    const QList<FileDialogFilter> filters =
        parseFileDialogFilter(QStringLiteral("Program Files (*.exe)|*.exe|All Files (*.*)|*.*"));
    const QList<FileDialogFilter> expected = {
        {QStringLiteral("Program Files (*.exe)"), {QStringLiteral("*")}, true},
        {QStringLiteral("All Files (*.*)"), {QStringLiteral("*")}, false},
    };
    EXPECT_EQ(filters, expected);
    EXPECT_EQ(parseFileDialogFilter(QStringLiteral("Drums|*.drum;*.DRUM|")).size(), 1);
}
