#pragma once
// Whole-file reads for the plain-text formats (INI, .drum, patterns.lst),
// and the whole-file write of a file a user keeps (a .drum file).
//
// Only regular files are read: a pipe would block the reader for ever and a
// device such as /dev/zero never ends, so a name that leads to either (a
// link in a folder someone else made, say) is refused before anything is
// read. Every read is bounded by a size no real file of its kind reaches.
#include "support/base/ReplacingFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most of a .drum file that is read: a song of 100 MB of notes is
// still read whole.
inline constexpr std::size_t kMaxDrumFileBytes = std::size_t{256} << 20;
// The most of a settings file (BEATSMITH.INI, the per-user settings) and of
// patterns.lst: a few kilobytes in use, hand-edited ones included.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{16} << 20;

// Opens a regular file without blocking on a pipe or a device (which are
// refused, as a folder is where `flags` opens one), with `flags` (O_RDONLY,
// O_RDWR | O_CREAT, ...); the descriptor blocks as usual afterwards. -1 with
// the reason in `error` and `errno` set when it is no regular file or
// cannot be opened.
int openRegularFile(const std::string& path, int flags, std::string& error);

// Everything left to read from an open file, at most `maxBytes`, in
// `content`; false with the reason in `error` on a read error or a longer file.
bool readAll(int fd, std::string& content, std::string& error, std::size_t maxBytes);

// The whole file, or nothing with the reason in `error` ("it is a folder"
// for a folder, "it is a pipe or a device, not a file", "it is larger than
// 256 MB").
std::optional<std::string> readWholeFile(const std::string& path, std::string& error,
                                         std::size_t maxBytes = kMaxDrumFileBytes);

// Replaces the file with `content` through a ReplacingFile: atomic, through
// links unless `links` says otherwise, keeping the old file's permissions.
// False with the reason in `error` when it could not.
bool writeWholeFile(const std::string& path, std::string_view content, std::string& error,
                    ReplacingFile::Links links = ReplacingFile::Links::Follow);
