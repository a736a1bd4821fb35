#pragma once
// The value forms of the settings form that need no window: the voice
// table, reading a stored voice, and the intro and transition choices
// offered from the pattern list.
#include <QString>
#include <QStringList>
#include <optional>

// The first MIDI drum note of the voice lists; entry i stands for note 35 + i.
inline constexpr int kFirstVoiceNote = 35;
// The entry that stands for "no intro" or "no transition" pattern.
inline const QString kNoPattern = QStringLiteral("{none}");

// The 47 entries of every voice list: note number, three blanks, drum name.
const QStringList& voiceEntries();

// The entry a stored voice selects: the number the value begins with, minus
// the note of the first entry. Nothing when that is no entry of the list
// (an empty value, 0, 34, 90, ...).
std::optional<int> voiceEntryIndex(const QString& storedValue, int firstNote, int entryCount);

// What SAVE writes for a voice list: the note of the selected entry, or the
// stored value unchanged when nothing is selected.
QString voiceValueToSave(std::optional<int> selectedNote, const QString& storedValue);

// Below the start tempo: a file's own SET TEMPO wins.
inline const QString kTempoNoteText = QStringLiteral("A file's own SET TEMPO wins over this start tempo.");

// The box when SAVE refuses a value: the field, the value, what the compiler takes.
inline QString refusedValueText(const QString& field, const QString& value, const QString& rule)
{
    return QStringLiteral("%1: \"%2\" is not a value the compiler takes. It takes %3.").arg(field, value, rule);
}

// The box when the settings cannot be written.
inline QString saveFailedText(const QString& iniFile, const QString& reason)
{
    return QStringLiteral("The settings could not be saved in %1: %2\n\nYour changes are still in the form.")
        .arg(iniFile, reason);
}

enum class PatternRole { Intro, Transition };

struct PatternChoices {
    QStringList entries; // "{none}" first, then the offered names in list order
    int chosen = 0;      // the entry to select: the last one equal to the stored name
};

// The names of the records "name¦intro¦transition" whose flag for `role`
// reads as true; the stored name chooses its entry, case and all.
PatternChoices patternChoices(const QStringList& patterns, PatternRole role, const QString& storedName);
