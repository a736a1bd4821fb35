#pragma once
// The builder's side of a user's .drum file: the file read whole, its RAW
// definitions to choose from, the definition being edited with what the file
// held when it was opened or last saved, and the file's new bytes when the
// line goes back into it.
#include "support/base/RawDefinitions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

inline const QString kDrumFileFilter = QStringLiteral("Drum Files|*.drum|All Files|*");

// The file's bytes; nothing with the reason in `error`. `missing` tells
// whether there is no file of that name at all.
std::optional<QByteArray> readDrumFile(const QString& path, QString& error, bool* missing = nullptr);
// A file there that the user may not write, as editors judge it: no write
// permission for anyone, or none for this user (through a link, its target's).
bool isReadOnlyFile(const QString& path);
// Replaces the file atomically, keeping its permissions (a new one gets the
// usual ones). False with the reason in `error`.
bool writeDrumFile(const QString& path, const QByteArray& bytes, QString& error);

// A name as text, and the notes of a definition (decodeLegacyText: UTF-8 when they
// are, else Windows-1252), as the list and the caption show names.
QString rudimentNameText(const std::string& name);
QString definitionNotes(const QByteArray& file, const RawDefinition& definition);
// The first definition that `name` names, letter case ignored: by its bytes
// as the file writes them (a name from the command line keeps its bytes,
// NativePath.h), else by the text the list shows, so that a name the file
// writes in Windows-1252 is found by the same name typed.
const RawDefinition* findRawDefinitionNamed(const std::vector<RawDefinition>& definitions, const QString& name);
// The list to choose from: "groove  (16 notes, line 3)" for each definition.
QStringList definitionEntries(const std::vector<RawDefinition>& definitions);

// The definition being edited.
struct OpenedDefinition {
    QString path;
    std::string name;      // as the file writes it
    QByteArray fileDigest; // fileDigest() of the file as opened or last saved
    QString savedLine;     // the line the definition holds there
    bool operator==(const OpenedDefinition&) const = default;
};

// What tells a file's bytes from any other bytes: whether the file changed
// on disk needs no copy of it (a .drum file may hold many megabytes).
QByteArray fileDigest(const QByteArray& bytes);

// The file's bytes with `line` as the notes of the first definition named
// `name` (letter case ignored), or with a new definition line when it has
// none; a file that does not exist yet (nothing) is made of `header`, the
// definition and its play line.
QByteArray bytesWithDefinition(const std::optional<QByteArray>& file, const std::string& name, const QString& line,
                               const QString& header);

// Why a name is refused, for the message box; "" for a good name.
QString rudimentNameProblemText(RudimentNameProblem problem);

// The window's caption: `caption`, followed while a definition is
// open by its name and file, with "*" while the line differs from the saved one.
QString editorCaption(const QString& caption, const OpenedDefinition* opened, const QString& line);
