/*
 * Reads and edits settings text line by line. nextLine splits the bytes into lines while keeping
 * each line end, parse sorts a line into section, key or other, and findKey walks the lines once
 * to find a key in the first matching section and that section's last non-blank line. lookup and
 * storedValue report the value found. withValue splices a key line into a copy of the bytes at
 * that place, so every other byte stays as it was. writeValue holds a WriteLock on the path while
 * it reads through the locked descriptor, builds the new content and replaces the file.
 */
#include "support/base/IniText.h"

#include "support/base/AsciiText.h"
#include "support/base/ReplacingFile.h"
#include "support/base/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace initext {
namespace {

// One line: [start, textEnd) is its text, [textEnd, end) its line end.
struct Line {
    std::size_t start = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;
};

// Moves pos past one line and fills `line`. It returns false once pos reaches the end, so empty
// content gives no lines, while a last line without a newline still counts. A CR is cut from the
// text only when it comes right before the LF: for "ab\r\n" at 0, textEnd is 2 and end is 4.
bool nextLine(std::string_view content, std::size_t& pos, Line& line)
{
    if (pos >= content.size())
        return false;
    line.start = pos;
    const std::size_t newline = content.find('\n', pos);
    if (newline == std::string_view::npos) {
        line.textEnd = line.end = content.size();
    } else {
        line.end = newline + 1;
        // The test newline > pos matters for a line that is only an LF, where newline - 1 would be
        // the last byte of the previous line.
        line.textEnd = newline > pos && content[newline - 1] == '\r' ? newline - 1 : newline;
    }
    pos = line.end;
    return true;
}

// Other covers blank lines, lines starting with ';', and text that has neither a leading '[' nor
// any '='.
enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

// Where the lines begin: after the byte-order mark that Windows editors put
// at the start of a UTF-8 file, which is no part of the first section's name.
std::size_t linesStart(std::string_view content)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

std::string_view textOf(std::string_view content, const Line& line)
{
    return content.substr(line.start, line.textEnd - line.start);
}

// A section line needs only its opening bracket: without ']' the rest of the line is the name, and
// any text after ']' is dropped. A key name is everything before the first '=', so a value may
// hold '=': "a = b=c" gives name "a" and value "b=c".
ParsedLine parse(std::string_view content, const Line& line)
{
    ParsedLine parsed;
    const std::string_view text = trimBlanks(textOf(content, line));
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(close == std::string_view::npos ? text.substr(1) : text.substr(1, close - 1));
        return parsed;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = trimBlanks(text.substr(0, equals));
    parsed.value = trimBlanks(text.substr(equals + 1));
    return parsed;
}

// value is a view into the content that findKey was given, so it is good only while that content
// lives.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    std::string_view value;
    Line lastLineOfSection; // its last non-blank line
};

KeyPlace findKey(std::string_view content, std::string_view section, std::string_view key)
{
    KeyPlace place;
    bool inSection = false;
    std::size_t pos = linesStart(content);
    Line line;
    while (nextLine(content, pos, line)) {
        const ParsedLine parsed = parse(content, line);
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break; // only the first matching section counts
            inSection = equalsIgnoringAsciiCase(parsed.name, section);
            if (inSection) {
                place.sectionFound = true;
                // This starts at the header itself, so a key added to a section with no lines goes
                // straight after the header.
                place.lastLineOfSection = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Comment lines count as section lines and only blank lines are skipped, so an added key
        // goes before the section's trailing blank lines.
        if (!trimBlanks(textOf(content, line)).empty())
            place.lastLineOfSection = line;
        if (parsed.kind == LineKind::Key && equalsIgnoringAsciiCase(parsed.name, key)) {
            place.keyFound = true;
            place.keyLine = line;
            place.value = parsed.value;
            break;
        }
    }
    return place;
}

// An exclusive lock on the file at `path`. The file is replaced by rename,
// so a writer that waited on the old file sees the path moved on and locks
// the new one.
class WriteLock {
public:
    ~WriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Opens the file, creating it if needed, and locks it. It then checks that the path still
    // names the same device and inode. If another writer renamed a new file into place during the
    // wait, the lock is on the old file, so it closes it and tries again, up to 1000 times. It
    // returns false on an open error, a lock error other than EINTR, or when the path never
    // settles.
    bool acquire(const std::string& path)
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Never a pipe or a device: reading one would block or never end.
            std::string error;
            m_fd = openRegularFile(path, O_RDWR | O_CREAT, error);
            if (m_fd < 0)
                return false;
            // flock blocks until any other holder lets go. When a signal interrupts it, the call
            // is made again.
            while (::flock(m_fd, LOCK_EX) != 0) {
                if (errno != EINTR)
                    return false;
            }
            struct stat locked { };
            struct stat current { };
            if (::fstat(m_fd, &locked) == 0 && ::stat(path.c_str(), &current) == 0 && locked.st_dev == current.st_dev
                && locked.st_ino == current.st_ino)
                return true;
            ::close(m_fd);
            m_fd = -1;
        }
        return false;
    }

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

std::optional<std::string> lookup(std::string_view content, std::string_view section, std::string_view key)
{
    const KeyPlace place = findKey(content, section, key);
    if (!place.keyFound)
        return std::nullopt;
    return std::string(place.value);
}

// A stored value equal to the sentinel is reported as nothing, the same as a missing key.
std::optional<std::string> storedValue(std::string_view content, std::string_view section, std::string_view key)
{
    std::optional<std::string> value = lookup(content, section, key);
    if (value && *value == kMissingKeySentinel)
        return std::nullopt;
    return value;
}

// The key is written as the caller spells it, not as it was found. Only [start, textEnd) is
// replaced, so the old line keeps its own line end: "Tempo = 3" set to 5 for "tempo" becomes
// "tempo=5".
std::string withValue(std::string_view content, std::string_view section, std::string_view key, std::string_view value,
                      std::string_view lineEnd)
{
    std::string keyLine;
    keyLine.reserve(key.size() + value.size() + 1);
    keyLine.append(key).append("=").append(value);
    const KeyPlace place = findKey(content, section, key);
    std::string result(content);
    if (place.keyFound) {
        result.replace(place.keyLine.start, place.keyLine.textEnd - place.keyLine.start, keyLine);
    } else if (place.sectionFound) {
        const Line& last = place.lastLineOfSection;
        // When the section's last line has no line end (the file ends there), one is put in first
        // so the new key does not join that line.
        std::string inserted = last.end > last.textEnd ? std::string() : std::string(lineEnd);
        inserted.append(keyLine).append(lineEnd);
        result.insert(last.end, inserted);
    } else {
        // Text that does not end in a newline gets a line end first. Empty content, or content
        // that is only the byte-order mark, gets none, so the new section starts the first line.
        if (result.size() > linesStart(result) && result.back() != '\n')
            result += lineEnd;
        result.append("[").append(section).append("]").append(lineEnd).append(keyLine).append(lineEnd);
    }
    return result;
}

std::optional<std::string> readFile(const std::string& path, std::string& error)
{
    return readWholeFile(path, error, kMaxSettingsFileBytes);
}

std::optional<std::string> readFile(const std::string& path)
{
    std::string error;
    return readFile(path, error);
}

bool writeValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                std::string_view lineEnd)
{
    WriteLock lock;
    std::string content;
    std::string error;
    // Reading through the locked descriptor, not the path, gives the content of the very file the
    // lock is on. If the lock or the read fails, nothing is written.
    if (!lock.acquire(path) || !readAll(lock.fd(), content, error, kMaxSettingsFileBytes))
        return false;
    const std::string written = withValue(content, section, key, value, lineEnd);
    // Through a link it writes the link's target, the file the lock is on.
    ReplacingFile file(path);
    // Locals are destroyed in reverse order, so the lock is released only after `file` has
    // committed or failed.
    return file.append(written.data(), written.size()) && file.commit();
}

} // namespace initext
