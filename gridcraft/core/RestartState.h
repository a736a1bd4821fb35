#pragma once
// What a builder hands to the one it starts when a new number of note
// columns takes a new start: the RAW line, the test header and the opened
// definition with its unsaved changes. It travels in a private file (mode
// 0600) in the user's runtime folder, named on the new program's command
// line; the new program reads it and removes it.
#include "ProgramCall.h"
#include "RawDefinitionFile.h"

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

// The folder for the file: $XDG_RUNTIME_DIR, else the temporary folder.
QString restartFolder();
// Writes the state into a new file of its own in `folder`; its path, or ""
// when it could not be written.
QString writeRestartFile(const RestartState& state, const QString& folder);
// The state in the file, which is then removed; nothing (and the file left
// alone) when the file holds no state.
std::optional<RestartState> takeRestartFile(const QString& path);

// The new builder: the program with the option and the file.
ProgramCall restartCall(const QString& program, const QString& stateFile);
