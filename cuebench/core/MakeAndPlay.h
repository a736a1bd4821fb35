#pragma once
// What Make & Play and Just Play MID hand to the compiler and the player,
// and the texts they show.
#include "support/ProgramCall.h"

#include <QDateTime>
#include <QString>

inline const QString kNoFilesTitle = QStringLiteral("No Files");
inline const QString kNoFilesMakePlayText = QStringLiteral(
    "There's nothing in the list to \"Make & Play\".\n\n"
    "There should be a subdirectory called \"MyMidi\" within the Beatsmith folder where you stored this file.");
inline const QString kNoFilesPlayText = QStringLiteral(
    "There's nothing in the list to \"Play\".\n\n"
    "There should be a subdirectory called \"MyMidi\" within the Beatsmith folder where you stored this file.");
// Make & Play with files listed but none selected.
inline const QString kMakePlayTitle = QStringLiteral("Make & Play");
inline const QString kNothingSelectedMakePlayText =
    QStringLiteral("Select the .drum file to make and play in the list, then choose \"Make & Play\" again.");
// "cuebench --open FILE" on a file the list cannot show.
inline QString openRefusedText(const QString& file)
{
    return QStringLiteral("%1 cannot be opened: it is not a .drum file there (the list shows visible files whose "
                          "names end in \".drum\").")
        .arg(file);
}
inline const QString kMidMissingTitle = QStringLiteral(".MID File Missing");
inline const QString kMidMissingText = QStringLiteral("File Doesn't Exist. Do you want to create it now?");

inline const QString kStartupHint = QStringLiteral("Double-Click on a file above");
inline const QString kStopOfferText =
    QStringLiteral("The compiler has not ended after 60 seconds. To stop it, choose \"Stop Compiler\" in the "
                   "menu bar or press Esc.");
inline const QString kCompilerStoppedText = QStringLiteral("The compiler was stopped.");

// The compiler started on one .drum file, in its own folder, with the file
// as one whole argument (no shell reads it). A captured run adds
// "-nowait -noplay" before the file.
ProgramCall gfnCompileDrumFile(const QString& compilerFolder, const QString& file, bool capture);

// The .mid file the compiler writes for a .drum file (compiledMidiFile).
QString ConvertDrumFileNameToMID(const QString& OrigFile);

// The box text for a compiler that cannot be started: "CreateProcess
// failed. Error: N" with the system's error number (the first line users
// quote when they ask for help), then the program and the reason.
QString compilerStartFailureText(const ProgramCall& call, const StartResult& result);

// Twelve empty lines, then the hint centred in 80 columns.
QString startupHintText();

// The first line of the results box for a run: the file and the time.
QString runHeading(const QString& file, const QDateTime& when);
