#pragma once
// Where the compiler lives: the folder lookup, path joining and the
// file-exists test that both tools and the compiler share.
#include "support/base/CompilerContract.h"
#include "support/ProgramCall.h"
#include "support/base/UserFolders.h"
#include "support/base/UserSettings.h"

#include <QString>

// The per-user settings file that names the compiler folder (UserSettings.h;
// the original Windows programs kept this value in the registry).
inline const QString kSettingsOrganisation =
    QString::fromLatin1(kSettingsOrganisationName.data(), qsizetype(kSettingsOrganisationName.size()));
inline const QString kCompilerFolderValue =
    QString::fromLatin1(usersettings::kCompilerFolderKey.data(), qsizetype(usersettings::kCompilerFolderKey.size()));
inline const QString kCompilerFileName = QString::fromLatin1(kCompilerProgramName);

struct CompilerPaths {
    QString gsCompilerFolder; // as found: with or without a trailing '/'
    QString gsIniFile;        // gfnAddBackslash(gsCompilerFolder) + "BEATSMITH.INI"
};

// The text value `valueName` of the per-user settings file of
// `organisation` (UserFolders::settingsFile), read by usersettings::generalText
// as the compiler reads it; "" when it is missing, empty or not a text.
QString gfnRegGetString(const QString& organisation, const QString& valueName);

// The folder ready for a name to be appended: joinPath (FileNames.h) with
// an empty name, so "/" is added unless the text is empty or ends in "/".
QString gfnAddBackslash(const QString& path);

// True when the path can be opened for reading, or exists but access is
// denied; false for folders, missing files and malformed paths.
bool gfnFileExists(const QString& path);

// The folder from the settings value, else for a tool run from an install
// tree the user's own folder (set up now; `setupError` says why it could
// not be), else `ownFolder`; and the INI path.
CompilerPaths locateCompilerFolder(const QString& ownFolder, QString* setupError = nullptr);

inline const QString kNotInitializedText = QStringLiteral(
    "You have to run the BEATSMITH.EXE file once to initialize before you can continue with this program.");
inline const QString kNotInitializedTitle = QStringLiteral("BEATSMITH.EXE has to be Initialized!");
// An installed tool could not set up the user's compiler folder (%1), for the reason %2.
inline const QString kSetupFailedText = QStringLiteral("Your compiler folder %1 could not be set up:\n%2");

// The .mid file the compiler writes for a .drum file: beside it, ".drum"
// (any case) replaced by ".mid" (siblingPath of FileNames.h).
QString compiledMidiFile(const QString& drumFile);

// The compiler's program file: the folder as stored, "/", "BEATSMITH.EXE".
QString compilerProgramPath(const QString& compilerFolder);

// The switches of a compiler run whose output is read back.
inline const QString kNoWaitSwitch = QStringLiteral("-nowait");
inline const QString kNoPlaySwitch = QStringLiteral("-noplay");

// The compiler started in its own folder on `drumFile` (one whole argument,
// absolute: a relative one is taken from the caller's current folder),
// after `switches`.
ProgramCall compilerProgramCall(const QString& compilerFolder, const QStringList& switches, const QString& drumFile);
