#pragma once
// BEATSMITH.INI as bytes: the private-profile rules (names match without
// regard to ASCII case, blanks around keys and values trimmed, the first
// matching section and key win) and the locked, atomic single-key write.
// No Qt here, so the compiler can start light. The layers above it: IniFile.h.
#include <optional>
#include <string>
#include <string_view>

namespace initext {

// A returned value equal to this means the key, its section or the file is missing.
inline constexpr std::string_view kMissingKeySentinel = "#$%*&$#$%#";

// The value of a key (trimmed, uncut) or nothing when its section or the key is missing.
std::optional<std::string> lookup(std::string_view content, std::string_view section, std::string_view key);

// BEATSMITH.INI's lines end in CR LF; other INI files (Qt's) in LF.
inline constexpr std::string_view kIniLineEnd = "\r\n";

// The content with the key set: replaced in place, else added after the last
// line of its section, else a new section at the end; new lines end in
// `lineEnd`. Every other byte kept.
std::string withValue(std::string_view content, std::string_view section, std::string_view key, std::string_view value,
                      std::string_view lineEnd = kIniLineEnd);

// The value as a private-profile read gives it from these bytes: nothing
// when the section or key is missing or the value is the sentinel.
std::optional<std::string> storedValue(std::string_view content, std::string_view section, std::string_view key);

// The whole file; nothing when it cannot be read (missing, no regular file,
// larger than any settings file: WholeFile.h), with the reason in `error`.
std::optional<std::string> readFile(const std::string& path, std::string& error);
std::optional<std::string> readFile(const std::string& path);

// Writes one key under an exclusive advisory lock held across
// read-modify-write, replacing the file by rename so that no reader ever
// sees half a file and no concurrent writer's key is lost. Creates the file.
bool writeValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                std::string_view lineEnd = kIniLineEnd);

} // namespace initext
