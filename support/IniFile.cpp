#include "IniFile.h"

#include "CompilerFolder.h"
#include "TextUtils.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One line of the file: [start, textEnd) is its text, [textEnd, end) its line end.
struct Line {
    qsizetype start = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
};

bool nextLine(const QByteArray& content, qsizetype& pos, Line& line)
{
    if (pos >= content.size())
        return false;
    line.start = pos;
    qsizetype newline = content.indexOf('\n', pos);
    if (newline < 0) {
        line.textEnd = line.end = content.size();
    } else {
        line.end = newline + 1;
        line.textEnd = newline > pos && content[newline - 1] == '\r' ? newline - 1 : newline;
    }
    pos = line.end;
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool sameName(QByteArrayView stored, const QString& wanted)
{
    return decodeLegacyText(stored.toByteArray()).compare(wanted, Qt::CaseInsensitive) == 0;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QByteArrayView name;  // section or key name, trimmed
    QByteArrayView value; // key value, trimmed
};

ParsedLine parse(const QByteArray& content, const Line& line)
{
    ParsedLine parsed;
    const QByteArrayView text =
        trimmed(QByteArrayView(content).sliced(line.start, line.textEnd - line.start));
    if (text.isEmpty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        const qsizetype close = text.indexOf(']');
        parsed.kind = LineKind::Section;
        parsed.name = trimmed(close < 0 ? text.sliced(1) : text.sliced(1, close - 1));
        return parsed;
    }
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = trimmed(text.first(equals));
    parsed.value = trimmed(text.sliced(equals + 1));
    return parsed;
}

// Where a key of a section stands in the content; the first matching
// section and the first matching key in it win.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    QByteArrayView value;
    Line lastLineOfSection; // the last non-blank line of the section
};

KeyPlace findKey(const QByteArray& content, const QString& section, const QString& key)
{
    KeyPlace place;
    bool inSection = false;
    qsizetype pos = 0;
    Line line;
    while (nextLine(content, pos, line)) {
        const ParsedLine parsed = parse(content, line);
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break; // only the first matching section counts
            inSection = sameName(parsed.name, section);
            if (inSection) {
                place.sectionFound = true;
                place.lastLineOfSection = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmed(QByteArrayView(content).sliced(line.start, line.textEnd - line.start)).isEmpty())
            place.lastLineOfSection = line;
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            place.keyFound = true;
            place.keyLine = line;
            place.value = parsed.value;
            break;
        }
    }
    return place;
}

// Holds an exclusive advisory lock on the INI file across a
// read-modify-write. The file is replaced by rename, so a writer that
// waited on the old file sees the path moved on and locks the new one.
class IniWriteLock {
public:
    ~IniWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool acquire(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        for (int attempt = 0; attempt < 1000; ++attempt) {
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd < 0)
                return false;
            while (::flock(m_fd, LOCK_EX) != 0) {
                if (errno != EINTR)
                    return false;
            }
            struct stat locked {};
            struct stat current {};
            if (::fstat(m_fd, &locked) == 0 && ::stat(native.constData(), &current) == 0
                && locked.st_dev == current.st_dev && locked.st_ino == current.st_ino)
                return true;
            ::close(m_fd);
            m_fd = -1;
        }
        return false;
    }

    bool readAll(QByteArray& content) const
    {
        content.clear();
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return false;
            if (count == 0)
                return true;
            content.append(buffer, count);
        }
    }

private:
    int m_fd = -1;
};

// The stored value as the platform call gave it: nothing when missing, the
// sentinel counting as missing, at most 1023 characters.
std::optional<QString> readValue(const QString& section, const QString& key, const QString& iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QString> value = iniLookup(file.readAll(), section, key);
    if (!value || *value == kMissingKeySentinel)
        return std::nullopt;
    value->truncate(kIniValueMaxChars);
    return value;
}

} // namespace

std::optional<QString> iniLookup(const QByteArray& content, const QString& section, const QString& key)
{
    const KeyPlace place = findKey(content, section, key);
    if (!place.keyFound)
        return std::nullopt;
    return decodeLegacyText(place.value.toByteArray());
}

QByteArray iniWithValue(const QByteArray& content, const QString& section, const QString& key,
                        const QString& value)
{
    const QByteArray keyLine = key.toUtf8() + '=' + value.toUtf8();
    const KeyPlace place = findKey(content, section, key);
    QByteArray result = content;
    if (place.keyFound) {
        result.replace(place.keyLine.start, place.keyLine.textEnd - place.keyLine.start, keyLine);
    } else if (place.sectionFound) {
        const Line& last = place.lastLineOfSection;
        const bool hasLineEnd = last.end > last.textEnd;
        result.insert(last.end, (hasLineEnd ? QByteArray() : QByteArray("\r\n")) + keyLine + "\r\n");
    } else {
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += "\r\n";
        result += '[' + section.toUtf8() + "]\r\n" + keyLine + "\r\n";
    }
    return result;
}

QString gfnINIgetBasic(const QString& section, const QString& key, const QString& defaultText,
                       const QString& iniFile)
{
    if (const std::optional<QString> value = readValue(section, key, iniFile))
        return *value;
    gfnINIputBasic(section, key, defaultText, iniFile);
    return defaultText;
}

QString gfnINIgetNoDefault(const QString& section, const QString& key, const QString& iniFile)
{
    return readValue(section, key, iniFile).value_or(QString());
}

bool gfnINIputBasic(const QString& section, const QString& key, const QString& value,
                    const QString& iniFile)
{
    IniWriteLock lock;
    QByteArray content;
    if (!lock.acquire(iniFile) || !lock.readAll(content))
        return false;
    QSaveFile file(iniFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(iniWithValue(content, section, key, value));
    return file.commit();
}

qint16 gfnINIput(const CompilerPaths& paths, const QString& section, const QString& key,
                 const QString& value)
{
    return gfnINIputBasic(section, key, value, paths.gsIniFile) ? -1 : 0;
}
