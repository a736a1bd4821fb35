#pragma once
// The entries of the drum file list: one per .drum file of a folder, with
// the file's size and date, and the way back from an entry to its file.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

inline const QString kDrumDateFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");

// Name, tab, "<size> Bytes", tab, two blanks, the date.
QString drumFileEntry(const QString& fileName, qint64 size, const QDateTime& lastModified);

// One listed file: the entry as the list shows it, and the file's name as
// the file system holds it. A name need not be UTF-8 (a Latin-1 "\xe9"); the
// entry shows such bytes as U+FFFD, the native name keeps them.
struct DrumFile {
    QString entry;
    QByteArray nativeName;
    bool operator==(const DrumFile&) const = default;
};

// The file `nativeName` of `folder`; nothing when it is gone (or is no
// longer a plain file) by the time its size and date are read.
std::optional<DrumFile> drumFileIn(const QString& folder, const QByteArray& nativeName);

// Whether a name of a folder's listing is one the list shows: visible (no
// leading "."), ending in ".drum" in any case, and holding no tab (the
// entry's fields are separated by tabs).
bool isListedDrumFileName(const QByteArray& name);

// The visible plain files of `folder` whose names end in ".drum" in any
// case, in directory order, by isListedDrumFileName. A missing folder gives
// no files; an empty folder text means the current folder.
QList<DrumFile> listDrumFiles(const QString& folder);

// gfnAddBackslash(folder) + the file's name, as a path that names the file
// exactly (see NativePath.h).
QString drumFilePath(const QString& folder, const QByteArray& nativeName);
