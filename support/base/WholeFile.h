#pragma once
// Whole-file reads for the plain-text formats (INI, .drum, patterns.lst),
// and the whole-file write of a file a user keeps (a .drum file).
#include "ReplacingFile.h"

#include <optional>
#include <string>
#include <string_view>

// Everything left to read from an open file, in `content`; false with the
// reason in `error` on a read error.
bool readAll(int fd, std::string& content, std::string& error);

// The whole file, or nothing with the reason in `error` ("it is a folder"
// for a folder).
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);

// Replaces the file with `content` through a ReplacingFile: atomic, through
// links unless `links` says otherwise, keeping the old file's permissions.
// False with the reason in `error` when it could not.
bool writeWholeFile(const std::string& path, std::string_view content, std::string& error,
                    ReplacingFile::Links links = ReplacingFile::Links::Follow);
