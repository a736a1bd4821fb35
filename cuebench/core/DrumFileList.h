#pragma once
// The entries of the drum file list: one per .drum file of a folder, with
// the file's size and date, and the way back from an entry to its file.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

inline const QString kDrumDateFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");

// Name, tab, "<size> Bytes", tab, two blanks, the date.
QString drumFileEntry(const QString& fileName, qint64 size, const QDateTime& lastModified);

// The entry of `fileName` in `folder`; nothing when the file is gone (or
// is no longer a plain file) by the time its size and date are read.
std::optional<QString> drumFileEntryIn(const QString& folder, const QString& fileName);

// The entries of the visible plain files of `folder` whose names end in
// ".drum" in any case, in directory order. Names holding a tab are left out:
// the file name of an entry is the text before its first tab. A missing
// folder gives no entries; an empty folder text means the current folder.
QStringList listDrumFileEntries(const QString& folder);

// The file name an entry stands for: its text before the first tab.
QString entryFileName(const QString& entry);
