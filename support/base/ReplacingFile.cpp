#include "support/base/ReplacingFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Marks our temporary files apart from a user's "song.mid.backup" or
// "BEATSMITH.INI.old123": only names with the mark are ever removed.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomLength = 6; // what mkstemp puts in place of XXXXXX
static_assert(kTemporaryMark.size() + kRandomLength == kTemporaryNameExtraBytes);
// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows `path` along its chain of symbolic links to the file a write
// lands on; a relative link counts from the folder it is in. A path that is
// no link, or where nothing is yet, is that file.
bool followLinks(std::string& path, int& error)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        if (length < 0)
            return true; // other errors show when the file is created
        if (static_cast<std::size_t>(length) == sizeof text) {
            error = ENAMETOOLONG;
            return false;
        }
        const std::string link(text, static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : folderOf(path) + link;
    }
    error = ELOOP;
    return false;
}

bool isTemporaryNameOf(std::string_view name, std::string_view targetName)
{
    if (name.size() != targetName.size() + kTemporaryMark.size() + kRandomLength || !name.starts_with(targetName)
        || name.substr(targetName.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (const char c : name.substr(name.size() - kRandomLength)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary files of `target` that no writer holds: their
// writer was killed outright. A live one is locked by its writer; a cleaner
// that takes the lock removes the name while it holds it, and a writer that
// locked a file that was removed meanwhile starts again (createTemporary).
void removeAbandonedTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string_view name = std::string_view(target).substr(folder.size());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !isTemporaryNameOf(entry->d_name, name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held { };
        struct stat named { };
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}
} // namespace

ReplacingFile::ReplacingFile(std::string target, Links links) : m_named(target), m_target(std::move(target))
{
    if (links == Links::Follow && !followLinks(m_target, m_error))
        return;
    mode_t mode = 0;
    struct stat existing { };
    // Replacing a link, the file it leads to is none of ours: its
    // permissions are not taken over either.
    const int found =
        links == Links::Follow ? ::stat(m_target.c_str(), &existing) : ::lstat(m_target.c_str(), &existing);
    if (found == 0 && !S_ISLNK(existing.st_mode)) {
        // Only a file is replaced: never a folder, nor a device or pipe a
        // link leads to (/dev/null must stay what it is).
        if (!S_ISREG(existing.st_mode)) {
            m_error = S_ISDIR(existing.st_mode) ? EISDIR : ENOTSUP;
            return;
        }
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    removeAbandonedTemporaries(m_target);
    if (createTemporary() && ::fchmod(m_fd, mode) != 0)
        m_error = errno;
}

bool ReplacingFile::createTemporary()
{
    // A cleaner may take the new file for abandoned between its creation
    // and the lock; it then removes it, and a new name is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const TerminationSignalsHeld held; // created and armed as one step
        m_temporary = m_target + std::string(kTemporaryMark) + "XXXXXX";
        m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return false;
        }
        int locked = 0;
        while ((locked = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) { }
        // Where the file system has no locks no cleaner gets one either, so
        // the file is safe without.
        struct stat info { };
        if (locked != 0 || ::fstat(m_fd, &info) != 0 || info.st_nlink > 0) {
            m_removalOnSignal.arm(m_temporary);
            return true;
        }
        ::close(m_fd);
        m_fd = -1;
    }
    m_error = EAGAIN;
    return false;
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0) {
        const TerminationSignalsHeld held;
        ::unlink(m_temporary.c_str());
        ::close(m_fd);
        m_removalOnSignal.disarm();
    }
}

bool ReplacingFile::append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (m_error == 0 && size > 0) {
        const ssize_t count = ::write(m_fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            m_error = count < 0 ? errno : EIO;
            break;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return m_error == 0;
}

bool ReplacingFile::overwrite(std::size_t offset, const void* data, std::size_t size)
{
    if (m_error == 0 && ::pwrite(m_fd, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        m_error = errno ? errno : EIO;
    return m_error == 0;
}

bool ReplacingFile::commit()
{
    return finish(true);
}

bool ReplacingFile::commitNew()
{
    return finish(false);
}

namespace {
// Gives the file `from` the name `to` only where `to` is free, in one step.
int renameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that kind of rename: a second name, made only
    // where the name is free, then the first one goes.
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    return 0;
}
} // namespace

bool ReplacingFile::finish(bool replace)
{
    if (m_fd < 0)
        return false;
    const TerminationSignalsHeld held;
    // The closing reports late write errors; the lock stays on a second
    // descriptor until the rename, so that no cleaner takes the closed file
    // for abandoned.
    const int lockHolder = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (lockHolder < 0 && m_error == 0)
        m_error = errno;
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    if (m_error == 0) {
        if (replace && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            m_error = errno;
        else if (!replace)
            m_error = renameNoReplace(m_temporary.c_str(), m_named.c_str());
    }
    if (m_error != 0)
        ::unlink(m_temporary.c_str());
    m_removalOnSignal.disarm();
    if (lockHolder >= 0)
        ::close(lockHolder);
    return m_error == 0;
}
