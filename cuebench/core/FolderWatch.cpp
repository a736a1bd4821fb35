#include "cuebench/core/FolderWatch.h"

#include "support/NativePath.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Entries coming, going, or written; the folder itself removed or moved.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY
                                    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

InotifyCalls systemInotifyCalls()
{
    return {[](int flags) { return ::inotify_init1(flags); },
            [](int fd, const char* path, std::uint32_t mask) { return ::inotify_add_watch(fd, path, mask); }};
}

FolderWatch::FolderWatch(QObject* parent, InotifyCalls calls) : QObject(parent), m_calls(std::move(calls))
{
    m_gather = new QTimer(this);
    m_gather->setSingleShot(true);
    m_gather->setInterval(kGatherMs);
    connect(m_gather, &QTimer::timeout, this, &FolderWatch::report);
    m_rewatch = new QTimer(this);
    m_rewatch->setInterval(kRewatchMs);
    connect(m_rewatch, &QTimer::timeout, this, &FolderWatch::rewatch);
}

FolderWatch::~FolderWatch()
{
    stop();
}

bool FolderWatch::watch(const QString& folder)
{
    stop();
    m_folder = folder;
    m_inotify = m_calls.init(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return watchWithoutInotify(); // out of inotify instances
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    if (addWatch())
        return true;
    if (errno == ENOSPC || errno == ENOMEM) {
        // Out of inotify watches.
        const QString watched = m_folder;
        stop();
        m_folder = watched;
        return watchWithoutInotify();
    }
    m_rewatch->start();
    return false;
}

bool FolderWatch::watchWithoutInotify()
{
    // Qt's watcher says only that something changed, and the whole folder
    // is read again; where it gets no inotify watch either, it polls.
    m_fallback = new QFileSystemWatcher(this);
    connect(m_fallback, &QFileSystemWatcher::directoryChanged, this, [this] {
        m_wholePending = true;
        if (!m_gather->isActive())
            m_gather->start();
    });
    return m_fallback->addPath(m_folder.isEmpty() ? QStringLiteral(".") : m_folder);
}

bool FolderWatch::addWatch()
{
    const QByteArray path = encodeNativePath(m_folder.isEmpty() ? QStringLiteral(".") : m_folder);
    m_watch = m_calls.addWatch(m_inotify, path.constData(), kWatchedEvents);
    return m_watch >= 0;
}

void FolderWatch::rewatch()
{
    if (m_inotify < 0 || m_watch >= 0 || !addWatch())
        return;
    // Back (made again, or moved back): listed as it is now.
    m_rewatch->stop();
    m_wholePending = true;
    report();
}

void FolderWatch::stop()
{
    m_gather->stop();
    m_rewatch->stop();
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
        // Watched again first, so that nothing changes unseen after the
        // listing; while nothing is at the folder's name, looked for.
        if (m_inotify >= 0 && m_watch < 0 && !addWatch())
            m_rewatch->start();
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
