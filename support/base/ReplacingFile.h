#pragma once
// A file written beside its target under a temporary name and renamed over
// the target when complete, so that no reader ever sees half a file and a
// failed write leaves the old file as it was. No sync to disk: the rename
// alone keeps readers from a half-written file.
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

class ReplacingFile {
public:
    // `mode`: the new file's permissions; by default those a newly created
    // file gets (0666 less the umask).
    explicit ReplacingFile(std::string target, std::optional<mode_t> mode = std::nullopt);
    ~ReplacingFile(); // an uncommitted temporary file is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool append(const void* data, std::size_t size);
    bool overwrite(std::size_t offset, const void* data, std::size_t size);
    // Closes the file and puts it in place of the target.
    bool commit();

    // The system error number of the first failure, 0 while all is well.
    int errorNumber() const { return m_error; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
};
