#pragma once
// The open-file dialog's filter text "Label|pattern|Label|pattern" as a list
// the toolkit can show.
#include <QList>
#include <QString>
#include <QStringList>

struct FileDialogFilter {
    QString label;
    QStringList patterns;         // "*.*" becomes "*": every file
    bool executablesOnly = false; // "*.exe": program files have no extension here
    bool operator==(const FileDialogFilter&) const = default;
};

QList<FileDialogFilter> parseFileDialogFilter(const QString& filterText);
