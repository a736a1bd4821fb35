#include "RunnerSettings.h"

#include "IniFile.h"
#include "TextUtils.h"

#include <QFile>
#include <array>

namespace {
struct ItemKey {
    const char* section;
    const char* keyword;
};

// The runner's settings, in the order the rest of the program expects them.
constexpr std::array<ItemKey, 19> kItemKeys{{
    {"program", "midiplayer"},
    {"program", "waitatend"},
    {"program", "makelogfiles"},
    {"program", "displaypattern"},
    {"program", "texteditor"},
    {"program", "lastfolder"},
    {"midi", "releasepattern"},
    {"midi", "flamrelease"},
    {"midi", "barindicator"},
    {"midi", "beatindicator"},
    {"midi", "timesig"},
    {"midi", "repeatpattern"},
    {"midi", "starttempo"},
    {"midi", "deltatempo"},
    {"midi", "intro"},
    {"midi", "transition"},
    {"midi", "voicemain"},
    {"midi", "voicebar"},
    {"midi", "voicebeat"},
}};

const QChar kBrokenBar(0x00A6);
} // namespace

void IniItems::add(std::unique_ptr<clsIniItem> item)
{
    m_items.push_back(std::move(item));
}

clsIniItem* IniItems::item(const QString& keyword) const
{
    for (const auto& candidate : m_items) {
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
    for (const ItemKey& key : kItemKeys) {
        const QString section = QString::fromLatin1(key.section);
        const QString keyword = QString::fromLatin1(key.keyword);
        items.add(std::make_unique<clsIniItem>(section, keyword, ini.getNoDefault(section, keyword), iniFile));
    }
    for (const auto& item : items.all())
        item->Describe();
    return items;
}

QStringList gsbLoadPatternList(const QString& compilerFolder)
{
    QStringList records;
    QFile file(gfnAddBackslash(compilerFolder) + QStringLiteral("patterns.lst"));
    // A missing or unreadable list just offers no patterns.
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QString text = decodeLegacyText(file.readAll());
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char(';')))
            continue;
        const QList<QStringView> fields = line.split(kBrokenBar);
        // Too few fields (an empty line among them) is no record.
        if (fields.size() < 4)
            continue;
        records << fields[0].toString() + kBrokenBar + fields[2].toString() + kBrokenBar
                       + fields[3].toString();
    }
    return records;
}
