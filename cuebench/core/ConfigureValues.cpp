#include "ConfigureValues.h"

#include "NumberText.h"
#include "TextUtils.h"

const QStringList& voiceEntries()
{
    // General MIDI percussion names. The entry for 59 ends in two blanks on
    // purpose: the texts are kept exactly, byte for byte.
    static const QStringList entries = {
        QStringLiteral("35   Acoustic Bass Drum"), QStringLiteral("36   Bass Drum 1"),
        QStringLiteral("37   Side Stick"),         QStringLiteral("38   Acoustic Snare"),
        QStringLiteral("39   Hand Clap"),          QStringLiteral("40   Electric Snare"),
        QStringLiteral("41   Low Floor Tom"),      QStringLiteral("42   Closed Hi-hat"),
        QStringLiteral("43   High Floor Tom"),     QStringLiteral("44   Pedal Hi-hat"),
        QStringLiteral("45   Low Tom"),            QStringLiteral("46   Open Hi-hat"),
        QStringLiteral("47   Low-mid Tom"),        QStringLiteral("48   High-mid Tom"),
        QStringLiteral("49   Crash Cymbal 1"),     QStringLiteral("50   High Tom"),
        QStringLiteral("51   Ride Cymbal 1"),      QStringLiteral("52   Chinese Cymbal"),
        QStringLiteral("53   Ride Bell"),          QStringLiteral("54   Tambourine"),
        QStringLiteral("55   Splash Cymbal"),      QStringLiteral("56   Cowbell"),
        QStringLiteral("57   Crash Cymbal 2"),     QStringLiteral("58   Vibraslap"),
        QStringLiteral("59   Ride Cymbal 2  "),    QStringLiteral("60   High Bongo"),
        QStringLiteral("61   Low Bongo"),          QStringLiteral("62   Mute High Conga"),
        QStringLiteral("63   Open High Conga"),    QStringLiteral("64   Low Conga"),
        QStringLiteral("65   High Timbale"),       QStringLiteral("66   Low Timbale"),
        QStringLiteral("67   High Agogo"),         QStringLiteral("68   Low Agogo"),
        QStringLiteral("69   Casaba"),             QStringLiteral("70   Maracas"),
        QStringLiteral("71   Short Whistle"),      QStringLiteral("72   Long Whistle"),
        QStringLiteral("73   Short Guiro"),        QStringLiteral("74   Long Guiro"),
        QStringLiteral("75   Claves"),             QStringLiteral("76   High Wood Block"),
        QStringLiteral("77   Low Wood Block"),     QStringLiteral("78   Mute Cuica"),
        QStringLiteral("79   Open Cuica"),         QStringLiteral("80   Mute Triangle"),
        QStringLiteral("81   Open Triangle"),
    };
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

PatternChoices patternChoices(const QStringList& patterns, PatternRole role,
                              const QString& storedName)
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
