/*
 * Builds and refreshes the settings items of the compiler's INI file, and reads the pattern list
 * from the compiler folder. gsbLoadIniItems makes one item for each entry of kIniSettings, in that
 * order, with the value read without defaults. reloadIniItems later rewrites only the values of
 * the items it is given. IniItems owns the items and finds one by a linear scan of keywords.
 */
#include "cuebench/core/RunnerSettings.h"

#include "support/IniFile.h"
#include "support/base/IniSettings.h"
#include "support/NativePath.h"
#include "support/base/PatternListText.h"
#include "support/TextUtils.h"
#include "support/base/WholeFile.h"

namespace {
// U+00A6 separates the three fields of each pattern record.
const QChar kBrokenBar(0x00A6);
} // namespace

void IniItems::add(std::unique_ptr<clsIniItem> item)
{
    m_items.push_back(std::move(item));
}

clsIniItem* IniItems::item(const QString& keyword) const
{
    for (const auto& candidate : m_items) {
        // When two items share a keyword, the first one added is returned.
        if (candidate->Keyword == keyword)
            return candidate.get();
    }
    return nullptr;
}

QString IniItems::value(const QString& keyword) const
{
    const clsIniItem* found = item(keyword);
    return found ? found->Value : QString();
}

IniItems gsbLoadIniItems(const QString& iniFile)
{
    IniItems items;
    const IniFileCopy ini(iniFile);
    for (const IniSetting& setting : kIniSettings) {
        const QString section = utf8Text(setting.section);
        const QString keyword = utf8Text(setting.key);
        items.add(std::make_unique<clsIniItem>(section, keyword, ini.getNoDefault(section, keyword), iniFile));
    }
    // Each item is described only after all of them have been built.
    for (const auto& item : items.all())
        item->Describe();
    return items;
}

bool reloadIniItems(IniItems& items, const QString& iniFile)
{
    const IniFileCopy ini(iniFile);
    // If the file cannot be read, every value is left as it was.
    if (!ini.wasRead())
        return false;
    for (const auto& item : items.all())
        item->Value = ini.getNoDefault(item->Section, item->Keyword);
    return true;
}

QStringList gsbLoadPatternList(const QString& compilerFolder)
{
    QStringList records;
    // A missing or unreadable list (a pipe or device in its place, one past
    // the settings files' bound) just offers no patterns.
    std::string error;
    const std::optional<std::string> list =
        readWholeFile(encodeNativePath(gfnAddBackslash(compilerFolder) + utf8Text(kPatternListFileName)).toStdString(),
                      error, kMaxSettingsFileBytes);
    if (!list)
        return records;
    for (const PatternLine& line : readPatternList(*list)) {
        // A line of fewer fields is no record.
        if (line.fields.size() < 4)
            continue;
        // Fields 0, 2 and 3 are kept and field 1 is skipped, so the fields a, b, c, d give the
        // record "a¦c¦d".
        records << utf8Text(line.fields[0]) + kBrokenBar + utf8Text(line.fields[2]) + kBrokenBar
                       + utf8Text(line.fields[3]);
    }
    return records;
}
