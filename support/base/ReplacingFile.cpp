#include "ReplacingFile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

ReplacingFile::ReplacingFile(std::string target, std::optional<mode_t> mode)
    : m_target(std::move(target)), m_temporary(m_target + ".XXXXXX")
{
    m_fd = ::mkstemp(m_temporary.data());
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (!mode) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(m_fd, *mode) != 0)
        m_error = errno;
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporary.c_str());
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
    if (m_fd < 0)
        return false;
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    if (m_error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        m_error = errno;
    if (m_error != 0)
        ::unlink(m_temporary.c_str());
    return m_error == 0;
}
