/*
 * Converts between a text and the form QSettings writes into an INI value, and reads and writes
 * ExeIniLocn in [General] through initext. storedText escapes and quotes a text, and textOf undoes
 * both while refusing lists and typed "@...(...)" values. generalText chains reading the file,
 * looking up the key and textOf, and turns any failure into "". setCompilerFolder creates the
 * file's folders first and then writes the storedText form.
 */
#include "support/base/UserSettings.h"

#include "support/base/IniText.h"
#include "support/base/LegacyText.h"
#include "support/base/UserFolders.h"

#include <cerrno>

namespace usersettings {
namespace {
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // OR-ing with 0x20 lowercases 'A' to 'F'. textOf also calls this for octal digits, which take
    // the first branch.
    return (c | 0x20) - 'a' + 10;
}

// The character of a one-letter escape such as "\\n".
std::optional<char> namedEscape(char letter)
{
    // Letter and character alternate, so the loop steps by two and compares only the letters.
    constexpr std::string_view kPairs = "a\ab\bf\fn\nr\rt\tv\v\"\"\?\?''\\\\";
    for (std::size_t k = 0; k < kPairs.size(); k += 2) {
        if (kPairs[k] == letter)
            return kPairs[k + 1];
    }
    return std::nullopt;
}

void chopBlanks(std::string& text, std::size_t keep)
{
    // Blanks at or before `keep` came from escapes. Example: text "a\t " with keep 2 loses only
    // the final space.
    while (text.size() > keep && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

} // namespace

std::string storedText(std::string_view text)
{
    std::string result;
    // "@x" is stored as "@@x", so textOf does not take it for a typed value.
    if (text.starts_with('@'))
        result += '@';
    bool needsQuotes = false;
    bool escapeNextIfHex = false; // after "\x.." or "\0" a hex digit would join the escape
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // Byte 0x1b gives "\x1b", and a byte below 16 gets one digit, so 5 gives "\x5".
        auto hexEscape = [&] {
            result += "\\x";
            if (byte >= 16)
                result += "0123456789abcdef"[byte >> 4];
            result += "0123456789abcdef"[byte & 15];
        };
        // escapeNextIfHex stays set across `continue`, so "\0ab" is stored as "\0\x61\x62".
        if (escapeNextIfHex && isHexDigit(c)) {
            hexEscape();
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
        case '\0':
            result += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a': result += "\\a"; break;
        case '\b': result += "\\b"; break;
        case '\f': result += "\\f"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        case '\v': result += "\\v"; break;
        case '"':
        case '\\':
            result += '\\';
            result += c;
            break;
        default:
            // Only bytes up to 0x1F are escaped here; 0x7F and bytes of 0x80 and up are copied
            // raw.
            if (byte <= 0x1F) {
                hexEscape();
                escapeNextIfHex = true;
            } else {
                result += c; // UTF-8 bytes as they are
            }
        }
    }
    // The check looks at the escaped result, so a text ending in a tab needs no quotes because the
    // tab became "\t". " a" is stored as "\" a\"".
    if (needsQuotes || (!result.empty() && (result.front() == ' ' || result.back() == ' '))) {
        result.insert(0, 1, '"');
        result += '"';
    }
    return result;
}

std::optional<std::string> textOf(std::string_view stored)
{
    std::string text;
    std::size_t i = 0;
    std::size_t keep = 0; // blanks before this came from escapes: never chopped
    bool inQuotes = false;
    bool quoted = false;
    bool chop = true;
    auto skipBlanks = [&] {
        while (i < stored.size() && (stored[i] == ' ' || stored[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < stored.size()) {
        const char c = stored[i++];
        // Quoted pieces join with the text around them: "\"a\"  b" reads as "ab", because blanks
        // after a closing quote are skipped. Any quote turns off the final chop.
        if (c == '"') {
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            return std::nullopt; // a list
        } else if (c != '\\') {
            text += c;
        } else if (i == stored.size()) {
            chop = false; // a last lone backslash: Qt stops there
        } else if (const std::optional<char> named = namedEscape(stored[i]); named) {
            ++i;
            text += *named;
            // Moving keep to the end protects blanks that came from escapes from the final chop.
            keep = text.size();
        } else if (const char kind = stored[i++]; kind == 'x' || (kind >= '0' && kind <= '7')) {
            const bool hex = kind == 'x';
            auto isDigit = [hex](char d) { return hex ? isHexDigit(d) : d >= '0' && d <= '7'; };
            // "\x" without digits stands for nothing.
            if (!hex || (i < stored.size() && isHexDigit(stored[i]))) {
                unsigned value = hex ? 0 : static_cast<unsigned>(kind - '0');
                // Digits are read with no count limit, and the value is masked to 16 bits.
                // Example: "\x41" and "\101" both give 65.
                for (; i < stored.size() && isDigit(stored[i]); ++i) // one UTF-16 unit, as in Qt
                    value = ((value * (hex ? 16 : 8)) + static_cast<unsigned>(hexValue(stored[i]))) & 0xFFFF;
                appendUtf8(text, value);
            }
            keep = text.size();
        } else {
            // An escaped line end continues the value; any other escaped
            // character stands for nothing.
            if ((kind == '\n' || kind == '\r') && i < stored.size() && (stored[i] == '\n' || stored[i] == '\r')
                && stored[i] != kind)
                ++i;
            keep = text.size();
        }
    }
    if (!quoted && chop)
        chopBlanks(text, keep);

    // Typed values ("@ByteArray(...)" and the like) are not texts.
    if (text.starts_with('@')) {
        // "@String(abc)" gives "abc": the 8 characters of "@String(" and the closing ')' are cut.
        if (text.ends_with(')')) {
            if (text.starts_with("@String("))
                return text.substr(8, text.size() - 9);
            for (std::string_view typed :
                 {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point(", "@Invalid()"}) {
                if (text.starts_with(typed))
                    return std::nullopt;
            }
        }
        // "@@x" gives "@x". Any other '@' text, such as "@foo", is returned as it is.
        if (text.starts_with("@@"))
            return text.substr(1);
    }
    return text;
}

std::string generalText(const std::string& settingsFile, std::string_view key)
{
    const std::optional<std::string> content = initext::readFile(settingsFile);
    if (!content)
        return {};
    const std::optional<std::string> stored = initext::lookup(*content, kGeneralSection, key);
    // A value that is not a text (textOf gives nothing) reads as "", the same as a missing key.
    return stored ? textOf(*stored).value_or(std::string()) : std::string();
}

std::string compilerFolder(const std::string& settingsFile)
{
    return generalText(settingsFile, kCompilerFolderKey);
}

bool setCompilerFolder(const std::string& settingsFile, const std::string& folder, int& errorNumber)
{
    std::string failedFolder;
    // slash > 0 skips names with no folder part and files at the root, where there is no folder to
    // make.
    if (const std::size_t slash = settingsFile.rfind('/');
        slash != std::string::npos && slash > 0
        && !makeUserFolders(settingsFile.substr(0, slash), errorNumber, failedFolder))
        return false;
    // errno is cleared first, so a failed write that sets no errno reports EIO rather than a stale
    // error number.
    errno = 0;
    if (!initext::writeValue(settingsFile, kGeneralSection, kCompilerFolderKey, storedText(folder), "\n")) {
        errorNumber = errno ? errno : EIO;
        return false;
    }
    return true;
}

} // namespace usersettings
