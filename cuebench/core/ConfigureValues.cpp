#include "cuebench/core/ConfigureValues.h"

#include "support/NumberText.h"
#include "support/base/SongEvents.h"
#include "support/TextUtils.h"

const QStringList& voiceEntries()
{
    // The General MIDI percussion names (SongEvents.h) as this list shows
    // them, byte for byte: 69 spelt "Casaba", the entry for 59 ending in two blanks.
    static const QStringList entries = [] {
        QStringList list;
        for (int note = kFirstVoiceNote; note <= 81; ++note) {
            QString name =
                note == 69 ? QStringLiteral("Casaba") : QString::fromStdString(std::string(gmDrumName(note)));
            if (note == 59)
                name += QStringLiteral("  ");
            list.push_back(QString::number(note) + QStringLiteral("   ") + name);
        }
        return list;
    }();
    return entries;
}

std::optional<int> voiceEntryIndex(const QString& storedValue, int firstNote, int entryCount)
{
    // A fractional note goes to the nearest whole one, as list positions are whole.
    const std::optional<qint16> note = toInt16HalfEven(readNumber(storedValue));
    if (!note)
        return std::nullopt;
    const int index = *note - firstNote;
    if (index < 0 || index >= entryCount)
        return std::nullopt;
    return index;
}

QString voiceValueToSave(std::optional<int> selectedNote, const QString& storedValue)
{
    // Without a selection there is no note to write: keep what was stored
    // rather than overwrite it with an invented one.
    return selectedNote ? QString::number(*selectedNote) : storedValue;
}

PatternChoices patternChoices(const QStringList& patterns, PatternRole role, const QString& storedName)
{
    static const QChar kSeparator(0x00A6); // broken bar
    const int flagField = role == PatternRole::Intro ? 1 : 2;
    PatternChoices choices;
    choices.entries << kNoPattern;
    for (const QString& record : patterns) {
        const QStringList fields = record.split(kSeparator);
        if (!gfnTextToBoolean(fields.value(flagField)))
            continue;
        const QString& name = fields.first();
        choices.entries << name;
        if (name == storedName)
            choices.chosen = int(choices.entries.size()) - 1;
    }
    return choices;
}
