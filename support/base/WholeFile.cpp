/*
 * Opens only regular files, reads them whole up to a byte bound, and writes whole files through
 * ReplacingFile. readWholeFile runs openRegularFile, then readAll, then closes the descriptor.
 * readAll starts from the size fstat reports and grows the buffer as needed, so a file that grows
 * or reports no size still stops at the bound. writeWholeFile reports success only when both
 * append and commit succeed.
 */
#include "support/base/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string tooLargeText(std::size_t maxBytes)
{
    // 16 << 20 reads "16 MB", while 1000 reads "1000 bytes".
    if (maxBytes % (std::size_t{1} << 20) == 0)
        return "it is larger than " + std::to_string(maxBytes >> 20) + " MB";
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}
} // namespace

int openRegularFile(const std::string& path, int flags, std::string& error)
{
    // O_NONBLOCK: opening a pipe for reading would wait for a writer.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info { };
    int problem = 0;
    if (::fstat(fd, &info) != 0) {
        problem = errno;
        error = std::strerror(problem);
    } else if (S_ISDIR(info.st_mode)) {
        problem = EISDIR;
        error = "it is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        problem = EINVAL;
        error = "it is a pipe or a device, not a file";
    } else {
        // O_NONBLOCK is cleared once the file is known to be regular, so later reads block as
        // usual.
        const int status = ::fcntl(fd, F_GETFL);
        if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            problem = errno;
            error = std::strerror(problem);
        }
    }
    if (problem == 0)
        return fd;
    ::close(fd);
    // errno is set after close, so close cannot overwrite the reason.
    errno = problem;
    return -1;
}

bool readAll(int fd, std::string& content, std::string& error, std::size_t maxBytes)
{
    struct stat info { };
    // A failed fstat or a size of 0 (as some special files report) starts from an empty buffer,
    // and the loop grows it.
    const std::size_t size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    if (size > maxBytes) {
        error = tooLargeText(maxBytes);
        return false;
    }
    // Without the extra byte, an exact-size file would fill the buffer and force a pointless
    // resize before read returned 0.
    content.resize(size + 1); // one more byte finds the end at once
    std::size_t done = 0;
    while (true) {
        if (done == content.size()) {
            // A full buffer of maxBytes + 1 bytes means at least one byte past the bound. Example:
            // maxBytes 10 and size 0 grow the buffer to min(4096, 11) = 11, and reading 11 bytes
            // fails.
            if (done > maxBytes) {
                error = tooLargeText(maxBytes);
                content.clear();
                return false;
            }
            // A file that grew, or one without a size: one byte past the
            // bound shows that it is too long.
            content.resize(std::min(done * 2 + 4096, maxBytes + 1));
        }
        const ssize_t count = ::read(fd, content.data() + done, content.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = std::strerror(errno);
            content.clear();
            return false;
        }
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    // Cuts the spare bytes that no read filled.
    content.resize(done);
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error, std::size_t maxBytes)
{
    const int fd = openRegularFile(path, O_RDONLY, error);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    const bool ok = readAll(fd, content, error, maxBytes);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return content;
}

bool writeWholeFile(const std::string& path, std::string_view content, std::string& error, ReplacingFile::Links links)
{
    ReplacingFile file(path, links);
    if (file.append(content.data(), content.size()) && file.commit())
        return true;
    // A failure with no error number is reported as EIO.
    error = std::strerror(file.errorNumber() ? file.errorNumber() : EIO);
    return false;
}
