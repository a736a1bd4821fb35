#pragma once
// The drum file list follows its folder: files added, removed or changed by
// other programs show up without Refresh List. The system names the files
// that changed (inotify), so only those are read again, however many files
// the folder holds.
#include "DrumFileList.h"

#include <QObject>
#include <QSet>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

// What changed among the listed files of a folder.
struct DrumFileChanges {
    QList<DrumFile> present;  // files new or changed, as they are now
    QList<QByteArray> gone;   // names no longer listed
    // `present` is the whole listing: every listed name not in it is gone.
    bool whole = false;
};

class FolderWatch : public QObject {
    Q_OBJECT
public:
    // Changes that come within this time of the first go out together: a
    // program writing a file, or copying many, makes one report.
    static constexpr int kGatherMs = 30;

    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` (the current folder when "") instead of any other;
    // false when it cannot be watched (it is not there, say).
    bool watch(const QString& folder);
    void stop();

Q_SIGNALS:
    // Where the system could not name what changed (too many changes at
    // once, or the folder itself removed or moved), the whole listing.
    void changed(const DrumFileChanges& changes);

private:
    void readEvents();
    void report();
    bool addWatch();

    QString m_folder;
    int m_inotify = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Where inotify cannot be had: Qt's watcher, which names no files.
    QFileSystemWatcher* m_fallback = nullptr;
    QTimer* m_gather = nullptr;
    QSet<QByteArray> m_pending;
    bool m_wholePending = false;
};
