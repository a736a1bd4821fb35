#pragma once
// The builder's file commands: a RAW definition of a .drum file opened into
// the line, saved back into its file, or saved as a name in a file of the
// user's choice; and Save, Discard or Cancel for unsaved changes before the
// line is replaced or the window closes.
//
// Only the definition's notes change in a file; every other byte stays. A
// file that changed on disk since it was opened or saved, an existing name
// and a read-only file are written only when the user says so, and each
// write takes the file as it is after the question. Failures are shown and
// leave the file and the opened definition as they were.
#include "gridcraft/core/GridcraftGlobals.h"
#include "gridcraft/core/RawDefinitionFile.h"

#include <QObject>

#include <functional>
#include <optional>

class DocumentQuestions;

class RawDocument : public QObject {
    Q_OBJECT

public:
    // The line being edited, and loading a definition's notes into it as a
    // pasted line loads (false, after a box saying why, when refused).
    struct Line {
        std::function<QString()> text;
        std::function<bool(const QString& notes)> load;
    };

    // `globals` gives the settings file (for the folder the runner lists)
    // and the header of a new file.
    RawDocument(const GridcraftGlobals& globals, DocumentQuestions& questions, Line line, QObject* parent = nullptr);

    // The definition being edited, if any.
    const OpenedDefinition* opened() const { return m_opened ? &*m_opened : nullptr; }
    // An opened definition whose line differs from the one saved there.
    bool hasUnsavedChanges() const;
    // Where the file dialogs start: the opened file's folder, else the
    // folder the runner lists.
    QString startFolder() const;

    // Ctrl+O: settles unsaved changes, asks for a file and opens one of its
    // definitions. True when one was opened.
    bool openChosen();
    // Opens the definition of `path` named `name` (letter case ignored), or,
    // without a name, the one the user chooses from the file's list.
    bool open(const QString& path, const QString& name = QString());
    // Save into the opened definition; Save As without one.
    bool save();
    bool saveAs();
    // Save, Discard or Cancel for unsaved changes; false: cancelled (or the
    // save failed), and the line must stay.
    bool settleUnsavedChanges();
    // Takes over a definition handed over by another builder; one whose
    // file is no longer a .drum file is dropped after a warning.
    void adopt(const std::optional<OpenedDefinition>& opened);

signals:
    // The line went into a file; `another`: as another definition than the
    // one opened before (its undo starts here).
    void written(bool another);

private:
    // The bytes of the file a save goes into, nothing for a new one; false,
    // after a box, for a file that is there but cannot be read.
    bool readFileToSaveInto(const QString& path, const QString& title, std::optional<QByteArray>& current);
    // The name Save As writes under, asked until it is one the compiler reads; "" when cancelled.
    QString askName(const QString& path);
    bool write(const QString& path, const std::optional<QByteArray>& current, const std::string& name);

    const GridcraftGlobals& m_globals;
    DocumentQuestions& m_questions;
    Line m_line;
    std::optional<OpenedDefinition> m_opened;
};
