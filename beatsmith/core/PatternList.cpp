#include "PatternList.h"

#include "TextUtils.h"

#include <QFile>

PatternList loadPatternList(const QString& path)
{
    PatternList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        list.errorText = file.errorString();
        return list;
    }
    list.readable = true;
    const QString text = decodeLegacyText(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char(';')) || line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QChar(0x00A6));
        PatternRecord record;
        record.line = static_cast<int>(i + 1);
        record.name = fields.value(0).trimmed();
        record.rawLine = fields.value(1).trimmed();
        record.introFlag = fields.value(2);
        record.transitionFlag = fields.value(3);
        record.voices = fields.value(4).trimmed();
        list.records.push_back(record);
    }
    return list;
}

const PatternRecord* findPattern(const PatternList& list, const QString& name)
{
    for (const PatternRecord& record : list.records) {
        if (record.name.compare(name, Qt::CaseInsensitive) == 0)
            return &record;
    }
    return nullptr;
}

ExtraPattern patternFromRecord(const PatternRecord& record, std::vector<std::string>& problems)
{
    ExtraPattern pattern;
    const std::string raw = record.rawLine.toStdString();
    if (raw.empty())
        problems.push_back("pattern \"" + record.name.toStdString() + "\" holds no notes in its second field");
    for (const std::string& problem : readRawLine(raw, pattern.notes))
        problems.push_back("pattern \"" + record.name.toStdString() + "\", " + problem);
    if (!record.voices.isEmpty()) {
        DrumSettings voices;
        const std::string problem = applySetting(voices, SettingId::TrackVoices, record.voices.toStdString());
        if (problem.empty())
            pattern.voices = voices.voices;
        else
            problems.push_back("pattern \"" + record.name.toStdString() + "\", drums of the fifth field: " + problem);
    }
    return pattern;
}
