/*
 * Fills the limit into the paste and note-count texts, and checks the answers from those boxes
 * before the window changes anything.
 */
#include "gridcraft/core/LineCommands.h"

#include "support/NumberText.h"

namespace LineCommands {

QString tooManyNotesText(qint16 maxNotes)
{
    return QStringLiteral("Too many notes in that string.\n\nThis can only handle %1 notes at a time").arg(maxNotes);
}

QString setNumberPrompt(qint16 maxNotes)
{
    return QStringLiteral("Enter a new total # of notes (max %1)").arg(maxNotes);
}

QString invalidNumberText(qint16 maxNotes)
{
    return QStringLiteral("Number of notes must be a whole number between 1 and %1").arg(maxNotes);
}

PastedLine checkPastedLine(const QString& answer, qint16 maxNotes)
{
    PastedLine result;
    const qsizetype equals = answer.indexOf(QLatin1Char('='));
    // Only the first "=" cuts: "RAW [x]=a,b" gives "a,b", and an answer without "=" is kept whole.
    result.text = equals < 0 ? answer : answer.mid(equals + 1);
    // Whatever blanks the loader trims, a text of blanks alone holds no note.
    if (result.text.trimmed().isEmpty())
        result.check = PasteCheck::NoNotes;
    else if (result.text.count(QLatin1Char(',')) + 1 > maxNotes)
        result.check = PasteCheck::TooManyNotes;
    return result;
}

std::optional<qint16> noteCountFromAnswer(const QString& answer, qint16 maxNotes)
{
    const double value = readNumber(answer);
    // The test is negated, so a NaN also counts as outside the range, since every comparison with
    // it is false.
    if (!(value >= 1.0 && value <= static_cast<double>(maxNotes)))
        return std::nullopt;
    // Half to even: 2.5 gives 2 and 3.5 gives 4.
    return toInt16HalfEven(value);
}

} // namespace LineCommands
