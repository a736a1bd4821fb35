/*
 * Checks the two answer readers for line commands. checkPastedLine cuts a pasted answer after its
 * first '=' (or keeps all of it when there is none) and sorts the result into loadable, too many
 * notes for the limit, or no notes. noteCountFromAnswer turns a typed count into a value from 1 to
 * the limit, or nothing. The cases pin the exact limits and the rounding.
 */
#include "gridcraft/core/LineCommands.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace LineCommands;

namespace {
// Joins `count` identical tokens with commas, so a case can sit exactly at the limit or one past
// it.
QString tokens(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("45");
    return list.join(QLatin1Char(','));
}

TEST(PastedLineCheck, CutsAfterTheFirstEqualsAndCountsPiecesAgainstTheLimit)
{
    struct Case {
        QString answer;
        qint16 maxNotes;
        PasteCheck check;
        QString text;
    };
    // The text keeps its case and spaces. An answer with nothing after '=' gives a null text, and
    // one of only blanks is NoNotes but keeps the blanks.
    const Case cases[] = {
        {QStringLiteral("RAW [new-rud]=48x,45,65"), 32, PasteCheck::Load, QStringLiteral("48x,45,65")},
        {QStringLiteral("48X,45"), 32, PasteCheck::Load, QStringLiteral("48X,45")},
        {QStringLiteral("a=b=48"), 32, PasteCheck::Load, QStringLiteral("b=48")},
        {tokens(32), 32, PasteCheck::Load, tokens(32)},
        {tokens(33), 32, PasteCheck::TooManyNotes, tokens(33)},
        {tokens(33), 64, PasteCheck::Load, tokens(33)},
        {tokens(64), 64, PasteCheck::Load, tokens(64)},
        {tokens(65), 64, PasteCheck::TooManyNotes, tokens(65)},
        {QStringLiteral("RAW [x]="), 32, PasteCheck::NoNotes, QString()},
        {QStringLiteral("RAW [x]=   "), 32, PasteCheck::NoNotes, QStringLiteral("   ")},
        {QStringLiteral(" \t "), 32, PasteCheck::NoNotes, QStringLiteral(" \t ")},
    };
    for (const Case& c : cases) {
        const PastedLine line = checkPastedLine(c.answer, c.maxNotes);
        EXPECT_EQ(line.check, c.check) << c.answer.toStdString();
        EXPECT_EQ(line.text, c.text) << c.answer.toStdString();
    }
}

TEST(NoteCountAnswer, ReadsTheLeadingNumberAndRoundsHalfToEven)
{
    struct Case {
        const char* answer;
        std::optional<qint16> count;
    };
    // clang-format off
    const Case cases[] = {
        {"12", 12}, {"12abc", 12}, {" 12", 12}, {"2.5", 2}, {"3.5", 4}, {"1", 1},
        {"48", 48}, {"47.5", 48}, {"48.4", std::nullopt}, {"0", std::nullopt}, {"0.9", std::nullopt},
        {"-3", std::nullopt}, {"abc", std::nullopt}, {"49", std::nullopt},
        {"1e400", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(noteCountFromAnswer(QString::fromLatin1(c.answer), 48), c.count) << c.answer;
}

} // namespace
