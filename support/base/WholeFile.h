#pragma once
// Whole-file reads for the plain-text formats (INI, .drum, patterns.lst).
#include <optional>
#include <string>

// Everything left to read from an open file, in `content`; false with the
// reason in `error` on a read error.
bool readAll(int fd, std::string& content, std::string& error);

// The whole file, or nothing with the reason in `error` ("it is a folder"
// for a folder).
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);
