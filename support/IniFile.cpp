/*
 * Carries the tools' Qt text to the byte-level initext layer and back. Section and key names and
 * values go as UTF-8, and paths go through QFile::encodeName. Stored values come back through
 * decodeLegacyText and are cut to kIniValueMaxChars. Each single read loads the file again, while
 * IniFileCopy loads it once in its constructor and answers every later lookup from that copy.
 * Writes all go through gfnINIputBasic, which reports a failure with an error number.
 */
#include "support/IniFile.h"

#include <cerrno>

#include "support/CompilerFolder.h"
#include "support/TextUtils.h"

#include "support/base/IniText.h"

#include <QFile>

namespace {
std::string nameBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string pathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The stored value as the platform call gave it: nothing when missing, the
// sentinel counting as missing, at most 1023 characters.
std::optional<QString> valueFrom(const std::optional<std::string>& content, const QString& section, const QString& key)
{
    if (!content)
        return std::nullopt;
    const std::optional<std::string> bytes = initext::storedValue(*content, nameBytes(section), nameBytes(key));
    if (!bytes)
        return std::nullopt;
    QString value = decodeLegacyText(QByteArray::fromStdString(*bytes));
    // A value stored with 1500 characters comes back as its first 1023; the cut counts decoded
    // characters, not bytes.
    value.truncate(kIniValueMaxChars);
    return value;
}

std::optional<QString> readValue(const QString& section, const QString& key, const QString& iniFile)
{
    return valueFrom(initext::readFile(pathBytes(iniFile)), section, key);
}
} // namespace

// When the read fails, m_content stays empty, so every getNoDefault on this copy gives "".
IniFileCopy::IniFileCopy(const QString& iniFile) : m_content(initext::readFile(pathBytes(iniFile))) { }

QString IniFileCopy::getNoDefault(const QString& section, const QString& key) const
{
    return valueFrom(m_content, section, key).value_or(QString());
}

QString gfnINIgetBasic(const QString& section, const QString& key, const QString& defaultText, const QString& iniFile)
{
    if (const std::optional<QString> value = readValue(section, key, iniFile))
        return *value;
    // The default is written so the user finds the key in the file; the
    // caller gets the default whether or not that write worked.
    (void)gfnINIputBasic(section, key, defaultText, iniFile);
    return defaultText;
}

QString gfnINIgetNoDefault(const QString& section, const QString& key, const QString& iniFile)
{
    return readValue(section, key, iniFile).value_or(QString());
}

bool gfnINIputBasic(const QString& section, const QString& key, const QString& value, const QString& iniFile,
                    int* errorNumber)
{
    // errno is cleared first so that a failure which set no error number can be told apart and
    // reported as EIO instead.
    errno = 0;
    const bool written = initext::writeValue(pathBytes(iniFile), nameBytes(section), nameBytes(key), nameBytes(value));
    if (!written && errorNumber)
        *errorNumber = errno != 0 ? errno : EIO;
    return written;
}

bool gfnINIput(const CompilerPaths& paths, const QString& section, const QString& key, const QString& value,
               int* errorNumber)
{
    return gfnINIputBasic(section, key, value, paths.gsIniFile, errorNumber);
}
