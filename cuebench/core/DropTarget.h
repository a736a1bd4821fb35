#pragma once
// What a drop on the runner's window lists: a dropped folder, or the folder
// of a dropped .drum file with that file selected.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct DropTarget {
    QString folder;
    QByteArray fileName; // the file to select (its name's bytes); empty for a folder
    bool operator==(const DropTarget&) const = default;
};

// The first of the dropped URLs that is a local folder, or a file the list
// shows (DrumFileList.h), as the file system names it: the URL's bytes, not
// Qt's decoding, so a name that is not UTF-8 stays whole. Nothing when no
// URL is either.
std::optional<DropTarget> dropTarget(const QList<QUrl>& urls);
