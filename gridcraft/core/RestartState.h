#pragma once
// What a builder hands to the one it starts when a new number of note
// columns takes a new start: the RAW line, the test header and the opened
// definition with its unsaved changes. It travels in a private file (mode
// 0600) in a folder of the user's own that only the user may enter, named on
// the new program's command line; the new program reads it and removes it.
// A file anywhere else is not taken: the command line is anyone's to write.
#include "support/ProgramCall.h"
#include "gridcraft/core/RawDefinitionFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The option that names the file: gridcraft --restore FILE.
inline const QString kRestoreOption = QStringLiteral("restore");

struct RestartState {
    QString rawLine;
    QString testHeader;
    std::optional<OpenedDefinition> opened;
    bool operator==(const RestartState&) const = default;
};

QByteArray restartStateBytes(const RestartState& state);
// Nothing for bytes that are not a state this program wrote.
std::optional<RestartState> restartStateFromBytes(const QByteArray& bytes);

// The largest state file taken: far more than a line and a header need.
inline constexpr qint64 kMaxRestartStateBytes = 1 << 20;

// The folder for the file: gridcraft-UID in $XDG_RUNTIME_DIR, else in the
// temporary folder.
QString restartFolder();
// Makes `folder` when it is not there; true when it is a folder (not a link)
// of this user's that no one else may enter.
bool makePrivateFolder(const QString& folder);
// Writes the state into a new file of its own in `folder`, which must be a
// private folder (made when missing); its path, or "" when it could not be
// written.
QString writeRestartFile(const RestartState& state, const QString& folder);
// The state in the file, which is then removed. Nothing, with the file left
// alone, unless the file is a plain file of at most kMaxRestartStateBytes in
// the private `folder`, and holds a state.
std::optional<RestartState> takeRestartFile(const QString& path, const QString& folder = restartFolder());
// A path a restored definition may be saved into: a regular file (or a link
// to one) whose name ends in ".drum" in any case.
bool isRegularDrumFile(const QString& path);

// The new builder: the program with the option and the file.
ProgramCall restartCall(const QString& program, const QString& stateFile);
