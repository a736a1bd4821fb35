#pragma once
// The window-free part of the builder's setup dialog: the header as the
// edit box shows it and as the test file gets it, the maximum's choices and
// the restart question.
#include <QString>
#include <QStringList>

inline const QString kRestartText =
    QStringLiteral("This program has to be restarted when the Maximum number of notes is changed.\n\n"
                   "Are you sure you want to do this?");
inline const QString kRestartTitle = QStringLiteral("Confirm restart");
// A new maximum that cannot be stored: a restart would bring the old one back.
inline QString maxNotesNotSavedText(const QString& iniFile, const QString& reason, int maxNotes)
{
    return QStringLiteral("The maximum number of notes could not be saved in %1: %2\n\n"
                          "The program was not restarted and still shows %3 notes.")
        .arg(iniFile, reason)
        .arg(maxNotes);
}
// The fixed lines the test file ends with, the RAW line as a placeholder.
inline const QString kTestTailText = QStringLiteral("RAW [new-rud]={{what you've created}}\n[new-rud]\n");

// The header for a plain-text editor, whose line breaks are single line feeds.
QString headerForEditor(const QString& header);
// The edited header back with CR LF line breaks, as the test file's lines end.
QString headerFromEditor(const QString& edited);

// "32", "33", ... "64".
QStringList maxNotesChoices();
