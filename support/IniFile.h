#pragma once
// Private-profile access to BEATSMITH.INI with the Windows semantics the
// tools rely on, made safe for several writers at once.
//
// From a key to the file, top to bottom:
//   base/IniSettings.h  kIniSettings: every key with its section and
//                       first-run value (iniSetting("midiplayer")).
//   cuebench/core/RunnerSettings.h, clsIniItem.h: the runner's items, one
//                       per row; clsIniItem::Save writes through gfnINIputBasic.
//   this file           the tools' reads and writes in Qt text (gfnINIget...,
//                       gfnINIput...), converted to bytes here.
//   base/IniText.h      initext: the bytes, the lookup rules and the locked
//                       read-modify-write, replacing the file whole
//                       (base/ReplacingFile.h). The compiler uses this layer.
// Every write returns whether it worked, and the system's error number.
#include <QString>
#include <optional>
#include <string>

struct CompilerPaths;

// At most this many characters of a value come back.
inline constexpr int kIniValueMaxChars = 1023;

// Reads with a default: a missing key is written with `defaultText` and the
// default returned; a key present with an empty value gives "".
QString gfnINIgetBasic(const QString& section, const QString& key, const QString& defaultText, const QString& iniFile);
// Reads without a default: "" when missing; nothing is written.
QString gfnINIgetNoDefault(const QString& section, const QString& key, const QString& iniFile);
// The INI file read once, for callers that look up several keys.
class IniFileCopy {
public:
    explicit IniFileCopy(const QString& iniFile);
    // gfnINIgetNoDefault on the file as it was read.
    QString getNoDefault(const QString& section, const QString& key) const;
    // False when the file could not be read (then every key reads as missing).
    bool wasRead() const { return m_content.has_value(); }

private:
    std::optional<std::string> m_content;
};
// Writes one key: replaced in place, else added at the end of its section,
// else a new section at the end; creates the file. True on success; on a
// failure `errorNumber` (when given) gets the system's error number.
bool gfnINIputBasic(const QString& section, const QString& key, const QString& value, const QString& iniFile,
                    int* errorNumber = nullptr);
// gfnINIputBasic on the INI file of `paths`.
bool gfnINIput(const CompilerPaths& paths, const QString& section, const QString& key, const QString& value,
               int* errorNumber = nullptr);
