#pragma once
// A file written beside its target under a temporary name and renamed over
// the target when complete, so that no reader ever sees half a file and a
// failed write leaves the old file as it was. No sync to disk: the rename
// alone keeps readers from a half-written file.
//
// A target that is a symbolic link is written through it, as editors do:
// the end of its chain of links is replaced (and created when the chain
// dangles), so the link stays a link. That is right for a file the user
// named or linked (BEATSMITH.INI, a .drum file), never for a file the
// program names itself beside another one (the .mid, the .log): a link
// planted there would make the program overwrite whatever it leads to, so
// such files replace the link itself (Links::Replace). Only a file is ever
// replaced: a target that is a folder, a device or a pipe is an error.
//
// The temporary file is named "<target name>.tmp-" and six letters or
// digits, and is held under an exclusive flock while open. Before it makes
// its own, a ReplacingFile removes the temporary files of the same target
// that nobody holds: those of writers killed outright (SIGKILL, a crash).
// The lock is the proof that no writer is using them. A program that calls
// removeTemporaryFilesOnSignals() also loses its own on SIGTERM, SIGINT and
// SIGHUP.
#include "support/base/SignalCleanup.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

// The bytes the temporary name adds to the target's name (".tmp-" and six):
// a target's name may be this much shorter than the system's limit.
inline constexpr std::size_t kTemporaryNameExtraBytes = 11;

class ReplacingFile {
public:
    enum class Links {
        Follow,  // a link is written through: the file it leads to is replaced
        Replace, // a link is replaced by the new file; what it led to stays as it was
    };

    // The new file keeps the permissions of the file it replaces; a new
    // target, and one that replaces a link, gets those of any newly created
    // file (0666 less the umask).
    explicit ReplacingFile(std::string target, Links links = Links::Follow);
    ~ReplacingFile(); // an uncommitted temporary file is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool append(const void* data, std::size_t size);
    bool overwrite(std::size_t offset, const void* data, std::size_t size);
    // Closes the file and puts it in place of the target.
    bool commit();
    // Closes the file and gives it the target's name, only while nothing
    // has that name: a file, folder or link there (even one made after the
    // check a caller did) fails it with EEXIST and is left alone; a link is
    // not followed.
    bool commitNew();

    // The system error number of the first failure, 0 while all is well.
    int errorNumber() const { return m_error; }

private:
    bool createTemporary();
    bool finish(bool replace);

    std::string m_named;  // the target as named
    std::string m_target; // the end of its chain of links
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
    SignalRemoval m_removalOnSignal;
};
