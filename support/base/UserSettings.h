#pragma once
// The per-user settings file that names the compiler folder (ExeIniLocn in
// [General]), read and written as QSettings reads and writes its INI files,
// so that a user or a script may also set it with QSettings. The compiler
// and the tools (gfnRegGetString) read it through this one reader.
#include <optional>
#include <string>
#include <string_view>

namespace usersettings {

inline constexpr std::string_view kGeneralSection = "General";
inline constexpr std::string_view kCompilerFolderKey = "ExeIniLocn";

// A text as QSettings stores it: backslash escapes for '\', '"' and control
// characters, double quotes around it when it holds ',' ';' '=' or starts
// or ends with a blank, and a leading '@' doubled.
std::string storedText(std::string_view text);

// The text QSettings reads from a stored value; nothing when it reads
// something else: a list (an unquoted ','), a byte array or another typed
// "@...(...)" value.
std::optional<std::string> textOf(std::string_view stored);

// The text of `key` in [General] of the settings file: "" when the file or
// the key is missing or the value is not a text.
std::string generalText(const std::string& settingsFile, std::string_view key);

// ExeIniLocn of the settings file (generalText).
std::string compilerFolder(const std::string& settingsFile);

// Sets ExeIniLocn, creating the file and its folder when needed and keeping
// every other line. False with the system error number in `errorNumber`.
bool setCompilerFolder(const std::string& settingsFile, const std::string& folder, int& errorNumber);

} // namespace usersettings
