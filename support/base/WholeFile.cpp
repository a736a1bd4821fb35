#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readAll(int fd, std::string& content, std::string& error)
{
    struct stat info {};
    const std::size_t size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    content.resize(size + 1); // one more byte finds the end at once
    std::size_t done = 0;
    while (true) {
        if (done == content.size())
            content.resize(done * 2 + 4096); // a file that grew, or one without a size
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
    content.resize(done);
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error = fd >= 0 && S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    std::string content;
    const bool ok = readAll(fd, content, error);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return content;
}

bool writeWholeFile(const std::string& path, std::string_view content, std::string& error,
                    ReplacingFile::Links links)
{
    ReplacingFile file(path, links);
    if (file.append(content.data(), content.size()) && file.commit())
        return true;
    error = std::strerror(file.errorNumber() ? file.errorNumber() : EIO);
    return false;
}
