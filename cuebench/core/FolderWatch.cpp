#include "FolderWatch.h"

#include "NativePath.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Entries coming, going, or written; the folder itself removed or moved.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
                                    | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent)
{
    m_gather = new QTimer(this);
    m_gather->setSingleShot(true);
    m_gather->setInterval(kGatherMs);
    connect(m_gather, &QTimer::timeout, this, &FolderWatch::report);
}

FolderWatch::~FolderWatch()
{
    stop();
}

bool FolderWatch::watch(const QString& folder)
{
    stop();
    m_folder = folder;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) {
        // Out of inotify instances: Qt's watcher says only that something
        // changed, and the whole folder is read again.
        m_fallback = new QFileSystemWatcher(this);
        connect(m_fallback, &QFileSystemWatcher::directoryChanged, this, [this] {
            m_wholePending = true;
            if (!m_gather->isActive())
                m_gather->start();
        });
        return m_fallback->addPath(folder.isEmpty() ? QStringLiteral(".") : folder);
    }
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    return addWatch();
}

bool FolderWatch::addWatch()
{
    const QByteArray path = encodeNativePath(m_folder.isEmpty() ? QStringLiteral(".") : m_folder);
    m_watch = ::inotify_add_watch(m_inotify, path.constData(), kWatchedEvents);
    return m_watch >= 0;
}

void FolderWatch::stop()
{
    m_gather->stop();
    m_pending.clear();
    m_wholePending = false;
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // it may be the sender being handled
        m_notifier = nullptr;
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
    m_inotify = -1;
    m_watch = -1;
    delete m_fallback;
    m_fallback = nullptr;
}

void FolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_wholePending = true; // events were lost
            } else if (event->wd != m_watch) {
                continue; // of a watch given up
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                // The folder's name no longer leads here: the list shows
                // what is at that name now, nothing when nothing is.
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_inotify, m_watch);
                m_watch = -1;
                m_wholePending = true;
            } else if (event->len > 0) {
                const QByteArray name(event->name);
                if (isListedDrumFileName(name))
                    m_pending.insert(name);
            }
        }
    }
    if ((m_wholePending || !m_pending.isEmpty()) && !m_gather->isActive())
        m_gather->start();
}

void FolderWatch::report()
{
    DrumFileChanges changes;
    if (m_wholePending) {
        // Watched again first, so that nothing changes unseen after the listing.
        if (m_inotify >= 0 && m_watch < 0)
            addWatch();
        changes.whole = true;
        changes.present = listDrumFiles(m_folder);
    } else {
        for (const QByteArray& name : std::as_const(m_pending)) {
            if (std::optional<DrumFile> file = drumFileIn(m_folder, name))
                changes.present << *file;
            else
                changes.gone << name;
        }
    }
    m_pending.clear();
    m_wholePending = false;
    Q_EMIT changed(changes);
}
