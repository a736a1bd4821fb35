#pragma once
// The drum file list follows its folder: files added, removed or changed by
// other programs show up without Refresh List. The system names the files
// that changed (inotify), so only those are read again, however many files
// the folder holds.
#include "cuebench/core/DrumFileList.h"

#include <QObject>
#include <QSet>

#include <cstdint>
#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

// What changed among the listed files of a folder.
struct DrumFileChanges {
    QList<DrumFile> present; // files new or changed, as they are now
    QList<QByteArray> gone;  // names no longer listed
    // `present` is the whole listing: every listed name not in it is gone.
    bool whole = false;
};

// The system's inotify calls, as the watch makes them; a test passes calls
// that fail as an exhausted system's do.
struct InotifyCalls {
    std::function<int(int flags)> init;
    std::function<int(int fd, const char* path, std::uint32_t mask)> addWatch;
};
InotifyCalls systemInotifyCalls();

class FolderWatch : public QObject {
    Q_OBJECT
public:
    // Changes that come within this time of the first go out together: a
    // program writing a file, or copying many, makes one report.
    static constexpr int kGatherMs = 30;

    // While the folder is not there (moved away, removed), how often the
    // watch looks for it to be back.
    static constexpr int kRewatchMs = 500;

    explicit FolderWatch(QObject* parent = nullptr, InotifyCalls calls = systemInotifyCalls());
    ~FolderWatch() override;

    // Watches `folder` (the current folder when "") instead of any other;
    // false when it is not there (it is watched from when it comes). Where
    // the system has no inotify instance or watch left, the folder is
    // looked at by Qt's watcher, which polls where it must.
    bool watch(const QString& folder);
    void stop();

Q_SIGNALS:
    // Where the system could not name what changed (too many changes at
    // once, or the folder itself removed or moved), the whole listing.
    void changed(const DrumFileChanges& changes);

private:
    void readEvents();
    void report();
    // The inotify watch on the folder; false with errno set when it cannot be had.
    bool addWatch();
    bool watchWithoutInotify();
    void rewatch();

    InotifyCalls m_calls;
    QString m_folder;
    int m_inotify = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Where inotify cannot be had: Qt's watcher, which names no files.
    QFileSystemWatcher* m_fallback = nullptr;
    QTimer* m_gather = nullptr;
    QTimer* m_rewatch = nullptr;
    QSet<QByteArray> m_pending;
    bool m_wholePending = false;
};
