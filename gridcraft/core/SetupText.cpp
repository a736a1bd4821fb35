/*
 * Converts the setup header between CR LF text and an editor's single line feeds, and lists the
 * maximum-note choices as text.
 */
#include "gridcraft/core/SetupText.h"

#include "gridcraft/core/MaxNotesSetting.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

QString withLineFeeds(QString text)
{
    // CR LF goes first, so one pair becomes one line feed, not two; a lone CR left after that
    // becomes a line feed too.
    return text.replace(kCrLf, kLf).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
} // namespace

QString headerForEditor(const QString& header)
{
    return withLineFeeds(header);
}

QString headerFromEditor(const QString& edited)
{
    return withLineFeeds(edited).replace(kLf, kCrLf);
}

QStringList maxNotesChoices()
{
    QStringList choices;
    for (int n = kMinMaxNotes; n <= kMaxMaxNotes; ++n)
        choices << QString::number(n);
    return choices;
}
